#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine.hpp"
#include "platform/node.hpp"

// The loading controller: brings the game from a cold start to the first frame of play. It
// runs the loading steps one after another, polling the current one once per frame until it
// reports done, keeps the loading screen's state (progress bar, percentage, step message,
// version and player id lines) and, at 100 %, ends the boot and starts the game.
//
// The per-frame driver (the loading box's component) is an engine update on the
// controller's node, added at construction: the first poll runs in the next frame.
// Registers itself as LCtr::ins. The engine must outlive it.
class LCtr {
 public:
  static constexpr int kStepCount = 11;
  // Steps 0 to 8 wait on work of other controllers; 9 and 10 are fixed waits.
  static constexpr int kWorkStepCount = 9;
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
  // The completion poll of work step i (0 to 8); an empty one is done at once.
  std::array<std::function<bool()>, kWorkStepCount> workSteps;
  // The connectivity check: true while a step must not start (the no-connection popup has
  // just opened or is still up).
  std::function<bool()> connectionBlocked;
  // A backend status (retrying, offline) shown in place of the step message while non-empty.
  std::function<std::string()> statusText;
  // The end of the boot: plays the battle music and starts the game; empty does nothing
  // beyond hiding the screen.
  std::function<void()> playBattleMusic;
  std::function<void()> startGame;

  // One poll of the boot; the driver calls it every frame.
  void RunLoading();
  // +1 progress; shows message idStr when it is a step index.
  void SetUILoad(int idStr);
  // Shows the id line with the settings' player id.
  void SetTxPlayerId();
  void DataLoadedSuccessfully();

  // --- The loading screen's state. ---
  int Process() const { return _process; }
  int ProcessCheck() const { return _ProcessCheck; }
  bool IsDone() const { return _ProcessCheck == kProcessDone; }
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
  // Called with each message as it is announced (headless runs print them).
  std::function<void(int step, std::string_view message)> onAnnounce;

 private:
  void ProcessTacks(int step);
  bool PollStep(int step);
  bool Wait(int limit);

  lanehold::Engine& engine_;
  lanehold::Node node_;
  lanehold::UpdateHandle driver_;
  int _process = 0;
  int _ProcessCheck = 0;
  bool _oneLoad = true;
  int _n = 0;
  std::array<bool, kWorkStepCount> started_{};
  std::string _txDes;
  std::string _txPercent;
  std::string _txVer;
  std::string _txId;
  bool idShown_ = false;
  bool boxShown_ = true;
};
