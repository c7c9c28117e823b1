#pragma once

#include "engine/engine.hpp"
#include "engine/node.hpp"

namespace lanehold {

// Asks for a store review once the player has not agreed yet: half a second after the
// request, as soon as no tutorial shows, and another half second later (real time), the
// review popup opens. Registers itself as AppReviewCtr::ins. The engine must outlive it.
class AppReviewCtr {
 public:
  explicit AppReviewCtr(lanehold::Engine& engine);
  ~AppReviewCtr();
  AppReviewCtr(const AppReviewCtr&) = delete;
  AppReviewCtr& operator=(const AppReviewCtr&) = delete;

  static AppReviewCtr* ins;
  static constexpr float kWaitSeconds = 0.5f;
  // The moment to ask: a passed stage from this one on (counted from 1) ...
  static constexpr int kAskFromStage = 2;
  // ... at least this long after the game's first start (game-clock minutes) ...
  static constexpr int64_t kAskAfterFirstStartMinutes = 10;
  // ... and at most once per run of the app.

  // A tutorial is on screen; the tutorial says so while it shows.
  bool isTutorialShowing = false;

  // Does nothing once the player agreed or while a prompt is already on its way.
  void CheckShowAppReview();
  bool IsWaiting() const;
  // A stage was passed: asks (CheckShowAppReview) on the first such moment of the run that
  // meets the rule above; a player who agreed is never asked again.
  void CheckAskAfterStage(int stage);
  bool AskedThisRun() const { return askedThisRun_; }

 private:
  static lanehold::Sequence ShowAppReview(AppReviewCtr* self);

  lanehold::Engine& engine_;
  lanehold::Node node_;
  lanehold::SequenceHandle wait_;
  bool askedThisRun_ = false;
};

}  // namespace lanehold
