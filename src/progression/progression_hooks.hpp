#pragma once

#include <functional>

#include "state/game_enums.hpp"

namespace lanehold {

// Widgets and displays that a progression rule asks to redraw. Their drawing belongs to the
// interface; the rules only say what changed.
enum class UiRefresh {
  // The lock marks of the five bottom tabs.
  BottomTabLocks,
  // The red dot of one bottom tab (argument: the tab index, Store 0 ... Lab 4).
  TabNotice,
  // The stage bar of the top bar.
  StageBar,
  // The four upgrade buttons of the battle page.
  UpgradeBar,
  // The battle page's top box (game speed, boosters).
  BattleTopBox,
  // The battle page's left and right button groups.
  BattleLeftButtons,
  BattleRightButtons,
  // The widgets shared by all pages (daily gift).
  CommonWidgets,
  // A battle has started: the stage bar shows and the battle tab opens.
  BattleStart,
  ArmyPage,
  // The troop list of the army page.
  TroopList,
  // The summon box of the army page.
  SummonBox,
  // The open troop info popup.
  TroopInfoPopup,
  // The wall and towers tab of the army page.
  WallTab,
  LabPage,
  // One lab slot's timer widget (argument: the slot index).
  LabSlot,
  StorePage,
};

// Bottom tab indices.
enum class PageTab { Store = 0, Army = 1, Battle = 2, Prestige = 3, Lab = 4 };

// Where the progression rules reach the rest of the game: the interface, the battle, the
// clock controller, the game controller and the analytics plug in here. The Game owns one and
// registers it as ProgressionHooks::ins; tests install their own. An empty hook does nothing,
// so the rules also run with nothing plugged in.
class ProgressionHooks {
 public:
  static ProgressionHooks* ins;

  std::function<void(UiRefresh what, int arg)> refresh;
  // The unlock effect at a bottom tab button.
  std::function<void(PageTab tab)> unlockEffectAtTab;
  // A quick on-screen notice by its number, in a colour of the notice box.
  std::function<void(int noticeId, int color)> quickNotice;
  // The battle reloads the wall and the towers (after a build, a level or the lab opening).
  std::function<void()> reloadBattleWall;
  // The unlock sweep of the game controller.
  std::function<void(bool forceUlock)> checkUnlockFunctions;
  // The clock controller's game speed (ignored while paused).
  std::function<void(float speed)> setGameSpeed;
  // Ends the running battle; forced ends count as a defeat.
  std::function<void(bool isForce)> endBattle;
  // The analytics event of a passed stage (the stage number, from 1).
  std::function<void(int stage)> trackPassStage;
  // One unit of a quest's progress.
  std::function<void(QuestType type)> addQuestProgress;
  // Gold paid out as flying pickups towards the gold counter.
  std::function<void(double quantity)> createGoldsOnScreen;
  // A sound effect by its id, at full volume.
  std::function<void(int soundId)> playSound;

  static void Refresh(UiRefresh what, int arg = 0) {
    if (ins && ins->refresh) ins->refresh(what, arg);
  }
  static void UnlockEffectAtTab(PageTab tab) {
    if (ins && ins->unlockEffectAtTab) ins->unlockEffectAtTab(tab);
  }
  static void QuickNotice(int noticeId, int color = 0) {
    if (ins && ins->quickNotice) ins->quickNotice(noticeId, color);
  }
  static void ReloadBattleWall() {
    if (ins && ins->reloadBattleWall) ins->reloadBattleWall();
  }
  static void CheckUnlockFunctions(bool forceUlock) {
    if (ins && ins->checkUnlockFunctions) ins->checkUnlockFunctions(forceUlock);
  }
  static void SetGameSpeed(float speed) {
    if (ins && ins->setGameSpeed) ins->setGameSpeed(speed);
  }
  static void EndBattle(bool isForce) {
    if (ins && ins->endBattle) ins->endBattle(isForce);
  }
  static void TrackPassStage(int stage) {
    if (ins && ins->trackPassStage) ins->trackPassStage(stage);
  }
  static void AddQuestProgress(QuestType type) {
    if (ins && ins->addQuestProgress) ins->addQuestProgress(type);
  }
  static void CreateGoldsOnScreen(double quantity) {
    if (ins && ins->createGoldsOnScreen) ins->createGoldsOnScreen(quantity);
  }
  static void PlaySound(int soundId) {
    if (ins && ins->playSound) ins->playSound(soundId);
  }
};

}  // namespace lanehold
