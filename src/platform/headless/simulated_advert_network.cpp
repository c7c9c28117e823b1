/*
 * Plays out adverts on the engine's real time, with failures drawn from a seeded random source. A
 * load marks its kind as ready, and a show uses that up and runs through Open, EarnReward and
 * Finish as delayed calls on node_. One advert is on screen at a time, so showing_, events_ and
 * step_ describe that one, step_ being its latest delayed call.
 */
#include "platform/headless/simulated_advert_network.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace lanehold {

SimulatedAdvertNetwork::SimulatedAdvertNetwork(Engine& engine, Options options)
    : engine_(engine),
      options_(options),
      random_(options.seed),
      node_(std::make_unique<Node>(engine, "SimulatedAdvertNetwork")) {
  node_->SetParent(&engine.Root(), false);
}

SimulatedAdvertNetwork::~SimulatedAdvertNetwork() {
  // The delayed calls capture this, so none may outlive the object.
  engine_.StopAllSequences(*node_);
}

void SimulatedAdvertNetwork::Initialize(const AdvertSettings&, std::function<void()> done) {
  if (failToStart) throw std::runtime_error("the simulated advert network refuses to start");
  initialized = true;
  if (done) done();
}

std::string SimulatedAdvertNetwork::DrawLoadError() {
  // Returns before drawing, so loads made before Initialize leave the random sequence untouched.
  if (!initialized) return "network not started";
  // Both draws are made every time, so one rate does not shift the other's sequence.
  const bool fails = random_.NextDouble() < options_.rates.loadFails;
  const bool noFill = random_.NextDouble() < options_.rates.noFill;
  if (fails) return "the request failed (simulated)";
  if (noFill) return "no fill (simulated)";
  return {};
}

void SimulatedAdvertNetwork::LoadInterstitialAd(const std::string&, LoadDone done) {
  ++interstitialLoads;
  const std::string error = DrawLoadError();
  interstitialLoaded_ = error.empty();
  if (done) done(error);
}

void SimulatedAdvertNetwork::LoadRewardedAd(const std::string&, const std::string& keyword,
                                            LoadDone done) {
  ++rewardedLoads;
  lastKeyword = keyword;
  const std::string error = DrawLoadError();
  rewardedLoaded_ = error.empty();
  if (done) done(error);
}

void SimulatedAdvertNetwork::ShowInterstitialAd(ShowEvents events) {
  Show(Kind::Interstitial, interstitialLoaded_, std::move(events));
}

void SimulatedAdvertNetwork::ShowRewardedAd(ShowEvents events) {
  Show(Kind::Rewarded, rewardedLoaded_, std::move(events));
}

void SimulatedAdvertNetwork::Show(Kind kind, bool& loaded, ShowEvents events) {
  ++shows;
  // Drawn before any check, so each show takes two numbers whether or not it is refused.
  const bool showFails = random_.NextDouble() < options_.rates.showFails;
  const bool closesEarly = random_.NextDouble() < options_.rates.closedEarly;
  std::string error;
  if (showing_) {
    error = "another advert is on screen";
  } else if (!loaded) {
    error = "no advert loaded";
  } else {
    // A show uses the loaded advert up, whether it plays or fails.
    loaded = false;
    if (showFails) error = "the advert failed to show (simulated)";
  }
  if (!error.empty()) {
    // Failures go through the engine as well, not straight from this call. The handle is not kept
    // in step_, which may belong to the advert now on screen.
    engine_.DelayedCall(*node_, 0, TimeKind::Real, [events = std::move(events), error] {
      if (events) events(AdvertEvent::FailedToShow, error);
    });
    return;
  }
  showing_ = true;
  showingKind_ = kind;
  rewardEarned_ = false;
  // Only a rewarded advert can close early; for an interstitial the draw has no effect.
  closesEarly_ = kind == Kind::Rewarded && closesEarly;
  events_ = std::move(events);
  // Until Open sets the real end, RemainingSeconds answers 0.
  endsAt_ = engine_.RealTime();
  step_ = engine_.DelayedCall(*node_, 0, TimeKind::Real, [this] { Open(); });
}

void SimulatedAdvertNetwork::Open() {
  if (events_) events_(AdvertEvent::Opened, {});
  opened.Emit(showingKind_);
  if (options_.mode == Mode::Instant) {
    if (!closesEarly_) EarnReward();
    step_ = engine_.DelayedCall(*node_, 0, TimeKind::Real, [this] { Finish(); });
    return;
  }
  const float length = std::max(options_.watchSeconds, 0.0f);
  endsAt_ = engine_.RealTime() + length;
  if (closesEarly_) {
    // Closing halfway skips the reward. With watchSeconds at 30, Finish runs after 15 s, while
    // RemainingSeconds still counts towards the full 30.
    step_ = engine_.DelayedCall(*node_, length / 2, TimeKind::Real, [this] { Finish(); });
  } else {
    // Watching to the end schedules no Finish: the advert stays on screen until Close is called.
    step_ = engine_.DelayedCall(*node_, length, TimeKind::Real, [this] { EarnReward(); });
  }
}

void SimulatedAdvertNetwork::EarnReward() {
  // Never moves the end later, and leaves RemainingSeconds at 0 from here on. It comes before the
  // check because interstitials pass through here too.
  endsAt_ = std::min(endsAt_, engine_.RealTime());
  if (showingKind_ != Kind::Rewarded || rewardEarned_) return;
  rewardEarned_ = true;
  if (events_) events_(AdvertEvent::RewardEarned, {});
}

float SimulatedAdvertNetwork::RemainingSeconds() const {
  if (!showing_) return 0;
  return static_cast<float>(std::max(endsAt_ - engine_.RealTime(), 0.0));
}

void SimulatedAdvertNetwork::Close() {
  if (!showing_) return;
  // Without this the pending step would still run after Finish and act on an advert that is gone,
  // or on the next one.
  engine_.StopSequence(step_);
  Finish();
}

void SimulatedAdvertNetwork::Finish() {
  showing_ = false;
  step_ = {};
  // State is cleared and the handler moved out before it is called, so a handler that starts
  // another show from Closed finds the screen free and its own events are not overwritten.
  ShowEvents events = std::move(events_);
  events_ = nullptr;
  if (events) events(AdvertEvent::Closed, {});
  closed.Emit();
}

}  // namespace lanehold
