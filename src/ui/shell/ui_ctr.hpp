#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/signal.hpp"
#include "engine/vector.hpp"
#include "engine/widget.hpp"
#include "progression/progression_events.hpp"
#include "ui/shell/button_origin.hpp"
#include "ui/shell/page_origin_ui.hpp"
#include "ui/shell/tab_type.hpp"
#include "util/registered.hpp"

namespace lanehold {

class Game;
namespace GroupPageDatas {
class PageOrigin;
}
class UnlockConditions_0;

namespace GroupPageUis {

class StorePages;
class ArmyPages;
class BattlePages;
class PrestigePages;
class LabPages;

// Widgets that stay on screen whatever page is open.
class Commons {
 public:
  // The daily-gift button: shown once the gift is unlocked, with a red dot while a gift
  // waits. It has no lock picture of its own.
  class ButtonDailyGifts : public ButtonOrigin {
   public:
    void SetUi() override;
    // The data's flag decides; the argument is ignored.
    void SetShowRedNoti(bool isShow) override;
    // Shows or hides the button only; the lock picture stays hidden.
    void CheckSetUnLock(bool isShow) override;
    // Asks for the daily-gift popup, marks the visit, plays the sound.
    void BtClick() override;

    // Asks for the daily-gift popup.
    lanehold::Signal<> popupRequested;
  };

  void Ini();
  void SetUi();

  lanehold::Widget* _box = nullptr;
  ButtonDailyGifts _buttonDailyGift;
};

}  // namespace GroupPageUis

// The interface shell: the top bar (counters, stage indicator, settings), the bottom bar of
// five tabs, and the five pages above it, of which at most one is shown. It owns the rules
// for switching pages and for drawing the tab states; the pages' contents and their
// lock/notice rules belong to the pages and their data.
//
// Built on a Game, it makes its widgets under game.uiRoot() and subscribes to the game
// controller (start of game, layout) and the rules' events (redraws, currency changes,
// unlock bursts), and gives the game controller the counters pickups fly to (ui_wiring.cpp);
// its subscriptions end with it. Registers itself as UiCtr::ins. The game must outlive it.
//
// The pages are built under the page area: a widget as wide as the canvas whose bottom edge
// is the top of the bottom bar. A page's `_box` covers that area; its bar (`_boxBarOrigin`)
// stands on the area's bottom edge, and SetHeight grows it upwards.
class UiCtr {
 public:
  class UiCommons {
   public:
    void Ini();
    // Refreshes the daily-gift button.
    void SetUi();

    GroupPageUis::Commons _common;
  };

  class UiTops {
   public:
    // The currency counters; the label is the second child of each box.
    class ResourceBars {
     public:
      // The label's "show" pop animation.
      class Animator {
       public:
        void SetTrigger(const std::string& name);
        lanehold::Engine* _engine = nullptr;
        lanehold::Widget* _target = nullptr;
      };

      void Ini();
      void SetUiTextGold();
      void SetUiTextCoin();
      void SetUiTextGem();
      // The labels that flying gold and gems travel to.
      const lanehold::Widget* GetPosBoxGold() const { return _txGold; }
      const lanehold::Widget* GetPosBoxGem() const { return _txGem; }
      const lanehold::Widget* GetPosBoxCoin() const { return _txCoin; }
      // Above popups (5500) or in the top bar's own band (100).
      void SetShowInPopup(bool isShow);
      void SetShowBoxCoin(bool isShow);

      lanehold::Widget* _box = nullptr;
      lanehold::Widget* _boxCoin = nullptr;
      lanehold::Widget* _boxGold = nullptr;
      lanehold::Widget* _boxGem = nullptr;
      lanehold::Widget* _txCoin = nullptr;
      lanehold::Widget* _txGold = nullptr;
      lanehold::Widget* _txGem = nullptr;
      Animator _animCoin;
      Animator _animGold;
      Animator _animGem;
    };

    // The stage text and the wave strip.
    class BoxStageBars {
     public:
      void Ini();
      void SetShow(bool isShow);
      // Stage text from "tx2", then the wave strip.
      void SetUi();
      void SetUiWave();
      // Bound to the strip's boss button; it does nothing.
      void BtGoToBoss() {}

