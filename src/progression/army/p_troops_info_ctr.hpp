#pragma once

#include <string_view>

#include "engine/signal.hpp"
#include "progression/army/army_pages.hpp"

namespace lanehold {

// The rules of the troop info popup: what it shows of one troop, and its sell and upgrade
// buttons. It holds whether the popup is open; the popup on screen follows `shown`, redraws
// on the TroopInfoPopup refresh and forwards its presses here. Registers itself as
// PTroopsInfoCtr::ins.
class PTroopsInfoCtr {
 public:
  PTroopsInfoCtr();
  ~PTroopsInfoCtr();
  PTroopsInfoCtr(const PTroopsInfoCtr&) = delete;
  PTroopsInfoCtr& operator=(const PTroopsInfoCtr&) = delete;

  static inline PTroopsInfoCtr* ins = nullptr;

  // The popup opened (true) or closed (false).
  lanehold::Signal<bool> shown;

  using ArmyTroops = GroupPageDatas::ArmyPages::ArmyTroopsManagers::ArmyTroops;

  // What the popup shows of its troop.
  struct View {
    // Shown level: the stored level + 1.
    int level = 0;
    // Text keys of the rarity and the kind.
    std::string_view rarityKey;
    std::string_view nameKey;
    std::string_view skin;
    int rarity = 0;
    bool isServing = false;
    // Base values now and one level ahead.
    float attack = 0;
    float attackNext = 0;
    float health = 0;
    float healthNext = 0;
    double sellPrice = 0;
    double upgradePrice = 0;
    bool canUpgrade = false;
  };

  // Remembers the troop and opens (or closes) the popup; nothing without a registered
  // controller.
  static void Show(bool isShow, ArmyTroops* armyTropps);
  bool IsShow() const { return _isShow && GetArmyTroops() != nullptr; }
  // The remembered troop while the player still owns it (a prestige reset may have taken
  // it since); null otherwise.
  ArmyTroops* GetArmyTroops() const;
  // The view of the remembered troop; empty when none.
  View GetView() const;
  // Sells the troop when the rules allow (else their notice shows and the popup stays),
  // refreshes the troop list and the page and closes. Returns whether it sold.
  bool BtSell();
  // Buys one level with quest progress for the troop's kind, then refreshes the page and the
  // popup. Returns whether it bought.
  bool BtUpgrade();

  static std::string_view RarityKey(ArmyTroopsRarity rarity);
  static std::string_view NameKey(ArmyTroopsType type);
  // The upgrade quest of a troop kind.
  static QuestType UpgradeQuest(ArmyTroopsType type);

 private:
  void SetShown(bool isShow);

  ArmyTroops* _armyTroops = nullptr;
  bool _isShow = false;
};

}  // namespace lanehold
