#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/engine.hpp"
#include "engine/signal.hpp"
#include "engine/widget.hpp"
#include "progression/army/army_pages.hpp"
#include "progression/game_enums.hpp"
#include "ui/pages/drag_scroll.hpp"
#include "ui/shell/page_origin_ui.hpp"
#include "ui/style/press_ring.hpp"
#include "ui/style/troop_figure.hpp"

namespace lanehold {

class Game;

// The Army page's inner tabs.
enum class ArmyTabType : int { None = 0, TroopsTab = 1, WallTab = 2 };

namespace GroupPageUis {

// The Army page: two inner tabs over one scroll view. The Troops tab shows the eleven troop
// slots (front and back group), the summon box and the list of owned troops; the Walls tab
// the six tower slots and the upgrade items of the wall and the towers. It draws the army
// records and forwards the presses to their rules.
//
// It redraws on the rules' refreshes (the page, the troop list, the summon box, the walls
// tab), on gold and gem changes, and its summon timer once a second while it is shown; a
// hidden page draws nothing. The list and the slots show the troops' own battle figures.
class ArmyPages : public PageOrigin {
 public:
  using Troops = GroupPageDatas::ArmyPages::ArmyTroopsManagers;
  using ArmyTroops = Troops::ArmyTroops;
  using ItemSlots = Troops::SlotManagers::ItemSlots;
  using Walls = GroupPageDatas::ArmyPages::ArmyWallManagers;

  class BoxTabManagers {
   public:
    // A tab press: the Walls tab while locked shows the walls' conditions and changes
    // nothing; None keeps the current tab. The content is switched and scrolled to the top.
    void SetChangeTab(ArmyTabType type);
    void SetUi();

    lanehold::Widget* _box = nullptr;
    lanehold::Widget* _btTabTroops = nullptr;
    lanehold::Widget* _btTabWall = nullptr;
    lanehold::Widget* _obLockedBtTabWall = nullptr;
    lanehold::Widget* _redIconBtTabTroops = nullptr;
    lanehold::Widget* _redIconBtTabWall = nullptr;
    ArmyTabType _type = ArmyTabType::TroopsTab;
    ArmyPages* _ins = nullptr;
  };

  class BoxMainManagers {
   public:
    class PageTroopsManagers {
     public:
      // One troop slot.
      class ItenmUiSlots {
       public:
        void SetUi();
        // Places the selected troop, opens the serving troop's info, or buys the slot.
        void BtClick();

        lanehold::Widget* _box = nullptr;
        lanehold::Widget* _bt = nullptr;
        lanehold::Widget* _iconLocked = nullptr;
        lanehold::Widget* _iconBuy = nullptr;
        lanehold::Widget* _txPrice = nullptr;
        lanehold::Widget* _iconSlot = nullptr;
        std::unique_ptr<lanehold::TroopFigure> _skg;
        lanehold::Widget* _txLevel = nullptr;
        lanehold::Widget* _arrow = nullptr;
        ItemSlots* _itemSlot = nullptr;
        int _index = 0;
        ArmyPages* _ins = nullptr;
      };

      // One card of the troop list, made from the row template.
      class ItenmUiArmys {
       public:
        void SetUi();
        // Opens the troop's info.
        void BtClick();
        // Selects the troop for placing (or takes a serving one out of its slot).
        void BtChecked();

        lanehold::Widget* _box = nullptr;
        lanehold::Widget* _bt = nullptr;
        lanehold::Widget* _boxFxSelect = nullptr;
        lanehold::Widget* _bgr = nullptr;
        std::unique_ptr<lanehold::TroopFigure> _skg;
        lanehold::Widget* _txLevel = nullptr;
        lanehold::Widget* _btChecked = nullptr;
        lanehold::Widget* _checked = nullptr;
        lanehold::Widget* _iconCanUpgrade = nullptr;
        lanehold::Widget* _obTxNew = nullptr;
        ArmyTroops* _itemArmyTroops = nullptr;
        ArmyPages* _ins = nullptr;
        // Its troop changed while the row was out of view.
        bool _dirty = false;
      };

      class BoxSlotManagers {
       public:
        void SetUi();

        lanehold::Widget* _box = nullptr;
        // Slots 0 to 4, and 5 to 10.
        lanehold::Widget* _groupSlotFront = nullptr;
        lanehold::Widget* _groupSlotBack = nullptr;
        bool _onLoad = false;
        std::array<ItenmUiSlots, 11> _totalUiSlot;
      };

      class BoxTroopsListManagers {
       public:
        // Orders the owned troops by rarity, then kind, and binds them to the rows, making
        // rows from the template when they run out; unused rows are hidden.
        void SetLoadItemToLists();
        void SetUi();
        // Cancels the troop selection, hides the selection effect and redraws the page.
        void SetCancedSelect();
        // Rows shown (bound to a troop).
        int ShownCount() const { return _shown; }

        lanehold::Widget* _box = nullptr;
        // The template rows are made from (never shown).
        lanehold::Widget* _prefab = nullptr;
        lanehold::Widget* _boxList = nullptr;
        lanehold::Widget* _fxSelect = nullptr;
        std::vector<std::unique_ptr<ItenmUiArmys>> _totalItem;
        bool _oneLoad = false;
        ArmyPages* _ins = nullptr;

       private:
        ItenmUiArmys& MakeRow(int index);
        int _shown = 0;
      };

      class BoxSummonManagers {
       public:
        void SetUi();
        // The free-summon timer and count, once a second while the page is shown.
        void SetUiTime();
        void BtLevelSummon();
        void BtSummonX1();
        void BtSummonX2();