      lanehold::Widget* _box = nullptr;
      lanehold::Widget* _txStage = nullptr;
      lanehold::Widget* _boxWave = nullptr;
      lanehold::Widget* _valueBar = nullptr;
      std::array<lanehold::Widget*, 5> _dotPoint{};
      lanehold::Widget* _btGoToBoss = nullptr;
      // Bar width by wave index, and its height.
      static constexpr std::array<float, 5> _x{0.0f, 75.28f, 150.2f, 226.08f, 299.57f};
      static constexpr float _y = 7;
    };

    void Ini();
    // The top bar's vertical place, measured from the canvas top (negative: downwards).
    void SetPosY(float y);
    // The hidden trigger of the log viewer: shown from the 3rd to the 9th press.
    void BtHidenShowDebug();
    bool IsLogViewerShown() const;

    ResourceBars& ResourceBars_() { return _resourceBars; }
    BoxStageBars& BoxStageBars_() { return _boxStageBars; }

    lanehold::Widget* _btHiden = nullptr;
    lanehold::Widget* _box = nullptr;
    lanehold::Widget* _btSetting = nullptr;
    // The small log panel the hidden trigger shows.
    lanehold::Widget* _boxLogViewer = nullptr;
    ResourceBars _resourceBars;
    BoxStageBars _boxStageBars;
    int _nCountShowDebug = 0;
    // The anchored vertical position last set.
    float _posY = 0;
  };

  class UiBottoms {
   public:
    class PageManagers {
     public:
      // The page-change effect: a quick fade and slide restarted on every page change.
      class FxLoadPages {
       public:
        void Play();
        lanehold::Engine* _engine = nullptr;
        lanehold::Widget* _box = nullptr;
      };
      // The notice bubble above the bottom bar. It hides itself by its own animation.
      class BoxNotis {
       public:
        // "tx21" with the threshold's stage and level.
        void Show(const UnlockConditions_0* uC);
        void Show(const std::string& str);
        lanehold::Engine* _engine = nullptr;
        lanehold::Widget* _box = nullptr;
        lanehold::Widget* _txContent = nullptr;
      };

      PageManagers(lanehold::Game& game, lanehold::Widget& parent);
      ~PageManagers();
      PageManagers(const PageManagers&) = delete;
      PageManagers& operator=(const PageManagers&) = delete;

      void Ini(UiBottoms* uiButton);
      // Store, Army, Battle, Prestige, Lab in that order.
      void SetUi();
      // Opens the page of `type` when it is unlocked; a locked page answers with its notice.
      // True when the page was opened.
      bool CheckSetChangePage(TabType type);
      void SetOffAllPage();
      // The page UI of a tab; null for None.
      GroupPageUis::PageOrigin* GetPage(TabType type);

      GroupPageUis::StorePages& StorePage_() { return *_storePage; }
      GroupPageUis::ArmyPages& ArmyPage_() { return *_armyPage; }
      GroupPageUis::BattlePages& BattlePage_() { return *_battlePage; }
      GroupPageUis::PrestigePages& PrestigePage_() { return *_prestigePage; }
      GroupPageUis::LabPages& LabPage_() { return *_labPage; }
      BoxNotis& BoxNoti_() { return _boxNoti; }
      FxLoadPages& FxLoadPage_() { return _fxLoadPage; }

      FxLoadPages _fxLoadPage;
      BoxNotis _boxNoti;
      std::unique_ptr<GroupPageUis::StorePages> _storePage;
      std::unique_ptr<GroupPageUis::ArmyPages> _armyPage;
      std::unique_ptr<GroupPageUis::BattlePages> _battlePage;
      std::unique_ptr<GroupPageUis::PrestigePages> _prestigePage;
      std::unique_ptr<GroupPageUis::LabPages> _labPage;
      UiBottoms* _uiButton = nullptr;
    };

    class TabManagers {
     public:
      // One tab button: icon group (icon, caption, red dot) while its page is open, the lock
      // picture while it is locked.
      class ButtonUi {
       public:
        void Ini(lanehold::Widget* box, GroupPageDatas::PageOrigin* pageData);
        void SetUiUnlock();
        void SetSelect(bool isSelect);
        void SetShowRedNoti(bool isShow);
        lanehold::Widget* GetPosBt() const { return _box; }
        bool IsSelected() const { return selected_; }

