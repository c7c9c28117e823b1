/*
 * Builds the interface shell (top bar, five pages, tab bar, notice bubble and tab bursts) and
 * keeps it in step with the game data. The constructor publishes the object as ins and builds the
 * widget tree; Ini then finds children by index and binds clicks. A tab press goes from
 * TabManagers to PageManagers, which either swaps the page or raises a notice, and only a swap
 * moves the selection. OnRefresh passes refresh requests on to the widgets concerned. Values come
 * from DTCtr, and the code that reads them does nothing while DTCtr::ins is null.
 */
#include "ui/shell/ui_ctr.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>

#include "app/audio/audio_ctr.hpp"
#include "app/shell/g_ctr.hpp"
#include "app/shell/game.hpp"
#include "app/shell/localization_ctr.hpp"
#include "online/p_check_connection_ctr.hpp"
#include "progression/army/army_pages.hpp"
#include "progression/battle_page/battle_pages.hpp"
#include "progression/config/unlock_conditions_0.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/lab/lab_pages.hpp"
#include "progression/prestige/prestige_pages.hpp"
#include "progression/progression_events.hpp"
#include "progression/store/store_pages.hpp"
#include "ui/pages/army_pages.hpp"
#include "ui/pages/battle_pages.hpp"
#include "ui/pages/lab_pages.hpp"
#include "ui/pages/page_kit.hpp"
#include "ui/pages/prestige_pages.hpp"
#include "ui/pages/store_pages.hpp"
#include "ui/style/icon_painter.hpp"
#include "ui/style/ui_style.hpp"
#include "util/f_script.hpp"
#include "util/game_string_tables.hpp"
#include "util/table_text_format.hpp"

