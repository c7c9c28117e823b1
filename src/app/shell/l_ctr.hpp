#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/signal.hpp"

namespace lanehold {

// The loading controller: brings the game from a cold start to the first frame of play. It
// runs the loading steps one after another, polling the current one once per frame until it
// reports done, keeps the loading screen's state (progress bar, percentage, step message,
// version and player id lines) and, at 100 %, ends the boot and starts the game.
//
// The per-frame driver (the loading box's component) is an engine update on the
// controller's node, added at construction: the first poll runs in the next frame.
// Registers itself as LCtr::ins. The engine must outlive it.
//
// The work steps wait on other controllers: each registers the poll of its step by name
// (SetStepWork); a step nobody registered is done at once. The connectivity gate (which
// holds back only the poll that raises its popup), the backend status line, the music, the
// consent flow and the game start are reached directly.
class LCtr {
 public:
  // The steps in their order. The first nine wait on work of other controllers; the last two
  // are fixed waits.
  enum class BootStep {
    LoadFirebase,
    LoadAds,
    LoadSetting,
    LoadLocalization,
    LoadConfig,
    LoadData,
    Login,
    LoadOnlineConfig,
    LoadOnlineData,
    CheckUpdate,
    Run,
  };
  static constexpr int kStepCount = 11;
  static constexpr int kWorkStepCount = static_cast<int>(BootStep::CheckUpdate);
  static constexpr std::array<std::string_view, kStepCount> kStepMessages{
      "loading plugin Firebase...",
      "loading plugin Admod...",
      "Loading local setting...",
      "loading Localization...",
      "Loading local config...",
      "Loading local data...",
      "Login server...",
      "Loading online config...",
      "Loading online data...",
      "Check new update...",
      "RunGold game...",
  };
  // Whether a work step runs the connectivity check on every poll (else only until it has
  // started its work).
  static constexpr std::array<bool, kWorkStepCount> kCheckEveryPoll{true, true, true,  false, true,
                                                                    true, true, false, false};
  // Poll limits of the two waits: the first ends on its 11th poll, the second on its 3rd.
  static constexpr int kWaitUpdate = 10;
  static constexpr int kWaitRun = 2;
  // The last step holds the progress here before the final climb.
  static constexpr int kProcessLastStep = 98;
  static constexpr int kProcessDone = 100;
  static constexpr float W_ = 932.65f;
  static constexpr float H_ = 62.27f;
  static constexpr std::string_view _str = "{0}%";
  // Screens taller than this many widths use the tall layout (CM 0).
  static constexpr float kTallAspect = 1.8777778f;

  // The screen size decides the aspect flag CM.
  LCtr(lanehold::Engine& engine, int screenWidth, int screenHeight);
  ~LCtr();
  LCtr(const LCtr&) = delete;
  LCtr& operator=(const LCtr&) = delete;

  static LCtr* ins;
  // 0 when the screen's height is more than kTallAspect times its width, else 1.
  static float CM;
  static float AspectFlag(int width, int height);

  // --- What the boot waits on. ---
  // The completion poll of a work step.
  void SetStepWork(BootStep step, std::function<bool()> poll);

  // One poll of the boot; the driver calls it every frame.
  void RunLoading();
  // +1 progress; shows message idStr when it is a step index.
  void SetUILoad(int idStr);
  // Shows the id line with the settings' player id.
  void SetTxPlayerId();
  void DataLoadedSuccessfully();

  // --- The loading screen's state. ---
  int Process() const { return _process; }
  int ProcessCheck() const { return ProcessCheck_; }
  bool IsDone() const { return ProcessCheck_ == kProcessDone; }
  bool IsBoxShown() const { return boxShown_; }
  float BarWidth() const { return static_cast<float>(_process) / 100.0f * W_; }
  float BarHeight() const { return H_; }
  const std::string& PercentText() const { return _txPercent; }
  // The step message, or the backend status while there is one.
  std::string MessageText() const;
  const std::string& StepMessage() const { return _txDes; }
  const std::string& VersionText() const { return _txVer; }
  const std::string& IdText() const { return _txId; }
  bool IsIdShown() const { return idShown_; }
  // Each step's message as it is announced (headless runs print them).
  lanehold::Signal<BootStep, std::string_view> announced;

 private:
  void ProcessTacks(int step);
  bool PollStep(int step);
  bool Wait(int limit);

  lanehold::Engine& engine_;
  lanehold::Node node_;
  lanehold::UpdateHandle driver_;
  int _process = 0;
  int ProcessCheck_ = 0;
  bool _oneLoad = true;
  int _n = 0;
  std::array<bool, kWorkStepCount> started_{};
  std::array<std::function<bool()>, kWorkStepCount> work_;
  std::string _txDes;
  std::string _txPercent;
  std::string _txVer;
  std::string _txId;
  bool idShown_ = false;
  bool boxShown_ = true;
};

}  // namespace lanehold
