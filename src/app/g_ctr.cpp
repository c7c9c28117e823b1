#include "app/g_ctr.hpp"

#include "app/audio_ctr.hpp"
#include "app/l_ctr.hpp"
#include "app/m_ctr.hpp"
#include "battle/pool_managers_ctr.hpp"
#include "state/dt_ctr.hpp"
#include "state/sound_ids.hpp"

GCtr* GCtr::ins = nullptr;

GCtr::GCtr(lanehold::Engine& engine) : engine_(engine), node_(engine, "GCtr") {
  ins = this;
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
    if (resetData) resetData();
    return;
  }
  ClientDatas::GameDatas& gd = DTCtr::GD();
  gd.Ini();
  if (iniBattle) iniBattle();
  if (iniUi) iniUi();
  // The records may have been replaced by the hooks above; fetch them again.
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
  if (applyLayout) applyLayout(*layout_);
}

void GCtr::DelayLoad() {
  if (playBattle) playBattle();
  MCtr::StartSystemTime();
  CheckUnlockFunctions(false);
}

void GCtr::CheckUnlockFunctions(bool forceUlock) {
  // The order matters: a feature opened earlier in the sweep may raise notices the later
  // ones react to.
  ClientDatas::GameDatas& gd = DTCtr::GD();
  gd.StorePage.CheckSetUnlock(forceUlock);
  gd.ArmyPage.CheckSetUnlock(forceUlock);
  gd.ArmyPage.ArmyWallManager.CheckSetUnlock(forceUlock);
  gd.BattlePage.LeaderboardManager.CheckSetUnlock(forceUlock);
  gd.PrestigePage.CheckSetUnlock(forceUlock);
  gd.LabPage.CheckSetUnlock(forceUlock);
}

void GCtr::BtShowSetting() {
  if (!MCtr::CheckGameIsActive()) return;
  if (showSettingPopup) showSettingPopup();
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
}

float GCtr::GetValueWithdeltaTime(const float& vl) {
  return ins ? vl * ins->engine_.DeltaTime() : 0.0f;
}

void GCtr::SetCreateGoldsOnScreen(bool isPlaySound, double quantity, lanehold::Vector3 pos,
                                  lanehold::Vector3, bool, OrderLayerType) {
  if (quantity <= 0) return;
  if (isPlaySound) AudioCtr::Plays(SoundId::goldReward, 1);
  CreatePickups(Currency::Gold, quantity, PoolObjName::C_ObFlyGold, pos);
}

void GCtr::SetCreateGemsOnScreen(bool isPlaySound, double quantity, lanehold::Vector3 pos,
                                 lanehold::Vector3, bool, OrderLayerType) {
  if (quantity <= 0) return;
  if (isPlaySound) AudioCtr::Plays(SoundId::goldReward, 1);
  CreatePickups(Currency::Gem, quantity, PoolObjName::C_ObFlyGem, pos);
}

void GCtr::SetCreateCoinsOnScreen(int quantity, lanehold::Vector3 pos, lanehold::Vector3, bool,
                                  OrderLayerType) {
  if (quantity <= 0) return;
  CreatePickups(Currency::Coin, quantity, PoolObjName::C_ObFlyCoin, pos);
}

void GCtr::CreatePickups(Currency currency, double quantity, PoolObjName name,
                         lanehold::Vector3 pos) {
  const auto [count, each] = CalculateQuantity(quantity);
  for (int i = 0; i < count; ++i) {
    // The pickup's flight to its counter is drawn by the feedback effects; until that flight
    // exists each pickup arrives at once: it credits its share and goes back to its pool.
    if (PooledObject* pickup =
            PoolManagersCtr::CallObj(PoolType::Common, name, pos, lanehold::Vector2{1, 1})) {
      pickup->node().SetActive(false);
    }
    switch (currency) {
      case Currency::Gold:
        DTCtr::GD().Gold.SetGold(each);
        break;
      case Currency::Gem:
        DTCtr::GD().Gem.SetGem(each);
        break;
      case Currency::Coin:
        DTCtr::GD().Coin.SetCoin(each);
        break;
    }
  }
}