namespace lanehold {

using lanehold::Color;
using lanehold::DrawList;
using lanehold::DrawRect;
using lanehold::TweenSpec;
using lanehold::Vector2;
using lanehold::Vector3;
using lanehold::Widget;

// Set by the constructor and cleared by the destructor if it still points at that object. The
// static Ini and SetUi return early while it is null.
UiCtr* UiCtr::ins = nullptr;

namespace {

constexpr float kTopBarHeight = 150;
constexpr float kBottomBarHeight = 180;
// The name and icon tables in Build are sized by this, while TabPageData and GetPage spell out the
// same five tabs in their switches, so a change here has to reach those too.
constexpr int kTabCount = 5;
// Where the selection marker sits under the selected tab's icon.
constexpr float kMarkerDrop = 78;
// How long the notice bubble stays before it fades.
constexpr float kNoticeHoldSeconds = 1.8f;

using GroupPageUis::Faded;

// Maps a tab index to its record inside the current game data: 2 gives BattlePage, the record of
// TabType 3. The pointer is borrowed, so holders must ask again once the records have been
// replaced, as BtTabSetUiUnlocks does.
GroupPageDatas::PageOrigin* TabPageData(int index) {
  if (DTCtr::ins == nullptr) return nullptr;
  ClientDatas::GameDatas& gd = DTCtr::GD();
  switch (index) {
    case 0:
      return &gd.StorePage;
    case 1:
      return &gd.ArmyPage;
    case 2:
      return &gd.BattlePage;
    case 3:
      return &gd.PrestigePage;
    case 4:
      return &gd.LabPage;
    default:
      return nullptr;
  }
}

// A short pop of a label: up to 1.25 and back, in real time.
void Pop(lanehold::Engine& engine, Widget& w) {
  // The scale is set and not multiplied, and the running tween is dropped first, so a quick series
  // of changes restarts the pop and cannot enlarge the label beyond its starting 1.25.
  engine.KillTweens(w.node());
  w.SetScale(1.25f);
  // OutBack overshoots its target, so the label dips slightly below full size before it settles at
  // 1.
  engine.StartTween(w.node(),
                    TweenSpec::Scale({1, 1}, 0.22f).SetEase(lanehold::Ease::OutBack).InRealTime());
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Shared widgets

namespace GroupPageUis {

void Commons::Ini() {
  _buttonDailyGift.Ini();
}

void Commons::SetUi() {
  _buttonDailyGift.SetUi();
}

void Commons::ButtonDailyGifts::SetUi() {
  if (DTCtr::ins == nullptr) return;
  const auto& gift = DTCtr::GD().Common.DailyGiftManager;
  SetShowRedNoti(gift.IsShowRedNoti);
  CheckSetUnLock(gift.IsUnlock);
}

// The argument is ignored: the dot follows IsShowRedNoti in the game data whatever the caller
// passes. To change the dot, change that flag first and then call this or SetUi.
void Commons::ButtonDailyGifts::SetShowRedNoti(bool) {
  if (DTCtr::ins == nullptr) return;
  ButtonOrigin::SetShowRedNoti(DTCtr::GD().Common.DailyGiftManager.IsShowRedNoti);
}

// Unlike the base version this leaves the lock picture alone. ButtonOrigin::Ini has hidden that
// picture, so a locked gift shows neither button nor lock.
void Commons::ButtonDailyGifts::CheckSetUnLock(bool isShow) {
  if (_bt != nullptr) _bt->SetActive(isShow);
}

void Commons::ButtonDailyGifts::BtClick() {
  popupRequested.Emit();
  if (DTCtr::ins != nullptr) {
    // A press is the visit that lowers the gift's notice.
    DTCtr::GD().Common.DailyGiftManager.IsShowRedNoti = false;
    // Redraws from the data, so the flag cleared just above also takes the dot off the button.
    SetUi();
  }
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
}

}  // namespace GroupPageUis

void UiCtr::UiCommons::Ini() {
  _common.Ini();
}

void UiCtr::UiCommons::SetUi() {
  _common.SetUi();
}

// ---------------------------------------------------------------------------------------
// Top bar

void UiCtr::UiTops::ResourceBars::Animator::SetTrigger(const std::string& name) {
  if (_engine == nullptr || _target == nullptr) return;
  // Show is the one trigger acted on; another name passes without effect.
  if (name == GameStringTables::strNameAnims["show"]) Pop(*_engine, *_target);
}

void UiCtr::UiTops::ResourceBars::Ini() {
  SetUiTextCoin();
  SetUiTextGold();
  SetUiTextGem();
  SetShowInPopup(false);
  SetShowBoxCoin(false);
}

void UiCtr::UiTops::ResourceBars::SetUiTextGold() {
  // The return comes before the trigger, so without data the label neither pops nor loses the "0"
  // that Build gave it. The coin and gem setters keep the same order.
  if (_txGold == nullptr || DTCtr::ins == nullptr) return;
  _animGold.SetTrigger(GameStringTables::strNameAnims["show"]);
  _txGold->text = FScript::FormatNumber(DTCtr::GD().Gold.GetValueGold(), 3, -1);
}

void UiCtr::UiTops::ResourceBars::SetUiTextCoin() {
  if (_txCoin == nullptr || DTCtr::ins == nullptr) return;
  _animCoin.SetTrigger(GameStringTables::strNameAnims["show"]);
  _txCoin->text = FScript::FormatNumber(DTCtr::GD().Coin.GetValueCoin(), 3, -1);
}

void UiCtr::UiTops::ResourceBars::SetUiTextGem() {
  if (_txGem == nullptr || DTCtr::ins == nullptr) return;
  _animGem.SetTrigger(GameStringTables::strNameAnims["show"]);
  _txGem->text = FScript::FormatNumber(DTCtr::GD().Gem.GetValueGem(), 3, -1);
}

// Popups get no counters of their own from this: the same bar changes its draw order and keeps its
// place and its values.
void UiCtr::UiTops::ResourceBars::SetShowInPopup(bool isShow) {
  if (_box != nullptr)
    _box->SetOrder(isShow ? UiStyle::kOrderTopBarInPopup : UiStyle::kOrderTopBar);
}

void UiCtr::UiTops::ResourceBars::SetShowBoxCoin(bool isShow) {
  if (_boxCoin != nullptr) _boxCoin->SetActive(isShow);
}

void UiCtr::UiTops::BoxStageBars::Ini() {
  if (_btGoToBoss != nullptr) _btGoToBoss->onClick = [this] { BtGoToBoss(); };
}

void UiCtr::UiTops::BoxStageBars::SetShow(bool isShow) {
  if (_box != nullptr) _box->SetActive(isShow);
}

void UiCtr::UiTops::BoxStageBars::SetUi() {
  if (_txStage == nullptr || DTCtr::ins == nullptr) return;
  const auto& stage = DTCtr::GD().BattlePage.StageManager;
  // Stage and level are stored from zero and shown from one, so StageCurrent 0 with LevelCurrent 4
  // reads "Stage 1-5" in the fallback text.
  _txStage->text = FormatTableText(GroupPageUis::Localized("tx2", "Stage {0}-{1}"), "",
                                   stage.StageCurrent + 1, stage.LevelCurrent + 1);
  SetUiWave();
}

void UiCtr::UiTops::BoxStageBars::SetUiWave() {
  if (_valueBar == nullptr || DTCtr::ins == nullptr) return;
  // A wave index outside the strip (a corrupt save) is drawn at the nearest end.
  const int w =
      std::clamp(DTCtr::GD().BattlePage.StageManager.GetWave(), 0, static_cast<int>(_x.size()) - 1);
  // Widgets are placed by their centre, so the left edge has to be worked out to make the fill
  // grow rightwards. On the strip's width of 300 left is -150; a fill 120 wide is then centred at
  // -90 and spans -150 to -30.
  const float left = _boxWave != nullptr ? -_boxWave->size.x / 2 : 0;
  // _x serves both as the fill's width at a wave and, in Build, as that wave's dot offset from the
  // left end. The fill therefore ends at the centre of the last lit dot.
  _valueBar->size = {_x[static_cast<size_t>(w)], _y};
  _valueBar->SetPosition({left + _valueBar->size.x / 2, 0});
  // Dots light cumulatively: at wave index 2 dots 0, 1 and 2 are lit and the later ones are
  // hidden, which leaves the dim marks of the track visible there.
  for (int k = 0; k < static_cast<int>(_dotPoint.size()); ++k) {
    if (_dotPoint[static_cast<size_t>(k)] != nullptr) {
      _dotPoint[static_cast<size_t>(k)]->SetActive(k <= w);
    }
  }
}

void UiCtr::UiTops::Ini() {
  if (_btSetting != nullptr) {
    // GCtr::ins is looked up at the press and not when the click is bound, so the button can be
    // bound before a GCtr exists.
    _btSetting->onClick = [] {
      if (GCtr::ins != nullptr) GCtr::ins->BtShowSetting();
    };
  }
  if (_btHiden != nullptr) _btHiden->onClick = [this] { BtHidenShowDebug(); };
  _resourceBars.Ini();
  _boxStageBars.Ini();
  // The strip has no battle to describe yet; the BattleStart refresh shows it and fills it in.
  _boxStageBars.SetShow(false);
}

void UiCtr::UiTops::SetPosY(float y) {
  // Stored before the early return, because Relayout passes _posY back in to anchor the bar again
  // when the canvas changes height.
  _posY = y;
  if (_box == nullptr || _box->parent() == nullptr) return;
  // Anchored at the canvas top: the bar's centre lies -y below the top edge.
  const float top = -_box->parent()->size.y / 2;
  // y is negative for a bar below the top edge. Under a parent 1920 high with y at -75, the top
  // edge is -960 and the bar's centre lands at -885.
  _box->SetPosition({_box->Position().x, top - y});
}

void UiCtr::UiTops::BtHidenShowDebug() {
  // The log panel is visible while the count is 3 to 9 and hidden outside that range. Nothing in
  // this method winds the count back, so further presses past 9 keep it hidden.
  ++_nCountShowDebug;
  if (_boxLogViewer != nullptr) {
    _boxLogViewer->SetActive(_nCountShowDebug >= 3 && _nCountShowDebug <= 9);
  }
}

bool UiCtr::UiTops::IsLogViewerShown() const {
  return _boxLogViewer != nullptr && _boxLogViewer->activeSelf();
}

// ---------------------------------------------------------------------------------------
// Pages and notices

void UiCtr::UiBottoms::PageManagers::FxLoadPages::Play() {
  if (_box == nullptr) return;
  // The fade itself is in the handler that Build subscribes to the box's enabled signal, so
  // restarting the box is all that is needed here.
  _box->Restart();
}

void UiCtr::UiBottoms::PageManagers::BoxNotis::Show(const UnlockConditions_0* uC) {
  if (uC == nullptr) {
    // A page without a threshold never opens by progress; it still answers the press.
    Show(std::string("Locked"));
    return;
  }
  // The thresholds are printed as they are stored, without the + 1 that the stage bar adds to its
  // numbers.
  Show(FormatTableText(GroupPageUis::Localized("tx21", "Pass stage {0}-{1} to unlock"), "",
                       uC->Stage, uC->Level));
}

void UiCtr::UiBottoms::PageManagers::BoxNotis::Show(const std::string& str) {
  // The text goes in before the bubble restarts, so it opens with the new message. The enabled
  // handler drops the old tweens, which gives a second notice its full time on screen.
  if (_txContent != nullptr) _txContent->text = str;
  if (_box != nullptr) _box->Restart();
}

UiCtr::UiBottoms::PageManagers::PageManagers(lanehold::Game& game, Widget& parent) {
  _storePage = std::make_unique<GroupPageUis::StorePages>(game, parent);
  _armyPage = std::make_unique<GroupPageUis::ArmyPages>(game, parent);
  _battlePage = std::make_unique<GroupPageUis::BattlePages>(game, parent);
  _prestigePage = std::make_unique<GroupPageUis::PrestigePages>(game, parent);
  _labPage = std::make_unique<GroupPageUis::LabPages>(game, parent);
  // Nothing is shown before the game starts on its first page.
  for (GroupPageUis::PageOrigin* page :
       {static_cast<GroupPageUis::PageOrigin*>(_storePage.get()),
        static_cast<GroupPageUis::PageOrigin*>(_armyPage.get()),
        static_cast<GroupPageUis::PageOrigin*>(_battlePage.get()),
        static_cast<GroupPageUis::PageOrigin*>(_prestigePage.get()),
        static_cast<GroupPageUis::PageOrigin*>(_labPage.get())}) {
    // _isShow starts out false, so hiding the box alone already leaves the page consistent,
    // without a call to SetShow. A page that has made no box is skipped.
    if (page->_box != nullptr) page->_box->SetActive(false);
  }
}

// Defined here, where the five page types held by unique_ptr are complete.
UiCtr::UiBottoms::PageManagers::~PageManagers() = default;

void UiCtr::UiBottoms::PageManagers::Ini(UiBottoms* uiButton) {
  _uiButton = uiButton;
  // Child 1 is the text, which Build adds after the background. Reordering the bubble's children
  // there would send the message to the wrong widget.
  if (_boxNoti._box != nullptr) _boxNoti._txContent = _boxNoti._box->Child(1);
  _storePage->Ini();
  _armyPage->Ini();
  _battlePage->Ini();
  _prestigePage->Ini();
  _labPage->Ini();
}

void UiCtr::UiBottoms::PageManagers::SetUi() {
  _storePage->SetUi();
  _armyPage->SetUi();
  _battlePage->SetUi();
  _prestigePage->SetUi();
  _labPage->SetUi();
}

// The page stays owned by the manager. None and values beyond the five tabs give null, which
// CheckSetChangePage reports as a refusal and OnRefresh skips.
GroupPageUis::PageOrigin* UiCtr::UiBottoms::PageManagers::GetPage(TabType type) {
  switch (type) {
    case TabType::StoreTab:
      return _storePage.get();
    case TabType::ArmyTab:
      return _armyPage.get();
    case TabType::BattleTab:
      return _battlePage.get();
    case TabType::PrestigeTab:
      return _prestigePage.get();
    case TabType::LabTab:
      return _labPage.get();
    default:
      return nullptr;
  }
}

// Hiding all five means that nobody has to know which page was open. The flash starts here too, so
// it accompanies a page change but not a refused press.
void UiCtr::UiBottoms::PageManagers::SetOffAllPage() {
  _storePage->SetShow(false);
  _armyPage->SetShow(false);
  _battlePage->SetShow(false);
  _prestigePage->SetShow(false);
  _labPage->SetShow(false);
  _fxLoadPage.Play();
}

// Returns true only when the page was shown. The lock is checked before anything is hidden, so a
// refused press leaves the current page standing and at most raises a notice. The page already
// open gets no special case: pressing its tab hides it and shows it again, which in
// PageOrigin::SetShow also means a redraw and a scroll to the top.
bool UiCtr::UiBottoms::PageManagers::CheckSetChangePage(TabType type) {
  GroupPageUis::PageOrigin* page = GetPage(type);
  if (page == nullptr) return false;
  if (!page->GetIsUnlock()) {
    // The army's rule is a lost battle and not a stage threshold, so its notice cannot be built
    // from unlock conditions as the others are.
    if (type == TabType::ArmyTab) {
      _boxNoti.Show(
          GroupPageUis::Localized("tx188", "The Army opens after your first lost battle."));
    } else {
      _boxNoti.Show(page->GetUnlockConditions());
    }
    return false;
  }
  SetOffAllPage();
  page->SetShow(true);
  // The new page fades in quickly over the change effect.
  if (page->_box != nullptr && _fxLoadPage._engine != nullptr) {
    lanehold::Engine& engine = *_fxLoadPage._engine;
    // A second change within 0.18 s would otherwise find the previous fade still running on this
    // box and have two tweens driving one alpha.
    engine.KillTweens(page->_box->node());
    page->_box->node().alpha = 0.2f;
    engine.StartTween(page->_box->node(), TweenSpec::Fade(1, 0.18f).InRealTime());
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Tabs

void UiCtr::UiBottoms::TabManagers::ButtonUi::Ini(Widget* box,
                                                  GroupPageDatas::PageOrigin* pageData) {
  _box = box;
  _pageData = pageData;
  // Children are found by position, in the order Build adds them: BoxIcon and Locked under the
  // tab, then Icon, Name and RedNoti under BoxIcon.
  _boxIcon = box->Child(0);
  _boxLocked = box->Child(1);
  _icon = _boxIcon != nullptr ? _boxIcon->Child(0) : nullptr;
  _boxName = _boxIcon != nullptr ? _boxIcon->Child(1) : nullptr;
  _redNoti = _boxIcon != nullptr ? _boxIcon->Child(2) : nullptr;
  // The resting width is kept apart from _sizeBoxTemp, whose x SetSelect overwrites. Selecting a
  // tab repeatedly therefore does not add the extra width twice.
  _sizeBoxTempW = box->size.x;
  _sizeBoxTemp = box->size;
  if (_icon != nullptr) _posTemp = _icon->node().localPosition;
  SetShowRedNoti(false);
  SetUiUnlock();
}

void UiCtr::UiBottoms::TabManagers::ButtonUi::SetUiUnlock() {
  // A tab without a record counts as locked, which is the case when TabPageData had no game data
  // to point into.
  const bool open = _pageData != nullptr && _pageData->IsUnlock;
  if (_boxIcon != nullptr) _boxIcon->SetActive(open);
  if (_boxLocked != nullptr) _boxLocked->SetActive(!open);
}

void UiCtr::UiBottoms::TabManagers::ButtonUi::SetSelect(bool isSelect) {
  selected_ = isSelect;
  if (_box == nullptr) return;
  _box->SetOrder(isSelect ? UiStyle::kOrderBottomBar + 3 : UiStyle::kOrderBottomBar + 1);
  // On a canvas 1080 wide a resting tab is 216 and a selected one 276, reaching 30 into the
  // neighbour on either side. That overlap is why the selected tab is drawn two orders above the
  // others.
  _sizeBoxTemp.x = isSelect ? _sizeBoxTempW + 60 : _sizeBoxTempW;
  _box->size = _sizeBoxTemp;
  _box->fill = isSelect ? UiStyle::kPanelLight : Color{0, 0, 0, 0};
  const float scale = isSelect ? 1.2f : 1.0f;
  if (_icon != nullptr) {
    // Up is negative on the canvas.
    const float lift = isSelect ? _posTempY + 30 : _posTempY;
    // Reckoned from the resting position taken in Ini, so repeated calls do not climb. If
    // _posTempY is 0, Build's icon at y -18 goes to -48 when selected and back to -18 afterwards.
    _icon->node().localPosition = {_posTemp.x, _posTemp.y - lift, _posTemp.z};
    _icon->SetScale(scale);
  }
  if (_boxName != nullptr) _boxName->SetScale(scale);
}

void UiCtr::UiBottoms::TabManagers::ButtonUi::SetShowRedNoti(bool isShow) {
  if (_redNoti != nullptr) _redNoti->SetActive(isShow);
}

void UiCtr::UiBottoms::TabManagers::Ini(UiBottoms* uiButton) {
  _uiButton = uiButton;
  if (_box == nullptr) return;
  // Child 0 is the edge line; the marker and the group of tabs follow it. The marker must be
  // picked up here, as SetSelectBtTab later moves it under a tab.
  _obSelect = _box->Child(1);
  _boxGroup = _box->Child(2);
  if (_obSelect != nullptr) _posObSelect = _obSelect->node().localPosition;
  _btTabs.clear();
  _btTabs.resize(kTabCount);
  for (int i = 0; i < kTabCount; ++i) {
    Widget* bt = _boxGroup != nullptr ? _boxGroup->Child(i) : nullptr;
    // A missing widget leaves a default entry at its index, so the remaining tabs still line up
    // with their TabType.
    if (bt == nullptr) continue;
    _btTabs[static_cast<size_t>(i)].Ini(bt, TabPageData(i));
    const TabType type = static_cast<TabType>(i + 1);
    bt->raycastTarget = true;
    bt->onClick = [this, type] { BtSetChangeTab(type); };
  }
}

// Real presses, GameView::PressTab and the BattleStart refresh all come through here, so they face
// the same connection and lock checks. There is no return value; a caller that needs the outcome
// compares _tabType.
void UiCtr::UiBottoms::TabManagers::BtSetChangeTab(TabType tabType) {
  // Without a network the first press only raises the connectivity popup.
  if (PCheckConnectionCtr::Show()) return;
  // The page decides first. If it refuses, _tabType, the marker and the highlighted tab stay as
  // they were and the button sound below is not played.
  if (_uiButton == nullptr || !_uiButton->_pageManager.CheckSetChangePage(tabType)) return;
  _tabType = tabType;
  SetSelectBtTab();
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
}

void UiCtr::UiBottoms::TabManagers::BtTabSetUiUnlocks() {
  for (size_t i = 0; i < _btTabs.size(); ++i) {
    // The records may have been replaced since the tabs were built (a load, a reset).
    _btTabs[i]._pageData = TabPageData(static_cast<int>(i));
    _btTabs[i].SetUiUnlock();
  }
}

void UiCtr::UiBottoms::TabManagers::SetSelectBtTab() {
  if (_box == nullptr) return;
  _box->SetActive(true);
  const int type = static_cast<int>(_tabType);
  // None hides the whole bar and forgets the chosen tab. With _idTab at -1, a later value outside
  // the five tabs has nothing to fall back on and returns early.
  if (_tabType == TabType::None) {
    _box->SetActive(false);
    _idTab = -1;
    return;
  }
  // Turns the type into an index, LabTab 5 into 4. A value outside the range keeps the tab chosen
  // last.
  if (type >= 1 && type <= kTabCount) {
    _idTab = type - 1;
  } else if (_idTab == -1) {
    return;
  }
  // _btTabs is empty until Ini has filled it, so a selection made earlier stops here before the
  // vector is indexed.
  if (_idTab >= static_cast<int>(_btTabs.size())) return;
  for (ButtonUi& bt : _btTabs) bt.SetSelect(false);
  ButtonUi& selected = _btTabs[static_cast<size_t>(_idTab)];
  if (_obSelect != nullptr && selected._box != nullptr) {
    // The marker glides from where it was to its place under the selected tab.
    const Vector2 from = _obSelect->CanvasCentre();
    const float z = _obSelect->node().localPosition.z;
    // The marker's canvas centre had to be read before this call, because its local position
    // counts from the new tab afterwards.
    _obSelect->SetParent(selected._box);
    _obSelect->SetScale(1);
    _posObSelect = {0, kMarkerDrop, z};
    const Vector2 target = selected._box->CanvasCentre();
    lanehold::Engine& engine = _obSelect->node().GetEngine();
    engine.KillTweens(_obSelect->node());
    // Puts the marker back where it stood, now in the new tab's coordinates. A marker at canvas x
    // 108 moving under a tab centred at 540 starts at -432 and glides to 0; without this line the
    // glide would start from a leftover offset.
    _obSelect->node().localPosition = {from.x - target.x, from.y - target.y, z};
    engine.StartTween(_obSelect->node(), TweenSpec::Move(_posObSelect, 0.16f).InRealTime());
  }
  // Selecting widens the tab around its centre without moving it, so the marker's target worked
  // out above still holds.
  selected.SetSelect(true);
}

// The pointer leads into the _btTabs vector, so it must not be kept across another Ini, which
// clears and refills that vector. An index out of range gives null.
UiCtr::UiBottoms::TabManagers::ButtonUi* UiCtr::UiBottoms::TabManagers::GetBtTab(int i) {
  if (i < 0 || i >= static_cast<int>(_btTabs.size())) return nullptr;
  return &_btTabs[static_cast<size_t>(i)];
}

UiCtr::UiBottoms::UiBottoms(lanehold::Game& game, Widget& pageParent)
    : _pageManager(game, pageParent) {}

void UiCtr::UiBottoms::Ini() {
  _pageManager.Ini(this);
  _tabManager.Ini(this);
}

void UiCtr::UiBottoms::SetUi() {
  // Redraws the pages only; the tabs' locks are brought up to date by BtTabSetUiUnlocks.
  _pageManager.SetUi();
}

// ---------------------------------------------------------------------------------------
// The controller

UiCtr::UiCtr(lanehold::Game& game) : game_(game) {
  // ins is visible while Build and Wire are still running, but the members behind it fill in only
  // as Build proceeds. Code reached from there must not expect a finished shell.
  ins = this;
  Build();
  Wire();
}

UiCtr::~UiCtr() {
  // Subscriptions end first, so no signal arrives while the widgets below are being taken apart.
  subscriptions_.clear();
  // The counter targets are taken back while the top bar still exists, so that GCtr is not left
  // with a pointer to a destroyed widget.
  if (GCtr::ins != nullptr) {
    for (auto counter :
         {GCtr::PickupCounter::Gold, GCtr::PickupCounter::Gem, GCtr::PickupCounter::Coin}) {
      GCtr::ins->SetCounterTarget(counter, nullptr);
    }
  }
  // The pages go before the shell's widgets they hang under.
  _uiBottom.reset();
  _uiTop.reset();
  _uiCommon.reset();
  root_.reset();
  // A newer shell may have put itself in ins already, and its pointer must survive the end of this
  // one.
  if (ins == this) ins = nullptr;
}

void UiCtr::Ini() {
  if (ins == nullptr) return;
  ins->_uiCommon->Ini();
  ins->_uiTop->Ini();
  ins->_uiBottom->Ini();
}

void UiCtr::SetUi() {
  if (ins == nullptr) return;
  // The top bar is left out: its counters have setters of their own, and the stage strip is
  // redrawn by the StageBar and BattleStart refreshes.
  ins->_uiCommon->SetUi();
  ins->_uiBottom->SetUi();
}

// PageOrigin::SetHeight keeps the lower edge of a page's bar in place, so the five heights decide
// how far up the pages reach. The top bar's offset is remembered and survives a resize.
void UiCtr::ApplyLayout(float topBarPosY, float storeHeight, float armyHeight, float battleHeight,
                        float prestigeHeight, float labHeight) {
  _uiTop->SetPosY(topBarPosY);
  UiBottoms::PageManagers& pm = _uiBottom->_pageManager;
  pm._storePage->SetHeight(storeHeight);
  pm._armyPage->SetHeight(armyHeight);
  pm._battlePage->SetHeight(battleHeight);
  pm._prestigePage->SetHeight(prestigeHeight);
  pm._labPage->SetHeight(labHeight);
}

// Coordinates count from the canvas centre with y growing downwards, so the top edge is -h / 2 and
// the bottom edge h / 2. Build calls this once at its end, and the update it registers calls it
// again when the canvas size differs.
void UiCtr::Relayout() {
  const Vector2 canvas = game_.uiRoot().size;
  root_->size = canvas;
  const float w = canvas.x;
  const float h = canvas.y;
  _uiTop->_box->size.x = w;
  // Passing the stored offset back in looks pointless but anchors the bar to the top edge of the
  // resized canvas.
  _uiTop->SetPosY(_uiTop->_posY);
  if (_uiTop->_btHiden != nullptr) _uiTop->_btHiden->SetPosition({-w / 2 + 80, -h / 2 + 55});
  if (_uiTop->_boxLogViewer != nullptr) _uiTop->_boxLogViewer->SetPosition({0, -h / 2 + 520});

  UiBottoms& bottom = *_uiBottom;
  bottom._box->size = canvas;
  UiBottoms::TabManagers& tabs = bottom._tabManager;
  tabs._box->size.x = w;
  // Half the bar's height above the bottom edge: with h at 1920 the centre is 960 - 90 = 870, and
  // the bar covers 780 to 960.
  tabs._box->SetPosition({0, h / 2 - kBottomBarHeight / 2});
  pagesArea_->size = {w, h - kBottomBarHeight};
  // Moving the centre up by half the tab bar makes the area end where that bar begins. With h at
  // 1920 it is 1740 high, centred at -90, and spans -960 to 780.
  pagesArea_->SetPosition({0, -kBottomBarHeight / 2});
  if (bottom._pageManager._fxLoadPage._box != nullptr) {
    bottom._pageManager._fxLoadPage._box->size = pagesArea_->size;
    bottom._pageManager._fxLoadPage._box->SetPosition(pagesArea_->Position());
  }
  if (bottom._pageManager._boxNoti._box != nullptr) {
    bottom._pageManager._boxNoti._box->SetPosition({0, h / 2 - kBottomBarHeight - 110});
  }
  // The pages hang under pagesArea_, so they are anchored again only after it has its new size.
  bottom._pageManager._storePage->Reanchor();
  bottom._pageManager._armyPage->Reanchor();
  bottom._pageManager._prestigePage->Reanchor();
  bottom._pageManager._labPage->Reanchor();
  // Recorded last, so the update registered in Build stays quiet until the size changes again.
  laidOut_ = canvas;
}

// Creates the widget tree but assigns no onClick; the Ini methods do that. They look children up
// by index, so adding a widget between existing siblings changes what they find. New children
// belong at the end, as with the tab bursts.
void UiCtr::Build() {
  lanehold::Engine& engine = game_.engine();
  const Vector2 canvas = game_.uiRoot().size;
  root_ = std::make_unique<Widget>(engine, "UiCtr", &game_.uiRoot());
  root_->size = canvas;

  // --- Top bar ---
  _uiCommon = std::make_unique<UiCommons>();
  _uiTop = std::make_unique<UiTops>();
  UiTops& top = *_uiTop;
  // A starting value that ApplyLayout can replace through SetPosY.
  top._posY = GCtr::kLoadUiLayouts[1].topBarPosY;
  top._box = &root_->Add("TopBar", {}, {canvas.x, kTopBarHeight});
  top._box->SetOrder(UiStyle::kOrderTopBar);

  UiTops::ResourceBars& bars = top._resourceBars;
  bars._box = &top._box->Add("UiTops::ResourceBars", {0, -38}, {canvas.x, 80});
  // Gives back the box and its label: the box is what gets shown or hidden as a unit, while the
  // label is what the text setters rewrite and the animators scale.
  auto makeCounter = [&](const char* name, float x, IconId icon, Color color) {
    Widget& box = bars._box->Add(name, {x, 0}, {290, 72});
    box.fill = UiStyle::kPanel;
    box.cornerRadius = 36;
    Widget& iconW = box.Add("Icon", {-110, 0}, {64, 64});
    SetIcon(iconW, icon);
    Widget& label = box.Add("Text", {30, 0}, {200, 60});
    label.fontSize = UiStyle::kTextLarge;
    label.bold = true;
    label.textColor = color;
    label.textOutline = UiStyle::kTextOutline;
    label.text = "0";
    return std::pair<Widget*, Widget*>{&box, &label};
  };
  std::tie(bars._boxGold, bars._txGold) = makeCounter("Gold", -360, IconId::Gold, UiStyle::kText);
  std::tie(bars._boxGem, bars._txGem) = makeCounter("Gem", -50, IconId::Gem, UiStyle::kText);
  std::tie(bars._boxCoin, bars._txCoin) = makeCounter("Coin", 260, IconId::Coin, UiStyle::kText);
  bars._animGold = {&engine, bars._txGold};
  bars._animGem = {&engine, bars._txGem};
  bars._animCoin = {&engine, bars._txCoin};

  UiTops::BoxStageBars& stage = top._boxStageBars;
  stage._box = &top._box->Add("StageBar", {0, 58}, {440, 92});
  Widget& stageBg = stage._box->Add("Bg", {}, {440, 92});
  stageBg.fill = UiStyle::kBar;
  stageBg.cornerRadius = UiStyle::kCorner;
  stage._txStage = &stage._box->Add("Text", {0, -20}, {400, 44});
  stage._txStage->fontSize = UiStyle::kTextNormal;
  stage._txStage->bold = true;
  stage._txStage->textOutline = UiStyle::kTextOutline;
  stage._boxWave = &stage._box->Add("Wave", {-10, 24}, {300, 24});
  stage._boxWave->paint = [](DrawList& list, const DrawRect& r, float alpha) {
    // The track with a dim mark at every wave; the shown dots light up over it.
    const float cy = r.y + r.h / 2;
    list.Rect({r.x, cy - 5, r.w, 10}, Faded(UiStyle::kPanelEdge, alpha), 5);
    // _x is measured on a strip 300 wide, the width given to the Wave box. Scaling by r.w / 300
    // keeps the marks in place when the strip is drawn at another size: an x of 150 lands in the
    // middle.
    for (float x : UiTops::BoxStageBars::_x) {
      list.Circle({r.x + x * r.w / 300, cy}, 9, Faded(UiStyle::kLock, alpha));
    }
  };
  stage._valueBar = &stage._boxWave->Add("Value", {}, {0, UiTops::BoxStageBars::_y});
  stage._valueBar->fill = UiStyle::kGold;
  for (size_t k = 0; k < stage._dotPoint.size(); ++k) {
    // _x counts from the strip's left end but a child is placed from the centre, hence the -150,
    // half of the strip's 300.
    Widget& dot = stage._boxWave->Add("Dot" + std::to_string(k),
                                      {-150 + UiTops::BoxStageBars::_x[k], 0}, {22, 22});
    dot.paint = [](DrawList& list, const DrawRect& r, float alpha) {
      list.Circle({r.x + r.w / 2, r.y + r.h / 2}, r.w / 2, Faded(UiStyle::kGold, alpha));
      list.Ring({r.x + r.w / 2, r.y + r.h / 2}, r.w / 2, 3, Faded(UiStyle::kPanelEdge, alpha));
    };
    stage._dotPoint[k] = &dot;
  }
  stage._btGoToBoss = &stage._boxWave->Add("GoToBoss", {185, 0}, {48, 48});
  stage._btGoToBoss->raycastTarget = true;
  SetIcon(*stage._btGoToBoss, IconId::Star);

  top._btSetting = &top._box->Add("Setting", {canvas.x / 2 - 70, -38}, {96, 96});
  top._btSetting->raycastTarget = true;
  SetIcon(*top._btSetting, IconId::Settings);

  // The daily gift sits under the settings button, whatever page is open.
  GroupPageUis::Commons& common = _uiCommon->_common;
  common._box = &top._box->Add("Commons", {canvas.x / 2 - 70, 110}, {110, 110});
  GroupPageUis::ButtonOrigin& gift = common._buttonDailyGift;
  gift._box = &common._box->Add("DailyGift", {}, {110, 110});
  // Bt has to be the first child and Locked the second, with RedNoti first under Bt, because
  // ButtonOrigin::Ini finds them by those positions.
  Widget& giftBt = gift._box->Add("Bt", {}, {104, 104});
  giftBt.fill = UiStyle::kButtonBlue;
  giftBt.cornerRadius = 52;
  giftBt.paint = [](DrawList& list, const DrawRect& r, float alpha) {
    PaintIcon(list, IconId::DailyGift, {r.x + 17, r.y + 17, r.w - 34, r.h - 34}, alpha);
  };
  Widget& giftDot = giftBt.Add("RedNoti", {36, -36}, {30, 30});
  SetIcon(giftDot, IconId::RedDot);
  Widget& giftLock = gift._box->Add("Locked", {}, {80, 80});
  SetIcon(giftLock, IconId::Lock);
  // Stays hidden until Commons::SetUi reads from the data that the gift is unlocked.
  giftBt.SetActive(false);

  // Gets no fill, text or icon here, just a touch area. Relayout centres it 80 from the left and
  // 55 from the top, so its 160 by 110 fits flush into the corner.
  top._btHiden = &root_->Add("BtHiden", {}, {160, 110});
  top._btHiden->raycastTarget = true;
  top._boxLogViewer = &root_->Add("LogViewer", {}, {900, 420});
  top._boxLogViewer->SetOrder(UiStyle::kOrderQuickNotice - 1);
  top._boxLogViewer->fill = Color{0, 0, 0, 0.8f};
  top._boxLogViewer->cornerRadius = UiStyle::kCorner;
  Widget& logTitle = top._boxLogViewer->Add("Title", {0, -170}, {860, 50});
  logTitle.text = "Log";
  logTitle.fontSize = UiStyle::kTextNormal;
  logTitle.bold = true;
  Widget& logBody = top._boxLogViewer->Add("Body", {0, 20}, {860, 300});
  logBody.text = "The log is written to the console and the log file.";
  logBody.fontSize = UiStyle::kTextSmall;
  logBody.textColor = UiStyle::kTextDim;
  top._boxLogViewer->SetActive(false);

  // --- Bottom: pages, tab bar, change effect, notice ---
  Widget& bottomBox = root_->Add("UiBottom", {}, canvas);
  pagesArea_ =
      &bottomBox.Add("Pages", {0, -kBottomBarHeight / 2}, {canvas.x, canvas.y - kBottomBarHeight});
  pagesArea_->SetOrder(UiStyle::kOrderPage);
  // The five pages are created here as children of pagesArea_, so the area has to exist first. The
  // effect, tab bar and notice are added to bottomBox only afterwards, as their records live
  // inside this object.
  _uiBottom = std::make_unique<UiBottoms>(game_, *pagesArea_);
  UiBottoms& bottom = *_uiBottom;
  bottom._box = &bottomBox;

  UiBottoms::PageManagers::FxLoadPages& fx = bottom._pageManager._fxLoadPage;
  fx._engine = &engine;
  fx._box = &bottomBox.Add("FxLoadPage", {}, pagesArea_->size);
  fx._box->SetOrder(UiStyle::kOrderPage + 5);
  fx._box->fill = Color{1, 1, 1, 0.16f};
  fx._box->Keep(fx._box->enabled.Subscribe([&engine, box = fx._box] {
    // A soft flash over the page area that fades out at once.
    engine.KillTweens(box->node());
    box->node().alpha = 1;
    // Real time lets the flash finish while the game is paused. Switching the box off at the end
    // keeps an invisible layer from staying active over the pages.
    engine.StartTween(box->node(), TweenSpec::Fade(0, 0.22f).InRealTime().OnComplete(
                                       [box] { box->SetActive(false); }));
  }));
  fx._box->SetActive(false);

  UiBottoms::TabManagers& tabs = bottom._tabManager;
  tabs._box = &bottomBox.Add("TabBar", {}, {canvas.x, kBottomBarHeight});
  tabs._box->SetOrder(UiStyle::kOrderBottomBar);
  tabs._box->fill = UiStyle::kBar;
  tabs._box->raycastTarget = true;
  Widget& edge = tabs._box->Add("Edge", {0, -kBottomBarHeight / 2 + 2}, {canvas.x, 4});
  edge.fill = UiStyle::kPanelEdge;
  Widget& marker = tabs._box->Add("Select", {}, {130, 10});
  marker.fill = UiStyle::kGold;
  marker.cornerRadius = 5;
  Widget& group = tabs._box->Add("Group", {}, {canvas.x, kBottomBarHeight});
  // Both tables are indexed by tab in TabType order, so entry i belongs to TabType i + 1.
  static constexpr std::array<const char*, kTabCount> kTabNames{"Store", "Army", "Battle",
                                                                "Prestige", "Lab"};
  static constexpr std::array<IconId, kTabCount> kTabIcons{
      IconId::TabStore, IconId::TabArmy, IconId::TabBattle, IconId::TabPrestige, IconId::TabLab};
  const float tabW = canvas.x / kTabCount;
  for (int i = 0; i < kTabCount; ++i) {
    // A tab's centre lies half a tab past its left edge. On a canvas 1080 wide tabW is 216, and
    // the centres run -432, -216, 0, 216, 432.
    Widget& bt = group.Add(std::string("Tab") + kTabNames[static_cast<size_t>(i)],
                           {-canvas.x / 2 + tabW * (static_cast<float>(i) + 0.5f), 0},
                           {tabW, kBottomBarHeight});
    bt.cornerRadius = UiStyle::kCorner;
    bt.SetOrder(UiStyle::kOrderBottomBar + 1);
    Widget& boxIcon = bt.Add("BoxIcon", {}, {tabW, kBottomBarHeight});
    Widget& icon = boxIcon.Add("Icon", {0, -18}, {92, 92});
    SetIcon(icon, kTabIcons[static_cast<size_t>(i)]);
    Widget& name = boxIcon.Add("Name", {0, 50}, {tabW - 10, 40});
    name.text = kTabNames[static_cast<size_t>(i)];
    name.fontSize = UiStyle::kTextSmall;
    name.bold = true;
    name.textOutline = UiStyle::kTextOutline;
    Widget& dot = boxIcon.Add("RedNoti", {52, -60}, {32, 32});
    SetIcon(dot, IconId::RedDot);
    // BoxIcon and Locked are two faces of the same tab at the same size; ButtonUi::SetUiUnlock
    // keeps one active and the other hidden. The red dot belongs to BoxIcon, so a locked tab does
    // not show it.
    Widget& locked = bt.Add("Locked", {}, {tabW, kBottomBarHeight});
    Widget& lockIcon = locked.Add("Icon", {0, -12}, {76, 76});
    SetIcon(lockIcon, IconId::Lock);
    Widget& lockName = locked.Add("Name", {0, 50}, {tabW - 10, 40});
    lockName.text = kTabNames[static_cast<size_t>(i)];
    lockName.fontSize = UiStyle::kTextSmall;
    lockName.textColor = UiStyle::kLock;
    locked.SetActive(false);
  }

  UiBottoms::PageManagers::BoxNotis& noti = bottom._pageManager._boxNoti;
  noti._engine = &engine;
  noti._box = &bottomBox.Add("BoxNoti", {}, {920, 110});
  noti._box->SetOrder(UiStyle::kOrderPageNotice);
  Widget& notiBg = noti._box->Add("Bg", {}, {920, 110});
  notiBg.fill = UiStyle::kGold;
  notiBg.cornerRadius = 55;
  // A gold rim: the bubble's rounded box drawn slightly larger underneath.
  notiBg.paint = [](DrawList& list, const DrawRect& r, float alpha) {
    // An inset of 6 on each side leaves 908 by 98 of the 920 by 110 bubble. The radius 49 is half
    // of that height, so the ends stay round and the rim even.
    list.Rect({r.x + 6, r.y + 6, r.w - 12, r.h - 12}, Faded(UiStyle::kPanel, alpha), 49);
  };
  Widget& notiText = noti._box->Add("Text", {}, {860, 90});
  notiText.fontSize = UiStyle::kTextNormal;
  notiText.bold = true;
  notiText.textOutline = UiStyle::kTextOutline;
  noti._box->Keep(noti._box->enabled.Subscribe([&engine, box = noti._box] {
    // Pops up, stays a moment, then fades away by itself.
    engine.KillTweens(box->node());
    box->node().alpha = 1;
    box->SetScale(0.6f);
    engine.StartTween(
        box->node(), TweenSpec::Scale({1, 1}, 0.25f).SetEase(lanehold::Ease::OutBack).InRealTime());
    // Runs beside the scale tween above. The delay of 1.8 s and the fade of 0.3 s put the end 2.1
    // s after the bubble appears, when it is switched off.
    engine.StartTween(
        box->node(),
        TweenSpec::Fade(0, 0.3f).Delay(kNoticeHoldSeconds).InRealTime().OnComplete([box] {
          box->SetActive(false);
        }));
  }));
  noti._box->SetActive(false);

  // Bursts at the tabs when their page opens.
  for (int i = 0; i < kTabCount; ++i) {
    // Comes after BoxIcon and Locked, so the child indexes read by ButtonUi::Ini stay valid.
    // PlayUnlockBurst finds it by its name, which must match this one.
    Widget& burst = group.Child(i)->Add("UnlockBurst", {0, -18}, {150, 150});
    burst.paint = [](DrawList& list, const DrawRect& r, float alpha) {
      const Vector2 c{r.x + r.w / 2, r.y + r.h / 2};
      list.Ring(c, r.w / 2, 10, Faded(UiStyle::kGold, alpha));
      list.Circle(c, r.w / 4, Faded(Color{1, 1, 1, 0.5f}, alpha));
    };
    burst.SetActive(false);
  }

  // Has to come after everything above, because Relayout uses the bars, pagesArea_ and the pages
  // without checking that they exist.
  Relayout();
  // A resized canvas (a window resize) lays the shell out again.
  engine.AddUpdate(root_->node(), [this](float) {
    const Vector2 canvasNow = game_.uiRoot().size;
    // Exact comparison of floats is fine here: laidOut_ is a copy of the same size and not a
    // computed value.
    if (canvasNow.x != laidOut_.x || canvasNow.y != laidOut_.y) Relayout();
  });
}

// tab counts from 0, as in GetBtTab; an index without a tab does nothing.
void UiCtr::PlayUnlockBurst(int tab) {
  UiBottoms::TabManagers::ButtonUi* bt = _uiBottom->_tabManager.GetBtTab(tab);
  if (bt == nullptr || bt->_box == nullptr) return;
  Widget* burst = nullptr;
  for (Widget* child : bt->_box->children()) {
    if (child->name() == "UnlockBurst") burst = child;
  }
  if (burst == nullptr) return;
  lanehold::Engine& engine = game_.engine();
  // A burst still running on this tab is dropped first; its tweens would otherwise work against
  // the new ones and its completion could hide the widget too early.
  engine.KillTweens(burst->node());
  burst->SetActive(true);
  burst->SetScale(0.3f);
  burst->node().alpha = 1;
  engine.StartTween(burst->node(), TweenSpec::Scale({1.6f, 1.6f}, 0.5f).InRealTime());
  // Growth and fade both last 0.5 s, so the widget is switched off just as it reaches full size
  // and has become fully transparent.
  engine.StartTween(burst->node(), TweenSpec::Fade(0, 0.5f).InRealTime().OnComplete(
                                       [burst] { burst->SetActive(false); }));
}

// Redraws just the part named by what, reading current data. arg matters for TabNotice alone, and
// a request without a case of its own changes nothing.
void UiCtr::OnRefresh(lanehold::UiRefresh what, int arg) {
  using lanehold::UiRefresh;
  UiBottoms::PageManagers& pm = _uiBottom->_pageManager;
  switch (what) {
    case UiRefresh::BottomTabLocks:
      _uiBottom->_tabManager.BtTabSetUiUnlocks();
      break;
    case UiRefresh::TabNotice:
      // arg counts tabs from 0, so 4 asks for TabType 5, the lab. An arg outside 0 to 4 finds no
      // page and is ignored.
      if (GroupPageUis::PageOrigin* page = pm.GetPage(static_cast<TabType>(arg + 1))) {
        page->SetShowRedNoti();
      }
      break;
    case UiRefresh::StageBar:
      _uiTop->_boxStageBars.SetUi();
      break;
    case UiRefresh::CommonWidgets:
      _uiCommon->SetUi();
      break;
    case UiRefresh::BattleStart:
      _uiCommon->SetUi();
      _uiTop->_boxStageBars.SetShow(true);
      _uiTop->_boxStageBars.SetUi();
      // Goes through the same path as a press, so the connection popup or a locked page can still
      // keep the battle page shut. The strip above is shown either way.
      _uiBottom->_tabManager.BtSetChangeTab(TabType::BattleTab);
      break;
    case UiRefresh::UpgradeBar:
      pm._battlePage->_boxBar.SetUi();
      break;
    case UiRefresh::BattleTopBox:
      pm._battlePage->_boxTop.SetUi();
      break;
    case UiRefresh::BattleLeftButtons:
      // The left and right button groups sit inside _boxTop but can be redrawn alone, without
      // asking the whole top box for a redraw.
      pm._battlePage->_boxTop._boxLeft.SetUi();
      break;
    case UiRefresh::BattleRightButtons:
      pm._battlePage->_boxTop._boxRight.SetUi();
      break;
    case UiRefresh::ArmyPage:
      pm._armyPage->SetUi();
      break;
    case UiRefresh::LabPage:
      pm._labPage->SetUi();
      break;
    case UiRefresh::StorePage:
      pm._storePage->SetUi();
      break;
    default:
      // The army and lab pages' inner widgets come with those pages.
      break;
  }
}

}  // namespace lanehold
