#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/random.hpp"
#include "engine/signal.hpp"
#include "platform/advert_network.hpp"

namespace lanehold {

// How often each way of failing happens, each a probability from 0 to 1.
struct SimulatedAdvertRates {
  // A load answers with an error.
  double loadFails = 0;
  // A shown advert fails to show.
  double showFails = 0;
  // A load answers "no fill": the network has no advert to give.
  double noFill = 0;
  // A rewarded advert closes before its reward is earned.
  double closedEarly = 0;
};

// An advert network of our own that serves "house adverts" from memory. It starts at once (or
// refuses to, for tests of a failed start); loads answer inside their call; every draw comes
// from its own seeded generator, so a run repeats with its seed.
//
// Instant mode (headless runs, tests): a shown advert opens on the next frame, earns its
// reward unless "closed early" drew, and closes on the frame after. Watched mode (a window):
// the advert stays on screen for `watchSeconds` of real time, counting down; its reward is
// earned when the count ends, and the viewer closes it (Close) whenever they like; an early
// close earns nothing. A "closed early" draw then closes it by itself halfway through. The
// drawing belongs to whoever listens to `opened` and `closed`.
class SimulatedAdvertNetwork final : public AdvertNetwork {
 public:
  enum class Mode { Instant, Watched };
  enum class Kind { Interstitial, Rewarded };
  struct Options {
    Mode mode = Mode::Instant;
    SimulatedAdvertRates rates;
    float watchSeconds = 5;
    uint64_t seed = 1;
  };

  // The engine must outlive the network.
  explicit SimulatedAdvertNetwork(Engine& engine) : SimulatedAdvertNetwork(engine, Options{}) {}
  SimulatedAdvertNetwork(Engine& engine, Options options);
  ~SimulatedAdvertNetwork() override;
  SimulatedAdvertNetwork(const SimulatedAdvertNetwork&) = delete;
  SimulatedAdvertNetwork& operator=(const SimulatedAdvertNetwork&) = delete;

  void Initialize(const AdvertSettings& settings, std::function<void()> done) override;
  void LoadInterstitialAd(const std::string& unitId, LoadDone done) override;
  void LoadRewardedAd(const std::string& unitId, const std::string& keyword,
                      LoadDone done) override;
  void ShowInterstitialAd(ShowEvents events) override;
  void ShowRewardedAd(ShowEvents events) override;

  // --- The advert on screen ---
  // An advert opened / closed (after its events were told).
  Signal<Kind> opened;
  Signal<> closed;
  bool IsShowing() const { return showing_; }
  Kind ShowingKind() const { return showingKind_; }
  // Real seconds of the countdown still to run; 0 once it has ended.
  float RemainingSeconds() const;
  bool IsRewardEarned() const { return rewardEarned_; }
  // The viewer closes the advert: before the countdown ends a rewarded one earns nothing.
  void Close();

  // The rates may change at any time; the next draw uses them.
  SimulatedAdvertRates& rates() { return options_.rates; }

  // Initialize throws.
  bool failToStart = false;
  bool initialized = false;
  int interstitialLoads = 0;
  int rewardedLoads = 0;
  int shows = 0;
  std::string lastKeyword;

 private:
  // The error of a load, empty when it serves an advert.
  std::string DrawLoadError();
  void Show(Kind kind, bool& loaded, ShowEvents events);
  void Open();
  void EarnReward();
  void Finish();

  Engine& engine_;
  Options options_;
  Random random_;
  std::unique_ptr<Node> node_;
  bool interstitialLoaded_ = false;
  bool rewardedLoaded_ = false;

  bool showing_ = false;
  Kind showingKind_ = Kind::Rewarded;
  bool rewardEarned_ = false;
  bool closesEarly_ = false;
  double endsAt_ = 0;
  ShowEvents events_;
  SequenceHandle step_;
};

}  // namespace lanehold
