#include "progression/army/p_troops_info_ctr.hpp"

#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"

namespace lanehold {

std::string_view PTroopsInfoCtr::RarityKey(ArmyTroopsRarity rarity) {
  switch (rarity) {
    case ArmyTroopsRarity::Common:
      return "tx106";
    case ArmyTroopsRarity::Rare:
      return "tx107";
    case ArmyTroopsRarity::Epic:
      return "tx108";
    case ArmyTroopsRarity::Legendary:
      return "tx109";
    case ArmyTroopsRarity::Mythical:
      return "tx110";
  }
  return {};
}

std::string_view PTroopsInfoCtr::NameKey(ArmyTroopsType type) {
  switch (type) {
    case ArmyTroopsType::Swordman:
      return "tx28";
    case ArmyTroopsType::Archer:
      return "tx35";
    case ArmyTroopsType::Horseman:
      return "tx29";
    case ArmyTroopsType::Mage:
      return "tx30";
    case ArmyTroopsType::Spearman:
      return "tx32";
    case ArmyTroopsType::Crossbowman:
      return "tx31";
    case ArmyTroopsType::Stoneman:
      return "tx90";
    case ArmyTroopsType::None:
      break;
  }
  return {};
}

QuestType PTroopsInfoCtr::UpgradeQuest(ArmyTroopsType type) {
  switch (type) {
    case ArmyTroopsType::Archer:
      return QuestType::UpgradeArcher;
    case ArmyTroopsType::Horseman:
      return QuestType::UpgradeHorseman;
    case ArmyTroopsType::Mage:
      return QuestType::UpgradeMage;
    case ArmyTroopsType::Spearman:
      return QuestType::UpgradeSpearman;
    case ArmyTroopsType::Crossbowman:
      return QuestType::UpgradeCrossbowman;
    case ArmyTroopsType::Stoneman:
      return QuestType::UpgradeStoneman;
    case ArmyTroopsType::Swordman:
    case ArmyTroopsType::None:
      break;
  }
  return QuestType::UpgradeSwordsman;
}

void PTroopsInfoCtr::Show(bool isShow, ArmyTroops* armyTropps) {
  _armyTroops = armyTropps;
  _isShow = isShow && armyTropps != nullptr;
  if (_isShow) ProgressionEvents::Refresh(UiRefresh::TroopInfoPopup);
}

PTroopsInfoCtr::View PTroopsInfoCtr::GetView() const {
  View view;
  if (_armyTroops == nullptr) return view;
  const ArmyTroops& t = *_armyTroops;
  view.level = t.Level.GetLevel() + 1;
  view.rarity = static_cast<int>(t.Rarity);
  view.rarityKey = RarityKey(t.Rarity);
  view.nameKey = NameKey(t.Type);
  view.skin = t.GetNameSkin();
  view.isServing = t.GetIsActive();
  view.attack = t.GetAttacks().GetValueBase(0);
  view.attackNext = t.GetAttacks().GetValueBase(1);
  view.health = t.GetHealths().GetValueBase(0);
  view.healthNext = t.GetHealths().GetValueBase(1);
  view.sellPrice = t.GetSellPrice();
  view.upgradePrice = t.Level.GetUpgradePrice();
  view.canUpgrade = t.Level.CheckIsCanUpgrade();
  return view;
}

bool PTroopsInfoCtr::BtSell() {
  if (_armyTroops == nullptr) return false;
  auto& troops = DTCtr::GD().ArmyPage.ArmyTroopsManager;
  if (!troops.CheckIsCanSellArmyTroops(_armyTroops->Id, true)) return false;
  _armyTroops->SetSell();
  // The troop is gone: the popup must not keep it.
  _armyTroops = nullptr;
  _isShow = false;
  ProgressionEvents::Refresh(UiRefresh::TroopList);
  ProgressionEvents::Refresh(UiRefresh::ArmyPage);
  return true;
}

bool PTroopsInfoCtr::BtUpgrade() {
  if (_armyTroops == nullptr || !_armyTroops->Level.CheckIsCanUpgrade()) return false;
  ProgressionEvents::QuestProgress(UpgradeQuest(_armyTroops->Type));
  _armyTroops->Level.SetUpgrade(1);
  ProgressionEvents::Refresh(UiRefresh::ArmyPage);
  ProgressionEvents::Refresh(UiRefresh::TroopInfoPopup);
  return true;
}

}  // namespace lanehold
