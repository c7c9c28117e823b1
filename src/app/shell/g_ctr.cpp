#include "app/shell/g_ctr.hpp"

#include "app/audio/audio_ctr.hpp"
#include "app/feedback/ob_flys_ctr.hpp"
#include "app/shell/l_ctr.hpp"
#include "app/shell/m_ctr.hpp"
#include "battle/main_games_ctr.hpp"
#include "battle/pool_managers_ctr.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/sound_ids.hpp"

namespace lanehold {

GCtr* GCtr::ins = nullptr;

GCtr::GCtr(lanehold::Engine& engine, const lanehold::ViewCamera& camera)
    : engine_(engine), camera_(camera), node_(engine, "GCtr") {
  ins = this;
}

void GCtr::SetCounterTarget(PickupCounter counter, const lanehold::Widget* target) {
  counterTargets_[static_cast<size_t>(counter)] = target;
}

GCtr::~GCtr() {
  engine_.StopAllSequences(node_);
  if (ins == this) ins = nullptr;
}

void GCtr::StartGame() {
  // One start per launch; a second call (a stray boot end) must not rebuild the pages.
  if (started_) return;
  started_ = true;
  MCtr::ShowProcessedPanel(false);
  if (_isReset) {
    resetRequested.Emit();
    return;
  }
  ClientDatas::GameDatas& gd = DTCtr::GD();
  gd.Ini();
  MainGamesCtr::Ini();
  uiStarting.Emit();
  // The records may have been replaced meanwhile; fetch them again.
  DTCtr::GD().ReIni();
  MCtr::SetPlayGame(true);
  DTCtr::GD().Statistical.SetStartTime();
  DTCtr::GD().BattlePage.LeaderboardManager.SendValueToLeaderboardOnStartGame();
  SetLoadUi();
  delayLoad_ = engine_.DelayedCall(node_, kDelayLoadSeconds, lanehold::TimeKind::Game,
                                   [this] { DelayLoad(); });
}

bool GCtr::IsDelayLoadPending() const {
  return !delayLoad_.IsNone() && engine_.IsRunning(delayLoad_);
}

void GCtr::SetLoadUi() {
  layout_ = &kLoadUiLayouts[LCtr::CM == 0 ? 0 : 1];
  layoutChosen.Emit(*layout_);
}

void GCtr::DelayLoad() {
  MainGamesCtr::PlayBattle();
  MCtr::StartSystemTime();
  CheckUnlockFunctions(false);
}

void GCtr::CheckUnlockFunctions(bool forceUlock) {
  // The order matters: a feature opened earlier in the sweep may raise notices the later
  // ones react to.
  // The daily gift (first) and the power boosters (after the walls) join the sweep with
  // their popups: until a press opens one, their buttons stay locked.
  ClientDatas::GameDatas& gd = DTCtr::GD();
  gd.StorePage.CheckSetUnlock(forceUlock);
  gd.ArmyPage.CheckSetUnlock(forceUlock);
  gd.ArmyPage.ArmyWallManager.CheckSetUnlock(forceUlock);
  gd.BattlePage.LeaderboardManager.CheckSetUnlock(forceUlock);
  // The quests: the first list, an empty chest bar and the first period.
  gd.BattlePage.QuestManager.CheckSetUnlock(forceUlock);
  gd.PrestigePage.CheckSetUnlock(forceUlock);
  gd.LabPage.CheckSetUnlock(forceUlock);
}

void GCtr::BtShowSetting() {
  if (!MCtr::CheckGameIsActive()) return;
  settingsRequested.Emit();
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
}

float GCtr::GetValueWithdeltaTime(const float& vl) {
  return ins ? vl * ins->engine_.DeltaTime() : 0.0f;
}

namespace {

// Splits a reward into pickups from the common pool and sends each towards its counter of
// the top bar. Without a counter or a camera to place it (a run without an interface) each
// pickup credits its share at once and goes straight back to its pool.
void SpawnPickups(GCtr::PickupCounter counter, double quantity, PoolObjName name,
                  lanehold::Vector3 pos, bool isRandomMoveFirst, OrderLayerType orderType) {
  const auto [count, each] = EconomyFormulas::CalculateQuantity(quantity);
  const lanehold::Widget* target =
      GCtr::ins != nullptr ? GCtr::ins->CounterTarget(counter) : nullptr;
  for (int i = 0; i < count; ++i) {
    PooledObject* pickup =
        PoolManagersCtr::CallObj(PoolType::Common, name, pos, lanehold::Vector2{1, 1});
    if (auto* fly = dynamic_cast<obFlysCtr*>(pickup); fly != nullptr && target != nullptr) {
      fly->SetLoad(each, target, isRandomMoveFirst, orderType);
      continue;
    }
    if (pickup != nullptr) pickup->node().SetActive(false);
    switch (counter) {
      case GCtr::PickupCounter::Gold:
        DTCtr::GD().Gold.SetGold(each);
        break;
      case GCtr::PickupCounter::Gem:
        DTCtr::GD().Gem.SetGem(each);
        break;
      case GCtr::PickupCounter::Coin:
        DTCtr::GD().Coin.SetCoin(each);
        break;
    }
  }
}

}  // namespace

void GCtr::SetCreateGoldsOnScreen(bool isPlaySound, double quantity, lanehold::Vector3 pos,
                                  lanehold::Vector3, bool isRandomMoveFirst,
                                  OrderLayerType orderType) {
  if (quantity <= 0) return;
  if (isPlaySound) AudioCtr::Plays(SoundId::goldReward, 1);
  SpawnPickups(PickupCounter::Gold, quantity, PoolObjName::C_ObFlyGold, pos, isRandomMoveFirst,
               orderType);
}

void GCtr::SetCreateGemsOnScreen(bool isPlaySound, double quantity, lanehold::Vector3 pos,
                                 lanehold::Vector3, bool isRandomMoveFirst,
                                 OrderLayerType orderType) {
  if (quantity <= 0) return;
  if (isPlaySound) AudioCtr::Plays(SoundId::goldReward, 1);
  SpawnPickups(PickupCounter::Gem, quantity, PoolObjName::C_ObFlyGem, pos, isRandomMoveFirst,
               orderType);
}

void GCtr::SetCreateCoinsOnScreen(int quantity, lanehold::Vector3 pos, lanehold::Vector3,
                                  bool isRandomMoveFirst, OrderLayerType orderType) {
  if (quantity <= 0) return;
  SpawnPickups(PickupCounter::Coin, quantity, PoolObjName::C_ObFlyCoin, pos, isRandomMoveFirst,
               orderType);
}

}  // namespace lanehold
