/*
 * Decides when the review popup opens. A passed stage goes through the checks of stage and time
 * since the first start, then a sequence on the engine waits out the delays and any tutorial
 * before it shows PReviewCtr. One request runs at a time, held in wait_.
 */
#include "online/app_review_ctr.hpp"

#include "online/p_review_ctr.hpp"
#include "progression/dt_ctr.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"

namespace lanehold {

AppReviewCtr* AppReviewCtr::ins = nullptr;

AppReviewCtr::AppReviewCtr(lanehold::Engine& engine)
    : engine_(engine), node_(engine, "AppReviewCtr") {
  ins = this;
}

AppReviewCtr::~AppReviewCtr() {
  // The sequence holds a bare pointer to this object, so it has to stop before the object is gone.
  engine_.StopAllSequences(node_);
  if (ins == this) ins = nullptr;
}

bool AppReviewCtr::IsWaiting() const {
  return !wait_.IsNone() && engine_.IsRunning(wait_);
}

void AppReviewCtr::CheckShowAppReview() {
  if (DTCtr::GD().System.IsReview || IsWaiting()) return;
  wait_ = engine_.StartSequence(node_, ShowAppReview(this));
}

void AppReviewCtr::CheckAskAfterStage(int stage) {
  if (askedThisRun_ || stage < kAskFromStage || !DTCtr::ins || !FScript::ins) return;
  const ClientDatas::GameDatas& gd = DTCtr::GD();
  if (gd.System.IsReview) return;
  const int64_t firstStart = gd.Statistical.TimeStart;
  if (firstStart <= 0 ||
      FScript::GetCurrentTime() - firstStart < kAskAfterFirstStartMinutes * kTicksPerMinute) {
    return;
  }
  // Set before the request, so the run's one chance is used even when a prompt is already waiting.
  askedThisRun_ = true;
  CheckShowAppReview();
}

lanehold::Sequence AppReviewCtr::ShowAppReview(AppReviewCtr* self) {
  co_await lanehold::WaitRealSeconds(kWaitSeconds);
  while (self->isTutorialShowing) co_await lanehold::NextFrame{};
  co_await lanehold::WaitRealSeconds(kWaitSeconds);
  // A yes given meanwhile (another prompt, a cloud copy) is honoured.
  if (!DTCtr::GD().System.IsReview && PReviewCtr::ins) PReviewCtr::ins->Show(true);
}

}  // namespace lanehold
