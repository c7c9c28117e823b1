/*
 * Drives the boot one poll per frame. RunLoading uses _ProcessCheck as its state: 0 to 10 name the
 * current step, 11 lets the percentage climb, and 100 means finished, where further polls do
 * nothing. Each step goes through ProcessTacks, which announces it first and then asks PollStep
 * until it is done.
 */
#include "app/l_ctr.hpp"

#include "app/p_change_log_ctr.hpp"
#include "app/screen_scroll_ctr.hpp"

#include <fmt/format.h>

#include "state/dt_ctr.hpp"
#include "version.hpp"

LCtr* LCtr::ins = nullptr;
float LCtr::CM = 1;

float LCtr::AspectFlag(int width, int height) {
  return static_cast<float>(height) > kTallAspect * static_cast<float>(width) ? 0.0f : 1.0f;
}

LCtr::LCtr(lanehold::Engine& engine, int screenWidth, int screenHeight)
    : engine_(engine), node_(engine, "BoxLoad") {
  ins = this;
  CM = AspectFlag(screenWidth, screenHeight);
  _txPercent = fmt::format(fmt::runtime(_str), _process);
  _txVer = std::string("Ver: ") + lanehold::kVersion;
  driver_ = engine_.AddUpdate(node_, [this](float) { RunLoading(); });
}

LCtr::~LCtr() {
  engine_.RemoveUpdate(driver_);
  if (ins == this) ins = nullptr;
}

void LCtr::RunLoading() {
  if (_ProcessCheck < kStepCount) {
    ProcessTacks(_ProcessCheck);
  } else if (_ProcessCheck == kStepCount) {
    SetUILoad(kStepCount);
    if (_process >= kProcessDone) {
      // Set before the finish runs, so that a later poll cannot start the game a second time.
      _ProcessCheck = kProcessDone;
      DataLoadedSuccessfully();
    }
  }
}

void LCtr::ProcessTacks(int step) {
  // The first poll of a step only announces it, so its work begins one frame after the message is
  // set.
  if (_oneLoad) {
    SetUILoad(_ProcessCheck);
    _oneLoad = false;
    return;
  }
  if (PollStep(step)) {
    ++_ProcessCheck;
    _oneLoad = true;
  }
}

bool LCtr::PollStep(int step) {
  if (step < kWorkStepCount) {
    const auto i = static_cast<size_t>(step);
    // A blocked poll returns before started_ is set, so a step that checks only until its start
    // asks again on the next poll.
    if ((kCheckEveryPoll[i] || !started_[i]) && connectionBlocked && connectionBlocked()) {
      return false;
    }
    started_[i] = true;
    return !workSteps[i] || workSteps[i]();
  }
  if (step == kWorkStepCount) return Wait(kWaitUpdate);
  // Jumps the progress to 98 on every poll of this step; the two polls after it then give 99 and
  // 100, which ends the boot.
  _process = kProcessLastStep;
  _txPercent = fmt::format(fmt::runtime(_str), _process);
  return Wait(kWaitRun);
}

bool LCtr::Wait(int limit) {
  if (_n >= limit) {
    _n = 0;
    return true;
  }
  ++_n;
  return false;
}

void LCtr::SetUILoad(int idStr) {
  ++_process;
  _txPercent = fmt::format(fmt::runtime(_str), _process);
  if (idStr >= 0 && idStr < kStepCount) {
    _txDes = std::string(kStepMessages[static_cast<size_t>(idStr)]);
    if (onAnnounce) onAnnounce(idStr, _txDes);
  }
}

std::string LCtr::MessageText() const {
  if (statusText) {
    std::string status = statusText();
    if (!status.empty()) return status;
  }
  return _txDes;
}

void LCtr::SetTxPlayerId() {
  _txId = fmt::format("ID: {0}", DTCtr::GS().GS_UserProfile.PlayerId);
  idShown_ = true;
}

void LCtr::DataLoadedSuccessfully() {
  boxShown_ = false;
  if (playBattleMusic) playBattleMusic();
  ScreenScrollCtr::AutoSetMaxY();
  PChangeLogCtr::Show(true);
  if (startGame) startGame();
}