        lanehold::Widget* _box = nullptr;
        lanehold::Widget* _boxIcon = nullptr;
        lanehold::Widget* _icon = nullptr;
        lanehold::Widget* _boxName = nullptr;
        lanehold::Widget* _redNoti = nullptr;
        lanehold::Widget* _boxLocked = nullptr;
        float _sizeBoxTempW = 0;
        lanehold::Vector2 _sizeBoxTemp;
        lanehold::Vector3 _posTemp;
        float _posTempY = 0;
        GroupPageDatas::PageOrigin* _pageData = nullptr;

       private:
        bool selected_ = false;
      };

      void Ini(UiBottoms* uiButton);
      // A tab press (also the battle start with BattleTab): connectivity check, page change,
      // selection, sound.
      void BtSetChangeTab(TabType tabType);
      // Redraws the lock state of all five tabs.
      void BtTabSetUiUnlocks();
      void SetSelectBtTab();
      // Tab button i (Store 0 ... Lab 4); null outside.
      ButtonUi* GetBtTab(int i);

      TabType TabType_() const { return _tabType; }
      void TabType_(TabType type) { _tabType = type; }
      std::vector<ButtonUi>& BtTabs_() { return _btTabs; }

      lanehold::Widget* _box = nullptr;
      lanehold::Widget* _obSelect = nullptr;
      lanehold::Widget* _boxGroup = nullptr;
      TabType _tabType = TabType::None;
      int _idTab = -1;
      lanehold::Vector3 _posObSelect;
      UiBottoms* _uiButton = nullptr;
      std::vector<ButtonUi> _btTabs;
    };

    UiBottoms(lanehold::Game& game, lanehold::Widget& pageParent);

    // The page manager first, the tab manager second.
    void Ini();
    void SetUi();

    PageManagers& PageManager_() { return _pageManager; }
    TabManagers& TabManager_() { return _tabManager; }

    lanehold::Widget* _box = nullptr;
    PageManagers _pageManager;
    TabManagers _tabManager;
  };

  explicit UiCtr(lanehold::Game& game);
  ~UiCtr();
  UiCtr(const UiCtr&) = delete;
  UiCtr& operator=(const UiCtr&) = delete;

  static UiCtr* ins;

  // The start of the game: the shared widgets, the top bar, then the bottom (pages, tabs).
  static void Ini();
  // Redraws the shared widgets and every page.
  static void SetUi();
  static UiCommons& UiCommon_() { return *Registered(ins, "UiCtr")._uiCommon; }
  static UiTops& UiTop_() { return *Registered(ins, "UiCtr")._uiTop; }
  static UiBottoms& UiBottom_() { return *Registered(ins, "UiCtr")._uiBottom; }

  // Esc with no popup open: the shell has nothing to back out of.
  // The area the pages stand in, above the bottom bar: what the page scrolling moves.
  lanehold::Widget& PagesArea() { return *pagesArea_; }
  bool BackOut() { return false; }

  // The page layout of the game start (top bar place, page heights).
  void ApplyLayout(float topBarPosY, float storeHeight, float armyHeight, float battleHeight,
                   float prestigeHeight, float labHeight);

  // Lays the shell out on the canvas again (done by itself when the canvas size changes).
  void Relayout();

  lanehold::Game& game() { return game_; }

  std::unique_ptr<UiCommons> _uiCommon;
  std::unique_ptr<UiTops> _uiTop;
  std::unique_ptr<UiBottoms> _uiBottom;

 private:
  void Build();
  // Subscribes the shell to what the game and the rules tell it (ui_wiring.cpp); the
  // subscriptions end with the shell.
  void Wire();
  void OnRefresh(lanehold::UiRefresh what, int arg);
  void PlayUnlockBurst(int tab);

  lanehold::Game& game_;
  // The shell's own root under game.uiRoot(), as big as the canvas.
  std::unique_ptr<lanehold::Widget> root_;
  // The area above the bottom bar the pages hang in.
  lanehold::Widget* pagesArea_ = nullptr;
  lanehold::Vector2 laidOut_;
  std::vector<lanehold::Subscription> subscriptions_;
};

}  // namespace lanehold