        lanehold::Widget* _box = nullptr;
        lanehold::Widget* _valueExp = nullptr;
        lanehold::Widget* _txLevel = nullptr;
        lanehold::Widget* _txExp = nullptr;
        lanehold::Widget* _btLevelSummon = nullptr;
        lanehold::Widget* _btSummonX1 = nullptr;
        lanehold::Widget* _txSummonPrice = nullptr;
        lanehold::Widget* _txDesSummonX1 = nullptr;
        lanehold::Widget* _btSummonX2 = nullptr;
        lanehold::Widget* _txDesSummonX2 = nullptr;
        lanehold::Widget* _txTimes = nullptr;
        lanehold::Widget* _iconAd = nullptr;
        lanehold::Widget* _boxTime = nullptr;
        lanehold::Widget* _valueTime = nullptr;
        lanehold::Widget* _txTime = nullptr;
        static constexpr lanehold::Vector2 _szBarValueExp{635.23f, 42};
        static constexpr lanehold::Vector2 _szBarValueTime{153.78f, 39};
        Troops::SummonManagers* _smManager = nullptr;
        bool _onLoad = false;
        ArmyPages* _ins = nullptr;
      };

      void SetUi();

      lanehold::Widget* _box = nullptr;
      BoxSlotManagers _boxSlotManager;
      BoxTroopsListManagers _boxTroopsListManager;
      BoxSummonManagers _boxSummonManager;
    };

    class PageWallManagers {
     public:
      class TowerSlots {
       public:
        void SetUi();
        void BtClick();

        lanehold::Widget* _box = nullptr;
        lanehold::Widget* _bt = nullptr;
        lanehold::Widget* _iconLocked = nullptr;
        lanehold::Widget* _iconBuy = nullptr;
        lanehold::Widget* _txPrice = nullptr;
        lanehold::Widget* _tower = nullptr;
        Walls::ArmyWalls* _armyWall = nullptr;
        ArmyPages* _ins = nullptr;
      };

      class Items {
       public:
        void SetUi();
        // Pressed down: one purchase with its quest progress and the press effect.
        void BtUpgrade();

        lanehold::Widget* _box = nullptr;
        lanehold::Widget* _txName = nullptr;
        lanehold::Widget* _txLevel = nullptr;
        lanehold::Widget* _valueExp = nullptr;
        lanehold::Widget* _txExp = nullptr;
        lanehold::Widget* _txValueCurrent = nullptr;
        lanehold::Widget* _txValueNext = nullptr;
        lanehold::Widget* _boxFxButton = nullptr;
        lanehold::Widget* _btUpgrade = nullptr;
        lanehold::Widget* _txGold = nullptr;
        Walls::ArmyWalls* _armyWall = nullptr;
        static constexpr lanehold::Vector2 _szValueExp{161.56f, 30};
        ArmyPages* _ins = nullptr;

       private:
        void PlayFxButton();
        lanehold::PressRing pressRing_;
      };

      // Binds the entries the first time; only while the page is shown.
      void SetUi();

      lanehold::Widget* _box = nullptr;
      std::array<lanehold::Widget*, 6> _obTowerSlot{};
      std::array<lanehold::Widget*, 7> _obItem{};
      bool _onLoad = false;
      std::array<TowerSlots, 6> _towerSlot;
      std::array<Items, 7> _item;
      ArmyPages* _ins = nullptr;
    };

    lanehold::Widget* _box = nullptr;
    PageTroopsManagers _pageTroopsManager;
    PageWallManagers _pageWallManager;
    // The scroll view's viewport; its first child is the content of the current tab.
    lanehold::Widget* _scroll = nullptr;
    ArmyPages* _ins = nullptr;
  };

  ArmyPages(lanehold::Game& game, lanehold::Widget& parent);
  ~ArmyPages() override;

  void Ini() override;
  // Shown: the page's notice is lowered, the selection cancelled and the current inner tab
  // opened again.
  void SetShow(bool isShow) override;
  // Redraws the tab bar and the parts of the current tab; nothing while hidden.
  void SetUi() override;
  bool GetIsUnlock() const override;
  const UnlockConditions_0* GetUnlockConditions() const override;
  void SetShowRedNoti() override;
  // Puts the page back on the page area's bottom edge (after a resize or a new height).
  void Reanchor();

  // Scrolls the content by `dy` canvas units (positive shows what lies further down).
  void ScrollBy(float dy);
  float ScrollOffset() const { return scroll_.Offset(); }

  GroupPageDatas::ArmyPages& data() const;
  lanehold::Game& game() { return game_; }

  GroupPageDatas::ArmyPages* _originData = nullptr;
  BoxTabManagers _boxTabManager;
  BoxMainManagers _boxMainManager;

 private:
  void Build(lanehold::Widget& parent);
  void BuildTroops(lanehold::Widget& content);
  void BuildWalls(lanehold::Widget& content);
  void Layout();
  // Stacks the Troops tab's parts (slots, summon box, list) and sizes its content.
  void LayoutTroops();
  // The summon timer's redraw, each second of real time while the page is shown.
  void StartSummonTimer();
  // Shows the content of the current tab in the scroll view, at its top.
  void ShowTabContent();
  // Activates the list rows inside the viewport only (the rest draw and animate nothing).
  void CullRows();
  bool WasDragged() const { return scroll_.WasDragged(); }

  lanehold::Game& game_;
  lanehold::Widget* troopsContent_ = nullptr;
  lanehold::Widget* wallsContent_ = nullptr;
  std::vector<lanehold::Subscription> subscriptions_;
  lanehold::UpdateHandle dragWatch_;
  lanehold::SequenceHandle timer_;
  DragScroll scroll_;
  lanehold::Vector2 laidOut_;
};

}  // namespace GroupPageUis

}  // namespace lanehold
