#include "app/shell/l_ctr.hpp"

#include <fmt/format.h>

#include "app/audio/audio_ctr.hpp"
#include "app/popups/p_change_log_ctr.hpp"
#include "app/shell/g_ctr.hpp"
#include "app/shell/localization_ctr.hpp"
#include "app/shell/screen_scroll_ctr.hpp"
#include "online/gdpr_ctr.hpp"
#include "online/p_check_connection_ctr.hpp"
#include "online/playfab_ctr.hpp"
#include "progression/dt_ctr.hpp"
#include "util/table_text_format.hpp"
#include "version.hpp"

namespace lanehold {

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

void LCtr::SetStepWork(BootStep step, std::function<bool()> poll) {
  const auto i = static_cast<size_t>(step);
  if (i < work_.size()) work_[i] = std::move(poll);
}

LCtr::~LCtr() {
  engine_.RemoveUpdate(driver_);
  if (ins == this) ins = nullptr;
}

void LCtr::RunLoading() {
  if (ProcessCheck_ < kStepCount) {
    ProcessTacks(ProcessCheck_);
  } else if (ProcessCheck_ == kStepCount) {
    SetUILoad(kStepCount);
    if (_process >= kProcessDone) {
      ProcessCheck_ = kProcessDone;
      // The boot is over: its driver has nothing more to do.
      engine_.RemoveUpdate(driver_);
      DataLoadedSuccessfully();
    }
  }
}

void LCtr::ProcessTacks(int step) {
  if (_oneLoad) {
    SetUILoad(ProcessCheck_);
    _oneLoad = false;
    return;
  }
  if (PollStep(step)) {
    ++ProcessCheck_;
    _oneLoad = true;
  }
}

bool LCtr::PollStep(int step) {
  if (step < kWorkStepCount) {
    const auto i = static_cast<size_t>(step);
    // Only the poll that raises the no-connection popup is held back: while it is up the
    // steps go on, and those that need the network find out for themselves (the backend
    // starts offline), so that no boot waits on a popup nobody may be there to answer.
    if ((kCheckEveryPoll[i] || !started_[i]) && PCheckConnectionCtr::Show()) return false;
    started_[i] = true;
    return !work_[i] || work_[i]();
  }
  if (step == kWorkStepCount) return Wait(kWaitUpdate);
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
    announced.Emit(static_cast<BootStep>(idStr), _txDes);
  }
}

std::string LCtr::MessageText() const {
  if (PlayfabCtr::ins != nullptr) {
    // A backend status (retrying, offline) in the player's language.
    const PlayfabCtr::BackendStatus& status = PlayfabCtr::ins->Status();
    if (!status.textId.empty()) {
      std::string text = LocalizationCtr::GetText(status.textId);
      if (text.empty()) return status.textId;
      return FormatTableText(text, "", status.arg);
    }
  }
  return _txDes;
}

void LCtr::SetTxPlayerId() {
  _txId = fmt::format("ID: {0}", DTCtr::GS().GS_UserProfile.PlayerId);
  idShown_ = true;
}

void LCtr::DataLoadedSuccessfully() {
  boxShown_ = false;
  AudioCtr::PlayBgrMusic(MusicId::BgrPlaybattle);
  ScreenScrollCtr::AutoSetMaxY();
  PChangeLogCtr::Show(true);
  GdprCtr::SetUnlock();
  if (GCtr::ins != nullptr) GCtr::ins->StartGame();
}

}  // namespace lanehold
