#pragma once

#include <array>
#include <memory>

#include "engine/engine.hpp"
#include "engine/signal.hpp"
#include "engine/widget.hpp"
#include "progression/battle_page/battle_pages.hpp"
#include "ui/shell/button_origin.hpp"
#include "ui/shell/page_origin_ui.hpp"
#include "ui/style/press_ring.hpp"

namespace lanehold {

class Game;
class HoldButtonCtr;

namespace GroupPageUis {

// The Battle page: a strip of feature buttons on top (power boosters, leaderboard and quests
// on the left; game speed and PvP on the right) and the bar box with the army's totals, the
// upgrade multiplier and the four gold upgrades. It only draws the battle page data and
// forwards presses to it; the rules live with the data.
class BattlePages : public PageOrigin {
 public:
  class BoxTopManagers {
   public:
    class BoxLefts {
     public:
      class ButtonPowerBoosters : public ButtonOrigin {
       public:
        void SetUi() override;
        void BtClick() override;
        BattlePages* _page = nullptr;
      };
      class ButtonLeaderboards : public ButtonOrigin {
       public:
        void SetUi() override;
        void BtClick() override;
        BattlePages* _page = nullptr;
      };
      class ButtonQuests : public ButtonOrigin {
       public:
        void SetUi() override;
        void BtClick() override;
        BattlePages* _page = nullptr;
      };

      void Ini();
      void SetUi();

      lanehold::Widget* _box = nullptr;
      ButtonPowerBoosters _buttonPowerBooster;
      ButtonLeaderboards _buttonleaderboard;
      ButtonQuests _buttonQuest;
    };

    class BoxRights {
     public:
      class ButtonChangeGameSpeeds : public ButtonOrigin {
       public:
        void Ini() override;
        // Writes the current game speed; the button has no lock state.
        void SetUi() override;
        void BtClick() override;
        BattlePages* _page = nullptr;
        lanehold::Widget* _txSpeed = nullptr;
      };
      class ButtonPvps : public ButtonOrigin {
       public:
        void SetUi() override;
        void BtClick() override;
        BattlePages* _page = nullptr;
      };

      void Ini();
      void SetUi();

      lanehold::Widget* _box = nullptr;
      ButtonChangeGameSpeeds _buttonChangeGameSpeed;
      ButtonPvps _buttonPvp;
    };

    void Ini();
    // The left group, then the right one.
    void SetUi();

    lanehold::Widget* _box = nullptr;
    BoxLefts _boxLeft;
    BoxRights _boxRight;
  };

  class BoxBarManagers {
   public:
    // One gold upgrade row.
    class Items {
     public:
      Items();
      ~Items();
      Items(const Items&) = delete;
      Items& operator=(const Items&) = delete;

      void Ini(BattlePages& page, GroupPageDatas::BattlePages::UpgradeManagers::Items& itemBase);
      void SetUi();
      // Pressed down (and repeated while held): buys when the gold is there.
      void BtUpgrade();
      // Whether the row was last drawn affordable.
      bool GetDrawnEnough() const { return _drawnEnough; }

      BattlePages* _page = nullptr;
      lanehold::Widget* _box = nullptr;
      lanehold::Widget* _txName = nullptr;
      lanehold::Widget* _txLevel = nullptr;
      lanehold::Widget* _txValueCurrent = nullptr;
      lanehold::Widget* _txValueNext = nullptr;
      lanehold::Widget* _boxFxButton = nullptr;
      lanehold::Widget* _btUpgrade = nullptr;
      lanehold::Widget* _txUpgradePrice = nullptr;
      GroupPageDatas::BattlePages::UpgradeManagers::Items* _itemBase = nullptr;

     private:
      void PlayFxButton();

      std::unique_ptr<HoldButtonCtr> hold_;
      lanehold::PressRing pressRing_;
      bool _drawnEnough = false;
    };

    void Ini(BattlePages& page);
    void SetUi();
    // Steps the multiplier 1 -> 3 -> 10 -> 1.
    void BtChangeXUpgrade();
    // Redraws the rows whose affordability no longer matches the gold.
    void CheckGoldChanged();

    BattlePages* _page = nullptr;
    lanehold::Widget* _box = nullptr;
    lanehold::Widget* _txAttackStats = nullptr;
    lanehold::Widget* _txHealthStats = nullptr;
    lanehold::Widget* _btX = nullptr;
    lanehold::Widget* _txX = nullptr;
    Items _attack;
    Items _health;
    Items _regeneration;
    Items _attackSpeed;

    std::array<Items*, 4> GetItems() { return {&_attack, &_health, &_regeneration, &_attackSpeed}; }
  };

  // Builds the page's widgets under `parent` (its own `_box`); Ini binds them.
  BattlePages(lanehold::Game& game, lanehold::Widget& parent);
  ~BattlePages() override;

  void Ini() override;
  // Shown: the page's red notice is cleared as a visit.
  void SetShow(bool isShow) override;
  // Redraws the top strip and then the bar box, shown or not.
  void SetUi() override;
  bool GetIsUnlock() const override;
  const UnlockConditions_0* GetUnlockConditions() const override;
  // The Battle tab's red dot.
  void SetShowRedNoti() override;

  // Keyboard shortcuts 1-4: 0 attack, 1 health, 2 regeneration, 3 attack speed; the same as
  // pressing that upgrade button once. Other indices do nothing.
  void BuyUpgradeByIndex(int index);

  lanehold::Game& game() { return game_; }
  GroupPageDatas::BattlePages& data();

  // The left buttons ask for their popups (while nobody answers, a press only clears the
  // button's red notice).
  lanehold::Signal<> powerBoosterPopupRequested;
  lanehold::Signal<> questPopupRequested;
  lanehold::Signal<> leaderboardPopupRequested;

  // Prestige levels the locked leaderboard and PvP buttons name in their notices.
  static constexpr int kLeaderboardUnlockPrestige = 4;
  static constexpr int kPvpUnlockPrestige = 6;

  GroupPageDatas::BattlePages* _originData = nullptr;
  BoxTopManagers _boxTop;
  BoxBarManagers _boxBar;

 private:
  void Build(lanehold::Widget& parent);
  // Places the bar's bottom on the bottom tab bar and hangs the content from it.
  void Layout();

  lanehold::Game& game_;
  lanehold::UpdateHandle layoutWatch_;
  lanehold::Subscription currencyWatch_;
  // Page and bar heights the content was last hung for.
  lanehold::Vector2 laidOut_;
};

}  // namespace GroupPageUis

}  // namespace lanehold
