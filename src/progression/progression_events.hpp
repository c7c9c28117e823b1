#pragma once

#include <utility>
#include <vector>

#include "engine/signal.hpp"
#include "progression/army/army_pages.hpp"
#include "progression/game_enums.hpp"
#include "progression/sound_ids.hpp"

namespace lanehold {

// Widgets and displays whose data a progression rule changed. Their drawing belongs to the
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
  // The prestige page.
  PrestigePage,
  // The open quest popup: its rows, chest bar and period time.
  QuestPopup,
  // The open power boosters popup: its rows, game speed status and pack button.
  PowerBoosterPopup,
};

// Bottom tab indices.
enum class PageTab { Store = 0, Army = 1, Battle = 2, Prestige = 3, Lab = 4 };

// The three currencies of the purse.
enum class Currency { Gold, Gem, Coin };

// What the records and their rules tell the layers above them: the battle, the controllers,
// the backend, the audio and the interface subscribe to what they need. The Game owns one
// and registers it as ProgressionEvents::ins; tests make their own. While none is registered
// the rules run as they would with nobody listening.
class ProgressionEvents {
 public:
  using ArmyTroops = GroupPageDatas::ArmyPages::ArmyTroopsManagers::ArmyTroops;
  using SlotItem =
      GroupPageDatas::ArmyPages::ArmyTroopsManagers::SlotManagers::ItemSlots::ItemArmys;

  static inline ProgressionEvents* ins = nullptr;

  // --- The interface ---
  Signal<UiRefresh, int> refresh;
  // A bottom tab has just opened (its unlock burst).
  Signal<PageTab> tabUnlocked;
  // A quick on-screen notice by its number, in a colour of the notice box.
  Signal<int, int> quickNotice;
  // Gold, gems or coins changed.
  Signal<Currency> currencyChanged;
  // Gold paid out by a rule, to fly towards the gold counter as pickups.
  Signal<double> goldPaidOut;
  // Gems paid out by a rule, to fly towards the gem counter as pickups.
  Signal<double> gemPaidOut;
  // A sound effect by its id, at full volume.
  Signal<SoundId> sound;
  // Summoning: a summon made these troops; the reveal popup shows them.
  Signal<std::vector<ArmyTroops*>> troopsSummoned;

  // --- The battle ---
  // The wall or a tower was built, levelled, or the lab opened: the battle reloads them.
  Signal<> wallChanged;
  // The running battle should end; a forced end counts as a defeat.
  Signal<bool> battleEndRequested;
  // A troop took its place in a slot: while a battle runs, the battle gives it a unit at the
  // slot and stores the unit in the item (_armyOb).
  Signal<SlotItem&> troopPlaced;
  // A serving troop's unit leaves the battle (the unit, and the troop it served). A unit that
  // has since gone back to its pool, or serves another troop now, is left alone.
  Signal<ArmyTroopsCtr*, const ArmyTroops*> troopRemoved;
  // Every living troop goes back to its (new) maximum health.
  Signal<> troopsHealed;

  // --- The controllers ---
  // The unlock sweep over the lockable features should run.
  Signal<bool> unlockSweepRequested;
  // The player chose a game speed.
  Signal<float> gameSpeedChosen;
  // A stage was passed for the first time (its number, from 1).
  Signal<int> stagePassed;
  // A level was cleared (its stage and level, from 0); the records already name the next.
  Signal<int, int> levelCleared;
  // One unit of a quest's progress.
  Signal<QuestType> questProgress;
  // The settings switched the music off (true) or on.
  Signal<bool> muteChanged;
  // The settings chose another language.
  Signal<> languageChanged;
  // The game data file was written (the argument: with the quit time); the backend copies
  // follow it.
  Signal<bool> gameDataSaved;
  // The kill count for the main leaderboard.
  Signal<int> leaderboardValue;

  // --- Prestige ---
  // The run is being traded: every unit, projectile, effect and pickup of the old run goes,
  // and nothing it still carries pays out.
  Signal<> runReset;
  // A prestige level-up happened (the level it started from).
  Signal<int> prestiged;
  static void RunReset() { Emit(&ProgressionEvents::runReset); }
  static void Prestiged(int levelBefore) { Emit(&ProgressionEvents::prestiged, levelBefore); }

  static void Refresh(UiRefresh what, int arg = 0) { Emit(&ProgressionEvents::refresh, what, arg); }
  static void TabUnlocked(PageTab tab) { Emit(&ProgressionEvents::tabUnlocked, tab); }
  static void QuickNotice(int noticeId, int color = 0) {
    Emit(&ProgressionEvents::quickNotice, noticeId, color);
  }
  static void CurrencyChanged(Currency currency) {
    Emit(&ProgressionEvents::currencyChanged, currency);
  }
  static void GoldPaidOut(double quantity) { Emit(&ProgressionEvents::goldPaidOut, quantity); }
  static void GemPaidOut(double quantity) { Emit(&ProgressionEvents::gemPaidOut, quantity); }
  static void PlaySound(SoundId id) { Emit(&ProgressionEvents::sound, id); }
  static void TroopsSummoned(const std::vector<ArmyTroops*>& troops) {
    Emit(&ProgressionEvents::troopsSummoned, troops);
  }
  static void WallChanged() { Emit(&ProgressionEvents::wallChanged); }
  static void RequestBattleEnd(bool isForce) {
    Emit(&ProgressionEvents::battleEndRequested, isForce);
  }
  static void TroopPlaced(SlotItem& item) { Emit(&ProgressionEvents::troopPlaced, item); }
  static void TroopRemoved(ArmyTroopsCtr* unit, const ArmyTroops* troop) {
    if (unit) Emit(&ProgressionEvents::troopRemoved, unit, troop);
  }
  static void TroopsHealed() { Emit(&ProgressionEvents::troopsHealed); }
  static void RequestUnlockSweep(bool forceUlock) {
    Emit(&ProgressionEvents::unlockSweepRequested, forceUlock);
  }
  static void GameSpeedChosen(float speed) { Emit(&ProgressionEvents::gameSpeedChosen, speed); }
  static void StagePassed(int stage) { Emit(&ProgressionEvents::stagePassed, stage); }
  static void LevelCleared(int stage, int level) {
    Emit(&ProgressionEvents::levelCleared, stage, level);
  }
  static void QuestProgress(QuestType type) { Emit(&ProgressionEvents::questProgress, type); }
  static void MuteChanged(bool isMute) { Emit(&ProgressionEvents::muteChanged, isMute); }
  static void LanguageChanged() { Emit(&ProgressionEvents::languageChanged); }
  static void GameDataSaved(bool isSaveTimeQuit) {
    Emit(&ProgressionEvents::gameDataSaved, isSaveTimeQuit);
  }
  static void LeaderboardValue(int value) { Emit(&ProgressionEvents::leaderboardValue, value); }

 private:
  template <class... A, class... P>
  static void Emit(Signal<A...> ProgressionEvents::*signal, P&&... args) {
    if (ins) (ins->*signal).Emit(std::forward<P>(args)...);
  }
};

}  // namespace lanehold
