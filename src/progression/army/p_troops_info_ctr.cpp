/*
 * Holds the state and actions behind the troop info popup. Show stores a troop and opens or closes
 * the popup, and the shown signal tells listeners. The view and both buttons take the troop from
 * GetArmyTroops and do nothing when it answers null. A sale or upgrade is checked first, carried
 * out by the troop and its manager, and followed by refreshes of the screens it affects.
 */
#include "progression/army/p_troops_info_ctr.hpp"

#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"

namespace lanehold {

// A value outside the enum falls past the switch to an empty key. With no default branch,
// compilers can warn when a new rarity has no case.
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

// None and unknown values give an empty key.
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

// Swordman has no case of its own: it shares the final return with None and unknown values, so
// those count toward the swordsman quest too.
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

PTroopsInfoCtr::PTroopsInfoCtr() {
  // The controller built last takes the registration over.
  ins = this;
}

PTroopsInfoCtr::~PTroopsInfoCtr() {
  // An older controller destroyed after a newer one registered must not remove the newer one.
  if (ins == this) ins = nullptr;
}

void PTroopsInfoCtr::Show(bool isShow, ArmyTroops* armyTropps) {
  if (ins == nullptr) return;
  ins->_armyTroops = armyTropps;
  // A null troop can never open the popup, whatever isShow says.
  ins->SetShown(isShow && armyTropps != nullptr);
}

void PTroopsInfoCtr::SetShown(bool isShow) {
  // The old state is kept so that only a close of an already closed popup stays silent; opening,
  // reopening and closing an open one all emit.
  const bool was = _isShow;
  _isShow = isShow;
  // Opened again for another troop, the open popup redraws.
  if (isShow || was) shown.Emit(isShow);
}

PTroopsInfoCtr::ArmyTroops* PTroopsInfoCtr::GetArmyTroops() const {
  if (_armyTroops == nullptr || DTCtr::ins == nullptr) return nullptr;
  const auto& list = DTCtr::GD().ArmyPage.ArmyTroopsManager.TotalArmyTroops;
  const int id = _armyTroops->Id;
  if (id < 0 || static_cast<size_t>(id) >= list.size() || list[id].get() != _armyTroops)
    return nullptr;
  return _armyTroops;
}

PTroopsInfoCtr::View PTroopsInfoCtr::GetView() const {
  View view;
  const ArmyTroops* troop = GetArmyTroops();
  // The view returned here still has its defaults. Its level of 0 marks it as empty, since a real
  // troop shows at least 1.
  if (troop == nullptr) return view;
  const ArmyTroops& t = *troop;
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
  ArmyTroops* troop = GetArmyTroops();
  if (troop == nullptr) return false;
  auto& troops = DTCtr::GD().ArmyPage.ArmyTroopsManager;
  // Asks with notices on, so the player learns why a sale is refused. SetSell repeats the test
  // silently.
  if (!troops.CheckIsCanSellArmyTroops(troop->Id, true)) return false;
  // This destroys the object behind the local pointer, so nothing below may use it.
  troop->SetSell();
  // The troop is gone: the popup must not keep it.
  _armyTroops = nullptr;
  // The refreshes come after the pointer is cleared, so a redraw they cause finds no troop to
  // show.
  ProgressionEvents::Refresh(UiRefresh::TroopList);
  ProgressionEvents::Refresh(UiRefresh::ArmyPage);
  SetShown(false);
  return true;
}

bool PTroopsInfoCtr::BtUpgrade() {
  ArmyTroops* troop = GetArmyTroops();
  if (troop == nullptr || !troop->Level.CheckIsCanUpgrade()) return false;
  // Comes after the affordability test, so a refused press earns no quest progress.
  ProgressionEvents::QuestProgress(UpgradeQuest(troop->Type));
  troop->Level.SetUpgrade(1);
  ProgressionEvents::Refresh(UiRefresh::ArmyPage);
  ProgressionEvents::Refresh(UiRefresh::TroopInfoPopup);
  return true;
}

}  // namespace lanehold
