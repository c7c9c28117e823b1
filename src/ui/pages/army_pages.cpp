/*
 * Builds and runs the Army page: a panel with two inner tabs over one scroll view, holding the
 * troop slots, summon box and troop cards on one tab and the towers and wall upgrades on the
 * other. The constructor makes the widgets hidden, Ini ties them to the saved state and to the
 * progression events, and SetShow(true) refreshes the page and starts a one-second timer. Clicks
 * change the state and then mostly go through SetCancedSelect, which drops a pending slot choice
 * and redraws. Troop cards are drawn late: a rebuild marks them dirty and CullRows draws those in
 * view. The content of the chosen tab must be the scroll view's first child, since CullRows goes
 * by that.
 */
#include "ui/pages/army_pages.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "app/audio/audio_ctr.hpp"
#include "app/popups/p_summon_level_ctr.hpp"
#include "app/popups/popup.hpp"
#include "app/shell/game.hpp"
#include "app/shell/localization_ctr.hpp"
#include "battle/main_games_ctr.hpp"
#include "progression/army/p_troops_info_ctr.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"
#include "ui/pages/page_kit.hpp"
#include "ui/shell/ui_ctr.hpp"
#include "ui/style/icon_painter.hpp"
#include "ui/style/ui_style.hpp"
#include "util/f_script.hpp"
#include "util/game_string_tables.hpp"
#include "util/table_text_format.hpp"

namespace lanehold {

namespace GroupPageUis {

namespace {

using lanehold::Color;
using lanehold::DrawList;
using lanehold::DrawRect;
using lanehold::Vector2;
using lanehold::Widget;
using Page = ArmyPages;
using TroopsUi = ArmyPages::BoxMainManagers::PageTroopsManagers;
using WallsUi = ArmyPages::BoxMainManagers::PageWallManagers;

// --- Layout, in canvas units (the canvas is 1080 wide). The page's panel stands on the bottom
// bar; the inner tab bar sits at its top and the scroll view fills the rest. ---
constexpr float kPageWidth = 1080;
constexpr float kContentWidth = 1040;
constexpr float kTabBarHeight = 116;
// The page's top runs under the top bar's stage strip: the tabs start below it.
constexpr float kTopInset = 150;
constexpr float kTabWidth = 500;
// Measured from the panel's top: 150 + 116 + 20 = 286.
constexpr float kViewTop = kTopInset + kTabBarHeight + 20;
constexpr float kViewBottomPad = 14;
constexpr float kGap = 18;

constexpr Vector2 kSlot{156, 206};
// Leaves 10 units between slots; the row of six spans 5 * 166 + 156 = 986, which fits the content
// width of 1040.
constexpr float kSlotStep = 166;
// The extra 56 units hold the caption above the slots. A group is 262 high, and two groups with
// the gap between them make 542.
constexpr float kSlotGroupHeight = kSlot.y + 56;
constexpr float kSlotsHeight = 2 * kSlotGroupHeight + kGap;

constexpr float kSummonHeight = 360;
constexpr Vector2 kSummonButton{470, 158};

constexpr int kListColumns = 4;
constexpr Vector2 kCard{242, 292};
// Four cards span 3 * 258 + 242 = 1016 of the 1040 units, with 16 between neighbours. The line
// step leaves 14 between lines.
constexpr float kCardStep = 258;
constexpr float kCardLineStep = 306;
constexpr float kListHeaderHeight = 70;

constexpr Vector2 kTowerSlot{154, 214};
// Six towers span 5 * 166 + 154 = 984, so they fit the content width as well.
constexpr float kTowerStep = 166;
constexpr float kTowerBoxHeight = kTowerSlot.y + 70;
constexpr float kItemHeight = 168;
constexpr float kItemStep = kItemHeight + 14;
constexpr Vector2 kUpgradeButton{268, 110};

// Indexed by the rarity's number from 0 to 4. RarityColour clamps to that range, so a new rarity
// needs an entry here and a wider clamp there.
constexpr std::array<Color, 5> kRarityColours{UiStyle::Hex(0x7c8a9e), UiStyle::Hex(0x3b82d6),
                                              UiStyle::Hex(0x9b59d6), UiStyle::Hex(0xf0a030),
                                              UiStyle::Hex(0xe0484a)};
// The names of the wall and the towers (text ids, English fallbacks), in ArmyWallType order.
constexpr std::array<std::array<std::string_view, 2>, 7> kWallNames{
    {{"ARMY_WALL", "Wall"},
     {"ARMY_TOWER_ARROW", "Arrow Tower"},
     {"ARMY_TOWER_CANNON", "Cannon Tower"},
     {"ARMY_TOWER_LIGHT", "Light Tower"},
     {"ARMY_TOWER_MEDICAL", "Medical Tower"},
     {"ARMY_TOWER_FIRE", "Fire Tower"},
     {"ARMY_TOWER_CRYSTAL", "Crystal Tower"}}};

Color Darker(Color c, float f) {
  // Alpha is kept, so a darker shade can still be faded on its own.
  return {c.r * f, c.g * f, c.b * f, c.a};
}

Color RarityColour(ArmyTroopsRarity rarity) {
  const int r = std::clamp(static_cast<int>(rarity), 0, 4);
  return kRarityColours[static_cast<size_t>(r)];
}

// The common display format `key` with its arguments.
template <class... T>
std::string Common(std::string_view key, const T&... args) {
  // The pattern comes from a table at run time, so fmt cannot check it when compiling; a
  // placeholder without a matching argument throws when the text is made.
  return fmt::format(fmt::runtime(GameStringTables::strCommons[key]), args...);
}

// A bar: the dark track with the fill as its first child, anchored on the left.
Widget& Bar(Widget& parent, std::string name, Vector2 pos, Vector2 size, Color fill) {
  Widget& track = parent.Add(std::move(name), pos, size);
  track.fill = UiStyle::kPanelEdge;
  track.cornerRadius = size.y / 2;
  // Starts at full size and is resized later through SetBar. Callers fetch it with Child(0), so
  // nothing may be added to the track before it; labels added afterwards lie over it.
  Widget& value = track.Add("Value", {}, size);
  value.fill = fill;
  value.cornerRadius = size.y / 2;
  return track;
}

// The battle's figure of a troop kind; null before the battle exists.
const lanehold::SkeletonData* TroopSkeleton(ArmyTroopsType type) {
  const int t = static_cast<int>(type);
  // A kind outside 0 to 6 gives null as well, which keeps the array access below in range.
  if (lanehold::MainGamesCtr::ins == nullptr || t < 0 || t >= 7) return nullptr;
  return lanehold::MainGamesCtr::GetCommonAssets()._sdaArmyTroops[static_cast<size_t>(t)];
}

void ShowNotice(const UnlockConditions_0* conditions) {
  if (UiCtr::ins) UiCtr::UiBottom_().PageManager_().BoxNoti_().Show(conditions);
}

// A down arrow over a slot that takes the selected troop.
void PaintArrowDown(DrawList& list, const DrawRect& rect, float alpha) {
  // The outline runs clockwise from the top left of the shaft. The shaft takes the middle 40% of
  // the width, the head starts at 45% of the height, and the tip is at the bottom centre.
  const std::array<Vector2, 7> points{
      Vector2{rect.x + rect.w * 0.3f, rect.y},           {rect.x + rect.w * 0.7f, rect.y},
      {rect.x + rect.w * 0.7f, rect.y + rect.h * 0.45f}, {rect.x + rect.w, rect.y + rect.h * 0.45f},
      {rect.x + rect.w * 0.5f, rect.y + rect.h},         {rect.x, rect.y + rect.h * 0.45f},
      {rect.x + rect.w * 0.3f, rect.y + rect.h * 0.45f}};
  list.Polygon(points, Faded(UiStyle::Hex(0x8ef58a), alpha));
}

// An up arrow: the troop's level-up is affordable.
void PaintArrowUp(DrawList& list, const DrawRect& rect, float alpha) {
  // Starts at the tip and runs clockwise; the head takes the upper 55% of the height and the shaft
  // the rest.
  const std::array<Vector2, 7> points{Vector2{rect.x + rect.w * 0.5f, rect.y},
                                      {rect.x + rect.w, rect.y + rect.h * 0.55f},
                                      {rect.x + rect.w * 0.7f, rect.y + rect.h * 0.55f},
                                      {rect.x + rect.w * 0.7f, rect.y + rect.h},
                                      {rect.x + rect.w * 0.3f, rect.y + rect.h},
                                      {rect.x + rect.w * 0.3f, rect.y + rect.h * 0.55f},
                                      {rect.x, rect.y + rect.h * 0.55f}};
  list.Polygon(points, Faded(UiStyle::Hex(0x4cd964), alpha));
}

// The platform a slot's figure stands on.
void PaintSlotBase(DrawList& list, const DrawRect& rect, float alpha) {
  // The band's corner radius is half its height, which gives round ends: in a rect 40 high the
  // band is 16 high with a radius of 8.
  list.Rect({rect.x, rect.y + rect.h * 0.3f, rect.w, rect.h * 0.4f},
            Faded(UiStyle::Hex(0x0f1726, 0.7f), alpha), rect.h * 0.2f);
}

// A tower on the wall: a stone block with a roof in the tower's colour.
Color TowerColour(int tower) {
  // Indexed by tower number, which is one less than the ArmyWallType value because type 0 is the
  // wall itself.
  static constexpr std::array<Color, 6> kColours{UiStyle::Hex(0xc89b5a), UiStyle::Hex(0x5a5f6a),
                                                 UiStyle::Hex(0xffe36b), UiStyle::Hex(0x7bea8a),
                                                 UiStyle::Hex(0xff7a3a), UiStyle::Hex(0x8fd8ff)};
  return kColours[static_cast<size_t>(std::clamp(tower, 0, 5))];
}

// All sizes are shares of the rect, so the same drawing serves the tower slots and the smaller
// icons in the upgrade rows. The order of the calls matters: the roof goes on after the stones and
// covers their upper edge.
void PaintTower(DrawList& list, const DrawRect& rect, float alpha, int tower) {
  const Color stone = Faded(UiStyle::Hex(0x9aa3b2), alpha);
  const Color edge = Faded(UiStyle::kPanelEdge, alpha);
  const float w = rect.w * 0.62f;
  const float x = rect.x + (rect.w - w) / 2;
  const DrawRect body{x, rect.y + rect.h * 0.32f, w, rect.h * 0.68f};
  list.Rect(body, stone, 6);
  list.RectOutline(body, 3, edge);
  for (int i = 0; i < 3; ++i) {
    // Each of the three battlements is w / 6 wide and centred in its third of the body: (w / 3 - w
    // / 6) / 2 = w / 12. They reach down to 34% of the height while the body starts at 32%, so no
    // gap shows between them.
    const float bx = x + static_cast<float>(i) * w / 3 + w / 12;
    list.Rect({bx, rect.y + rect.h * 0.22f, w / 6, rect.h * 0.12f}, stone);
  }
  const std::array<Vector2, 3> roof{Vector2{x - 8, rect.y + rect.h * 0.24f},
                                    {x + w / 2, rect.y},
                                    {x + w + 8, rect.y + rect.h * 0.24f}};
  list.Polygon(roof, Faded(TowerColour(tower), alpha));
  list.Rect({x + w * 0.38f, rect.y + rect.h * 0.5f, w * 0.24f, rect.h * 0.22f}, edge, 4);
}

}  // namespace

// --- The page ------------------------------------------------------------------------------

ArmyPages::ArmyPages(lanehold::Game& game, Widget& parent) : game_(game) {
  // Only the widgets are made here. The saved state is tied to them later by Ini, and until then
  // the refresh methods return early.
  Build(parent);
}

// The figures leave their widgets before the widget tree goes: the base owns the tree.
ArmyPages::~ArmyPages() {
  // Both the update and the delayed call hold a lambda that captures this page, so the engine must
  // let go of them before the page's members are gone.
  lanehold::Engine& engine = game_.engine();
  if (!dragWatch_.IsNone()) engine.RemoveUpdate(dragWatch_);
  engine.StopSequence(timer_);
}

GroupPageDatas::ArmyPages& ArmyPages::data() const {
  return DTCtr::GD().ArmyPage;
}

// The order of the steps counts: the scroll view and its two contents must exist before
// BuildTroops and BuildWalls run, and Layout comes last because it needs the tab bar and the
// scroll view. The page ends up hidden until SetShow(true).
void ArmyPages::Build(Widget& parent) {
  lanehold::Engine& engine = game_.engine();
  Widget& bar = BuildBox(engine, parent, "ArmyPage", "BarOrigin",
                         {kPageWidth, GCtr::kLoadUiLayouts[1].armyPageHeight});
  StylePanel(bar);

  // The scroll view first, so that the tab bar above it stays on top of rows that reach
  // under it.
  Widget& main = bar.Add("BoxMain", {}, {kContentWidth, 100});
  _boxMainManager._box = &main;
  _boxMainManager._ins = this;
  Widget& view = main.Add("Scroll", {}, main.size);
  view.clipChildren = true;
  // Stored before BuildTroops, because that ends in LayoutTroops, which scrolls and culls through
  // this pointer.
  _boxMainManager._scroll = &view;
  _boxScroll = &view;
  // Added before the walls, so it is the scroll view's Child(0) until ShowTabContent changes the
  // order. The height of 100 is a start value that LayoutTroops replaces; BuildWalls does the same
  // for the walls.
  troopsContent_ = &view.Add("PageTroops", {}, {kContentWidth, 100});
  wallsContent_ = &view.Add("PageWall", {}, {kContentWidth, 100});
  BuildTroops(*troopsContent_);
  BuildWalls(*wallsContent_);

  Widget& tabs = bar.Add("BoxTab", {}, {kContentWidth, kTabBarHeight});
  _boxTabManager._box = &tabs;
  _boxTabManager._ins = this;
  const auto tab = [&](std::string name, float x, std::string_view caption) -> Widget& {
    Widget& bt = Button(tabs, std::move(name), {x, 0}, {kTabWidth, kTabBarHeight - 16},
                        UiStyle::kPanelLight);
    // The order of the children is fixed: BoxTabManagers::SetUi recolours the caption as Child(0),
    // and the red dot is fetched below as Child(1).
    Widget& tx = Label(bt, "TxName", {}, bt.size, UiStyle::kTextLarge);
    tx.text = std::string(caption);
    tx.bold = true;
    Widget& red = bt.Add("RedNoti", {kTabWidth / 2 - 26, -(kTabBarHeight - 16) / 2 + 22}, {36, 36});
    SetIcon(red, IconId::RedDot);
    red.SetActive(false);
    return bt;
  };
  // The tabs are centred at -264 and 264. With a width of 500 they cover -514 to -14 and 14 to
  // 514, inside a content width of 1040.
  _boxTabManager._btTabTroops = &tab("BtTabTroops", -kContentWidth / 4 - 4, "Troops");
  _boxTabManager._btTabWall = &tab("BtTabWall", kContentWidth / 4 + 4, "Walls");
  _boxTabManager._redIconBtTabTroops = _boxTabManager._btTabTroops->Child(1);
  _boxTabManager._redIconBtTabWall = _boxTabManager._btTabWall->Child(1);
  // Added after the caption and the red dot, so their child positions stay 0 and 1.
  Widget& lock = _boxTabManager._btTabWall->Add("Locked", {-kTabWidth / 2 + 60, 0}, {56, 56});
  SetIcon(lock, IconId::Lock);
  _boxTabManager._obLockedBtTabWall = &lock;
  _boxTabManager._btTabTroops->onClick = [this] {
    _boxTabManager.SetChangeTab(ArmyTabType::TroopsTab);
    ButtonSound();
  };
  _boxTabManager._btTabWall->onClick = [this] {
    // While the walls are locked this shows the unlock conditions and leaves the tab as it is; the
    // sound plays in both cases.
    _boxTabManager.SetChangeTab(ArmyTabType::WallTab);
    ButtonSound();
  };

  Layout();
  _box->SetActive(false);
}

// Fills the troops tab from top to bottom with slots, summon box and list. The positions of the
// three boxes are left at zero here, as LayoutTroops at the end stacks them by their heights.
void ArmyPages::BuildTroops(Widget& content) {
  lanehold::Engine& engine = game_.engine();
  TroopsUi& troops = _boxMainManager._pageTroopsManager;
  troops._box = &content;

  // Slots: the front group (0 to 4) and the back group (5 to 10).
  TroopsUi::BoxSlotManagers& slots = troops._boxSlotManager;
  Widget& slotBox = content.Add("BoxSlot", {}, {kContentWidth, kSlotsHeight});
  slots._box = &slotBox;
  const auto group = [&](std::string name, float gy, std::string_view caption) -> Widget& {
    Widget& g = slotBox.Add(std::move(name), {0, gy}, {kContentWidth, kSlotGroupHeight});
    g.fill = UiStyle::kPanelLight;
    g.cornerRadius = UiStyle::kCorner;
    Widget& tx = Label(g, "TxName", {-kContentWidth / 2 + 110, -kSlotGroupHeight / 2 + 24},
                       {200, 40}, UiStyle::kTextSmall, lanehold::TextAlign::Left);
    tx.text = std::string(caption);
    tx.textColor = UiStyle::kTextDim;
    return g;
  };
  // The front group is centred at -271 + 131 = -140 and the back group at 140, which leaves the
  // gap of 18 between them.
  slots._groupSlotFront = &group("GroupSlotFront", -kSlotsHeight / 2 + kSlotGroupHeight / 2,
                                 Localized("ARMY_SLOTS_FRONT", "Front"));
  slots._groupSlotBack = &group("GroupSlotBack", kSlotsHeight / 2 - kSlotGroupHeight / 2,
                                Localized("ARMY_SLOTS_BACK", "Back"));
  for (int i = 0; i < 11; ++i) {
    // The slot lives in the page's own storage, so the click lambda below may keep a reference to
    // it after the loop has ended.
    TroopsUi::ItenmUiSlots& s = slots._totalUiSlot[static_cast<size_t>(i)];
    s._index = i;
    s._ins = this;
    Widget& g = i < 5 ? *slots._groupSlotFront : *slots._groupSlotBack;
    const int inGroup = i < 5 ? i : i - 5;
    const int count = i < 5 ? 5 : 6;
    // Centres the row on zero. The five front slots stand at -332, -166, 0, 166 and 332; the six
    // back slots run from -415 to 415.
    const float x = (static_cast<float>(inGroup) - static_cast<float>(count - 1) / 2) * kSlotStep;
    // Moved 18 down to leave room for the caption: a slot of 206 then covers -85 to 121 in a group
    // that runs from -131 to 131.
    Widget& box = g.Add(fmt::format("Slot{}", i), {x, 18}, kSlot);
    s._box = &box;
    Widget& bt = Button(box, fmt::format("ArmySlot{}", i), {}, kSlot, UiStyle::kPanel);
    bt.outlineColor = UiStyle::kPanelEdge;
    bt.outlineWidth = 3;
    s._bt = &bt;
    s._iconSlot = &bt.Add("IconSlot", {0, kSlot.y / 2 - 30}, {kSlot.x - 30, 40});
    s._iconSlot->paint = PaintSlotBase;
    // Added after the platform, so the figure stands in front of it.
    Widget& figure = bt.Add("Skg", {0, 2}, {kSlot.x - 10, kSlot.y - 40});
    s._skg = std::make_unique<lanehold::TroopFigure>(engine, figure);
    s._txLevel =
        &Label(bt, "TxLevel", {0, -kSlot.y / 2 + 22}, {kSlot.x - 10, 38}, UiStyle::kTextSmall);
    s._txLevel->bold = true;
    s._iconLocked = &bt.Add("IconLocked", {0, 0}, {70, 70});
    SetIcon(*s._iconLocked, IconId::Lock);
    s._iconBuy = &bt.Add("IconBuy", {0, -20}, {kSlot.x - 20, 100});
    Widget& gem = s._iconBuy->Add("IconGem", {-40, 62}, {40, 40});
    SetIcon(gem, IconId::Gem);
    s._txPrice = &Label(*s._iconBuy, "TxPrice", {20, 62}, {90, 44}, UiStyle::kTextNormal);
    s._txPrice->bold = true;
    Widget& plus = Label(*s._iconBuy, "TxBuy", {0, -4}, {kSlot.x - 20, 70}, UiStyle::kTextTitle);
    plus.text = "+";
    plus.bold = true;
    // A child of the box rather than of the button, since it sticks out above the slot's upper
    // edge.
    s._arrow = &box.Add("Arrow", {0, -kSlot.y / 2 - 4}, {56, 56});
    s._arrow->paint = PaintArrowDown;
    bt.onClick = [this, &s] {
      // Letting go after a scroll that began on the slot must not count as a click, so each click
      // handler on this tab asks for a drag first.
      if (!scroll_.WasDragged()) s.BtClick();
    };
  }

  // Summon box.
  TroopsUi::BoxSummonManagers& sm = troops._boxSummonManager;
  sm._ins = this;
  Widget& summon = content.Add("BoxSummon", {}, {kContentWidth, kSummonHeight});
  summon.fill = UiStyle::kPanelLight;
  summon.cornerRadius = UiStyle::kCorner;
  sm._box = &summon;
  // Everything in the box is placed from this edge, which is -180 because positions count from the
  // box's centre.
  const float top = -kSummonHeight / 2;
  Widget& level = Button(summon, "BtLevelSummon", {-kContentWidth / 2 + 130, top + 62}, {220, 84},
                         UiStyle::kButtonBlue);
  sm._btLevelSummon = &level;
  sm._txLevel = &Label(level, "TxLevel", {}, level.size, UiStyle::kTextNormal);
  sm._txLevel->bold = true;
  Widget& exp = Bar(summon, "BarExp", {110, top + 62}, TroopsUi::BoxSummonManagers::_szBarValueExp,
                    UiStyle::Hex(0x9b59d6));
  // Taken as Child(0), the fill that Bar adds first; the experience text added next lies over it.
  sm._valueExp = exp.Child(0);
  sm._txExp = &Label(exp, "TxExp", {}, exp.size, UiStyle::kTextSmall);
  sm._txExp->bold = true;
  // Gives -180 + 124 + 79 = 23, so the buttons cover -56 to 102. The row with the time bar and the
  // caption is then centred at 136 and ends at 160, inside the box's lower edge at 180.
  const float btY = top + 124 + kSummonButton.y / 2;
  Widget& x1 =
      Button(summon, "BtSummonX1", {-kContentWidth / 4 - 4, btY}, kSummonButton, UiStyle::kButton);
  sm._btSummonX1 = &x1;
  sm._txDesSummonX1 =
      &Label(x1, "TxDes", {0, -36}, {kSummonButton.x - 30, 56}, UiStyle::kTextLarge);
  sm._txDesSummonX1->bold = true;
  Widget& gold = x1.Add("IconGold", {-70, 36}, {50, 50});
  SetIcon(gold, IconId::Gold);
  sm._txSummonPrice =
      &Label(x1, "TxPrice", {64, 36}, {200, 56}, UiStyle::kTextLarge, lanehold::TextAlign::Left);
  sm._txSummonPrice->bold = true;
  Widget& x2 = Button(summon, "BtSummonX2", {kContentWidth / 4 + 4, btY}, kSummonButton,
                      UiStyle::kButtonBlue);
  sm._btSummonX2 = &x2;
  sm._txDesSummonX2 =
      &Label(x2, "TxDes", {0, -36}, {kSummonButton.x - 30, 56}, UiStyle::kTextLarge);
  sm._txDesSummonX2->bold = true;
  sm._iconAd = &x2.Add("IconAd", {-70, 36}, {64, 48});
  SetIcon(*sm._iconAd, IconId::Advert);
  sm._txTimes =
      &Label(x2, "TxTimes", {70, 36}, {200, 56}, UiStyle::kTextLarge, lanehold::TextAlign::Left);
  sm._txTimes->bold = true;
  Widget& time = summon.Add("BoxTime", {kContentWidth / 4 + 4, btY + kSummonButton.y / 2 + 34},
                            {kSummonButton.x, 48});
  sm._boxTime = &time;
  Widget& timeBar =
      Bar(time, "BarTime", {-90, 0}, TroopsUi::BoxSummonManagers::_szBarValueTime, UiStyle::kGem);
  sm._valueTime = timeBar.Child(0);
  sm._txTime =
      &Label(time, "TxTime", {110, 0}, {200, 48}, UiStyle::kTextNormal, lanehold::TextAlign::Left);
  Widget& caption =
      Label(summon, "TxFreeCaption", {-kContentWidth / 4 - 4, btY + kSummonButton.y / 2 + 34},
            {kSummonButton.x, 48}, UiStyle::kTextSmall);
  caption.text = Localized("ARMY_SUMMON_CAPTION", "Summoned troops join your collection");
  caption.textColor = UiStyle::kTextDim;
  level.onClick = [&sm, this] {
    if (!scroll_.WasDragged()) sm.BtLevelSummon();
  };
  x1.onClick = [&sm, this] {
    if (!scroll_.WasDragged()) sm.BtSummonX1();
  };
  x2.onClick = [&sm, this] {
    if (!scroll_.WasDragged()) sm.BtSummonX2();
  };

  // The troop list: a header, then cards made from the template.
  TroopsUi::BoxTroopsListManagers& list = troops._boxTroopsListManager;
  list._ins = this;
  Widget& listBox = content.Add("BoxTroopsList", {}, {kContentWidth, kListHeaderHeight});
  list._box = &listBox;
  // Must stay the list box's first child: SetLoadItemToLists moves the header through Child(0)
  // when the height changes.
  Widget& header = Label(listBox, "TxHeader", {0, -kListHeaderHeight / 2 + 30},
                         {kContentWidth - 40, 56}, UiStyle::kTextLarge, lanehold::TextAlign::Left);
  header.text = Localized("ARMY_TROOPS_HEADER", "Your troops");
  header.bold = true;
  list._boxList = &listBox.Add("BoxList", {}, {kContentWidth, 0});
  // The row template: one card's widgets, copied for every row.
  Widget& prefab = listBox.Add("Prefab", {}, kCard);
  // Stays hidden for good; MakeRow reads only its size.
  prefab.SetActive(false);
  list._prefab = &prefab;
  // One frame serves the whole list. BtChecked hangs it on the card that was ticked, so at most
  // one card can show it.
  Widget& fx = listBox.Add("FxSelect", {}, kCard);
  fx.outlineColor = UiStyle::Hex(0xffe36b);
  fx.outlineWidth = 8;
  fx.cornerRadius = UiStyle::kCorner;
  fx.SetActive(false);
  list._fxSelect = &fx;
  // Reads the slot, summon and list boxes, so it can run only once they are all set.
  LayoutTroops();
}

// The walls tab has a fixed set of rows, so its height is worked out once here. It needs neither a
// rebuild nor culling, unlike the troop list.
void ArmyPages::BuildWalls(Widget& content) {
  WallsUi& walls = _boxMainManager._pageWallManager;
  walls._ins = this;
  walls._box = &content;
  // 284 for the towers, 18 for the gap and 7 * 182 for the rows make 1576, so the content runs
  // from -788 to 788. The step of the last row leaves 14 free at the end.
  const float height = kTowerBoxHeight + kGap + 7 * kItemStep;
  content.size.y = height;
  float top = -height / 2;

  Widget& slotBox =
      content.Add("BoxTowerSlot", {0, top + kTowerBoxHeight / 2}, {kContentWidth, kTowerBoxHeight});
  slotBox.fill = UiStyle::kPanelLight;
  slotBox.cornerRadius = UiStyle::kCorner;
  // The wall the towers stand on.
  slotBox.paint = [](DrawList& list, const DrawRect& rect, float alpha) {
    const DrawRect wall{rect.x + 16, rect.y + rect.h - 64, rect.w - 32, 44};
    list.Rect(wall, Faded(UiStyle::Hex(0x6b5a48), alpha), 8);
    // Draws a row of short stones 70 apart. With a slot box 1040 wide they start at 46 and stop
    // before 1004, which gives 14 stones, the last from 956 to 996, still inside the wall's end at
    // 1024.
    for (float x = wall.x + 30; x < wall.x + wall.w - 20; x += 70) {
      list.Rect({x, wall.y + 8, 40, 10}, Faded(UiStyle::Hex(0x4a3e32), alpha));
    }
  };
  for (int i = 0; i < 6; ++i) {
    WallsUi::TowerSlots& t = walls._towerSlot[static_cast<size_t>(i)];
    t._ins = this;
    // Centres the six towers on zero: -415 for the first and 415 for the last.
    const float x = (static_cast<float>(i) - 2.5f) * kTowerStep;
    Widget& box = slotBox.Add(fmt::format("TowerSlotBox{}", i), {x, -18}, kTowerSlot);
    walls._obTowerSlot[static_cast<size_t>(i)] = &box;
    t._box = &box;
    Widget& bt = Button(box, fmt::format("TowerSlot{}", i), {}, kTowerSlot, UiStyle::kPanel);
    bt.outlineColor = UiStyle::kPanelEdge;
    bt.outlineWidth = 3;
    t._bt = &bt;
    t._tower = &bt.Add("Tower", {0, 6}, {kTowerSlot.x - 20, kTowerSlot.y - 60});
    // The number is captured by value because the lambda runs at drawing time, long after the
    // loop.
    t._tower->paint = [i](DrawList& list, const DrawRect& rect, float alpha) {
      PaintTower(list, rect, alpha, i);
    };
    Widget& name = Label(bt, "TxName", {0, kTowerSlot.y / 2 - 24}, {kTowerSlot.x - 8, 36},
                         UiStyle::kTextSmall);
    // Entry 0 names the wall, so the tower in slot 0 takes entry 1, "Arrow Tower".
    const auto& towerName = kWallNames[static_cast<size_t>(i) + 1];
    name.text = Localized(towerName[0], towerName[1]);
    t._iconLocked = &bt.Add("IconLocked", {0, -10}, {70, 70});
    SetIcon(*t._iconLocked, IconId::Lock);
    t._iconBuy = &bt.Add("IconBuy", {0, -10}, {kTowerSlot.x - 20, 110});
    Widget& plus =
        Label(*t._iconBuy, "TxBuy", {0, -14}, {kTowerSlot.x - 20, 70}, UiStyle::kTextTitle);
    plus.text = "+";
    plus.bold = true;
    Widget& gem = t._iconBuy->Add("IconGem", {-40, 48}, {40, 40});
    SetIcon(gem, IconId::Gem);
    t._txPrice = &Label(*t._iconBuy, "TxPrice", {20, 48}, {90, 44}, UiStyle::kTextNormal);
    t._txPrice->bold = true;
    bt.onClick = [this, &t] {
      if (!scroll_.WasDragged()) t.BtClick();
    };
  }
  // Now the top edge of the first row: -788 + 284 + 18 = -486, which puts that row's centre at
  // -402.
  top += kTowerBoxHeight + kGap;

  for (int i = 0; i < 7; ++i) {
    WallsUi::Items& item = walls._item[static_cast<size_t>(i)];
    item._ins = this;
    Widget& row = content.Add(fmt::format("WallItem{}", i), {0, top + kItemHeight / 2},
                              {kContentWidth, kItemHeight});
    top += kItemStep;
    row.fill = UiStyle::kPanelLight;
    row.cornerRadius = UiStyle::kCorner;
    walls._obItem[static_cast<size_t>(i)] = &row;
    item._box = &row;
    Widget& icon = row.Add("Icon", {-kContentWidth / 2 + 74, 0}, {108, 120});
    icon.paint = [i](DrawList& list, const DrawRect& rect, float alpha) {
      // Row 0 is the wall and gets a drawing of its own. The other rows show tower i - 1, which
      // matches the numbering of the tower slots.
      if (i == 0) {
        list.Rect({rect.x, rect.y + rect.h * 0.3f, rect.w, rect.h * 0.7f},
                  Faded(UiStyle::Hex(0x6b5a48), alpha), 8);
        for (int k = 0; k < 3; ++k) {
          list.Rect({rect.x + 8 + static_cast<float>(k) * rect.w / 3, rect.y + rect.h * 0.14f,
                     rect.w / 5, rect.h * 0.2f},
                    Faded(UiStyle::Hex(0x6b5a48), alpha));
        }
      } else {
        PaintTower(list, rect, alpha, i - 1);
      }
    };
    const float textX = -kContentWidth / 2 + 150;
    item._txName = &Label(row, "TxName", {textX + 140, -44}, {280, 50}, UiStyle::kTextNormal,
                          lanehold::TextAlign::Left);
    const auto& wallName = kWallNames[static_cast<size_t>(i)];
    item._txName->text = Localized(wallName[0], wallName[1]);
    item._txName->bold = true;
    item._txLevel = &Label(row, "TxLevel", {textX + 140, 2}, {280, 42}, UiStyle::kTextSmall,
                           lanehold::TextAlign::Left);
    item._txLevel->textColor = UiStyle::kTextDim;
    // Widgets are placed by their centre, so half the bar's width is added to line its left edge
    // up with the name and level above it.
    Widget& exp = Bar(row, "BarExp", {textX + WallsUi::Items::_szValueExp.x / 2, 48},
                      WallsUi::Items::_szValueExp, UiStyle::Hex(0x9b59d6));
    item._valueExp = exp.Child(0);
    item._txExp = &Label(row, "TxExp", {textX + WallsUi::Items::_szValueExp.x + 70, 48}, {120, 40},
                         UiStyle::kTextSmall, lanehold::TextAlign::Left);
    item._txValueCurrent = &Label(row, "TxValueCurrent", {-60, 30}, {150, 52}, UiStyle::kTextNormal,
                                  lanehold::TextAlign::Right);
    Widget& arrow = row.Add("Arrow", {40, 30}, {36, 36});
    SetIcon(arrow, IconId::ArrowRight);
    item._txValueNext = &Label(row, "TxValueNext", {140, 30}, {150, 52}, UiStyle::kTextNormal,
                               lanehold::TextAlign::Left);
    item._txValueNext->textColor = UiStyle::Hex(0x8ef58a);
    Widget& caption = Label(row, "TxValueCaption", {55, -36}, {300, 40}, UiStyle::kTextSmall);
    caption.text = i == 0 ? "Health" : "Shot value";
    caption.textColor = UiStyle::kTextDim;
    // Gives 520 - 134 - 18 = 368, so the button ends 18 units before the row's right edge.
    const Vector2 btPos{kContentWidth / 2 - kUpgradeButton.x / 2 - 18, 0};
    // Added just before the button and at the same place, so the ring that PlayFxButton starts in
    // it lies behind the button.
    item._boxFxButton = &row.Add("BoxFxButton", btPos, kUpgradeButton);
    Widget& bt =
        Button(row, fmt::format("WallUpgrade{}", i), btPos, kUpgradeButton, UiStyle::kButton);
    item._btUpgrade = &bt;
    Widget& gold = bt.Add("IconGold", {-kUpgradeButton.x / 2 + 42, 0}, {52, 52});
    SetIcon(gold, IconId::Gold);
    item._txGold = &Label(bt, "TxGold", {30, 0}, {kUpgradeButton.x - 90, kUpgradeButton.y},
                          UiStyle::kTextLarge);
    item._txGold->bold = true;
    // The upgrade reacts on the press, not on the release.
    bt.Keep(bt.pointerDown.Subscribe([&item] { item.BtUpgrade(); }));
  }
}

// Places everything that depends on the screen or panel height; it may be called again at any time
// after Build. With a panel 1600 high the view is 1600 - 286 - 14 = 1300 high and centred at -800
// + 286 + 650 = 136, so it ends at 786, 14 above the panel's lower edge.
void ArmyPages::Layout() {
  Widget* parent = _box->parent();
  if (parent) _box->size = parent->size;
  _box->SetPosition({});
  const float h = _boxBarOrigin->size.y;
  _boxBarOrigin->size.x = kPageWidth;
  _boxBarOrigin->SetPosition({0, _box->size.y / 2 - h / 2});
  _boxTabManager._box->SetPosition({0, -h / 2 + kTopInset + kTabBarHeight / 2});
  // The lower limit of 100 keeps a usable view when the panel is shorter than the tabs and margins
  // need.
  const float viewH = std::max(100.0f, h - kViewTop - kViewBottomPad);
  Widget& main = *_boxMainManager._box;
  main.size = {kContentWidth, viewH};
  main.SetPosition({0, -h / 2 + kViewTop + viewH / 2});
  _boxMainManager._scroll->size = main.size;
  // The update set up in Ini compares these two heights with the present ones to see when a new
  // layout is due.
  laidOut_ = {_box->size.y, h};
  // Moves nothing by itself, but runs the scroller against the new sizes and culls the cards
  // again.
  ScrollBy(0);
}

void ArmyPages::Reanchor() {
  Layout();
}

void ArmyPages::ScrollBy(float dy) {
  scroll_.ScrollBy(*_boxMainManager._scroll, dy);
  // The cards in view may have changed, so each move has to be followed by a cull or newly visible
  // cards would stay blank.
  CullRows();
}

void ArmyPages::LayoutTroops() {
  TroopsUi& troops = _boxMainManager._pageTroopsManager;
  Widget* parts[] = {troops._boxSlotManager._box, troops._boxSummonManager._box,
                     troops._boxTroopsListManager._box};
  // Starts one gap below zero because the loop adds a gap after each box, including the last. With
  // an empty list this gives -18 + 560 + 378 + 88 = 1008.
  float height = -kGap;
  for (Widget* w : parts) height += w->size.y + kGap;
  troopsContent_->size.y = height;
  // Positions count from the content's centre, so stacking starts at minus half the height: for
  // 1008 the slot box is centred at -504 + 271 = -233.
  float y = -height / 2;
  for (Widget* w : parts) {
    w->SetPosition({0, y + w->size.y / 2});
    y += w->size.y + kGap;
  }
  ScrollBy(0);
}

// Switches off the button of each card outside the view and draws dirty cards as they come in. The
// card's box stays active, since that marks the row as in use; only its button is switched.
void ArmyPages::CullRows() {
  Widget* view = _boxMainManager._scroll;
  // While the walls are shown there are no cards to cull.
  if (view->Child(0) != troopsContent_) return;
  const DrawRect v = view->CanvasRect();
  for (auto& row : _boxMainManager._pageTroopsManager._boxTroopsListManager._totalItem) {
    if (!row->_box->activeSelf()) continue;
    const DrawRect r = row->_box->CanvasRect();
    // A card that only touches the view's edge still counts as visible.
    const bool inView = r.y + r.h >= v.y && r.y <= v.y + v.h;
    row->_bt->SetActive(inView);
    if (inView && row->_dirty) row->SetUi();
  }
}

void ArmyPages::ShowTabContent() {
  Widget* view = _boxMainManager._scroll;
  // Any type other than WallTab shows the troops, so one of the two contents is always chosen.
  Widget* current = _boxTabManager._type == ArmyTabType::WallTab ? wallsContent_ : troopsContent_;
  troopsContent_->SetActive(false);
  wallsContent_->SetActive(false);
  current->SetActive(true);
  // The current sub-page is the scroll view's content: its first child.
  if (view->Child(0) != current) {
    (current == troopsContent_ ? wallsContent_ : troopsContent_)->SetAsLastSibling();
  }
  // Also done when the tab has not changed, as on each opening of the page, so the scroller starts
  // afresh.
  scroll_.Reset();
  ScrollBy(0);
}

// Ties the widgets to the saved state and starts listening for changes. It can run more than once:
// old subscriptions are dropped first and the frame update is added only if there is none.
void ArmyPages::Ini() {
  _originData = &data();
  TroopsUi& troops = _boxMainManager._pageTroopsManager;
  Troops& army = _originData->ArmyTroopsManager;
  // A slot that is not there yet gives null, and the slot's own SetUi asks for it again.
  for (int i = 0; i < 11; ++i) {
    troops._boxSlotManager._totalUiSlot[static_cast<size_t>(i)]._itemSlot =
        army.SlotManager.GetSlot(i);
  }
  troops._boxSummonManager._smManager = &army.SummonManager;

  lanehold::ProgressionEvents& events = game_.progressionEvents();
  // Without this a second Ini would leave two handlers, and each event would redraw the page
  // twice.
  subscriptions_.clear();
  subscriptions_.push_back(events.refresh.Subscribe([this](lanehold::UiRefresh what, int) {
    TroopsUi& t = _boxMainManager._pageTroopsManager;
    switch (what) {
      case lanehold::UiRefresh::TroopList:
        // A hidden page rebuilds its list when it is shown again.
        t._boxTroopsListManager._oneLoad = false;
        if (_isShow) t._boxTroopsListManager.SetLoadItemToLists();
        break;
      case lanehold::UiRefresh::SummonBox:
        if (_isShow) t._boxSummonManager.SetUi();
        break;
      case lanehold::UiRefresh::WallTab:
        if (_isShow) _boxMainManager._pageWallManager.SetUi();
        break;
      default:
        break;
    }
  }));
  subscriptions_.push_back(events.currencyChanged.Subscribe([this](lanehold::Currency c) {
    // Coins pay for nothing on this page. Gems affect the slot prices, other currencies the troop
    // upgrades and the summon price, and the walls tab is refreshed for both because towers cost
    // gems and upgrades cost gold.
    if (!_isShow || c == lanehold::Currency::Coin) return;
    TroopsUi& t = _boxMainManager._pageTroopsManager;
    if (c == lanehold::Currency::Gem) {
      t._boxSlotManager.SetUi();
    } else {
      t._boxTroopsListManager.SetUi();
      t._boxSummonManager.SetUi();
    }
    _boxMainManager._pageWallManager.SetUi();
  }));
  if (dragWatch_.IsNone()) {
    dragWatch_ = game_.engine().AddUpdate(_box->node(), [this](float) {
      // Culls only when the scroller reports a change, so a still page does no work on its cards.
      if (scroll_.Follow(game_.input(), *_boxMainManager._scroll)) CullRows();
      // Lays the page out again when the box, the panel or the parent has changed its height; a
      // change in width alone is not noticed here.
      if (laidOut_.x != _box->size.y || laidOut_.y != _boxBarOrigin->size.y ||
          (_box->parent() && _box->parent()->size.y != _box->size.y)) {
        Layout();
      }
    });
  }
}

// The delayed call fires once, so its callback starts the next one. Stopping the old call first
// keeps a single chain alive even if the page is shown twice in a row.
void ArmyPages::StartSummonTimer() {
  lanehold::Engine& engine = game_.engine();
  engine.StopSequence(timer_);
  timer_ = engine.DelayedCall(_box->node(), 1, lanehold::TimeKind::Real, [this] {
    // Leaves without starting the next call, which ends the chain; SetShow(true) begins a new one.
    if (!_isShow) return;
    _boxMainManager._pageTroopsManager._boxSummonManager.SetUiTime();
    StartSummonTimer();
  });
}

void ArmyPages::SetShow(bool isShow) {
  // Set before anything else because the refresh methods called below test it and would return
  // early.
  _isShow = isShow;
  _box->SetActive(isShow);
  if (!isShow) {
    game_.engine().StopSequence(timer_);
    return;
  }
  // Before Ini the page can be shown, but only as an empty frame, with no timer and no refresh.
  if (_originData == nullptr) return;
  _originData->CheckShowRedNoti(true);
  SetShowRedNoti();
  // None keeps the tab chosen last time and still runs the whole refresh, including the end of any
  // pending slot choice.
  _boxTabManager.SetChangeTab(ArmyTabType::None);
  StartSummonTimer();
}

// The troops tab is refreshed even while the walls are shown, whereas the walls are refreshed only
// on their own tab. Choosing a tab refreshes through here again, so the walls are up to date when
// they appear.
void ArmyPages::SetUi() {
  if (_originData == nullptr || !_isShow) return;
  _boxTabManager.SetUi();
  TroopsUi& troops = _boxMainManager._pageTroopsManager;
  troops.SetUi();
  if (_boxTabManager._type == ArmyTabType::WallTab) _boxMainManager._pageWallManager.SetUi();
  CullRows();
}

bool ArmyPages::GetIsUnlock() const {
  // Before Ini the page counts as locked, and GetUnlockConditions then gives null.
  return _originData != nullptr && _originData->IsUnlock;
}

const UnlockConditions_0* ArmyPages::GetUnlockConditions() const {
  return _originData ? _originData->GetUnlockConditions() : nullptr;
}

void ArmyPages::SetShowRedNoti() {
  if (_originData == nullptr || UiCtr::ins == nullptr) return;
  if (auto* tab = UiCtr::UiBottom_().TabManager_().GetBtTab(1)) {
    tab->SetShowRedNoti(_originData->GetisShowRedNoti());
  }
}

// --- Inner tabs ------------------------------------------------------------------------------

void ArmyPages::BoxTabManagers::SetChangeTab(ArmyTabType type) {
  Page& page = *_ins;
  if (page._originData == nullptr) return;
  Walls& walls = page._originData->ArmyWallManager;
  // Returning before _type is changed keeps the present tab and its content on screen.
  if (type == ArmyTabType::WallTab && !walls.IsUnlock) {
    ShowNotice(walls.GetUnlockConditions());
    return;
  }
  // None asks for a refresh of the present tab, so it must not be stored.
  if (type != ArmyTabType::None) _type = type;
  // Comes before SetUi, which reads the mark's flag for the red dot.
  if (_type == ArmyTabType::WallTab) walls.CheckShowRedNoti(true);
  SetUi();
  page.ShowTabContent();
  // Comes last because it also redraws the page, which by now has the new tab and content in
  // place.
  page._boxMainManager._pageTroopsManager._boxTroopsListManager.SetCancedSelect();
}

void ArmyPages::BoxTabManagers::SetUi() {
  const Walls& walls = _ins->_originData->ArmyWallManager;
  _obLockedBtTabWall->SetActive(!walls.IsUnlock);
  const auto look = [](Widget& bt, bool selected) {
    bt.fill = selected ? UiStyle::kButtonBlue : UiStyle::kPanelLight;
    bt.Child(0)->textColor = selected ? UiStyle::kText : UiStyle::kTextDim;
  };
  look(*_btTabTroops, _type == ArmyTabType::TroopsTab);
  look(*_btTabWall, _type == ArmyTabType::WallTab);
  _redIconBtTabWall->SetActive(walls.IsShowRedNoti);
  _redIconBtTabTroops->SetActive(false);
}

// --- Troops tab ------------------------------------------------------------------------------

void TroopsUi::SetUi() {
  _boxSlotManager.SetUi();
  // A rebuild gives the rows their troops and marks them dirty, so the plain refresh is needed
  // only when the list is still valid.
  if (!_boxTroopsListManager._oneLoad) {
    _boxTroopsListManager.SetLoadItemToLists();
  } else {
    _boxTroopsListManager.SetUi();
  }
  _boxSummonManager.SetUi();
}

void TroopsUi::BoxSlotManagers::SetUi() {
  for (ItenmUiSlots& slot : _totalUiSlot) slot.SetUi();
  _onLoad = true;
}

void TroopsUi::ItenmUiSlots::SetUi() {
  // Ini may have run before the slot existed, so it is looked up once more. A slot that is still
  // missing stays off the screen.
  if (_itemSlot == nullptr) {
    _itemSlot = _ins->data().ArmyTroopsManager.SlotManager.GetSlot(_index);
    if (_itemSlot == nullptr) {
      _box->SetActive(false);
      return;
    }
  }
  const ItemSlots& slot = *_itemSlot;
  // A slot has four looks: open, hidden because it has no price, next to buy with its price, or
  // locked behind an earlier one. Widgets are reused, so each branch has to switch off what the
  // others switch on.
  if (slot.CheckIsUnlock()) {
    _box->SetActive(true);
    _bt->interactable = true;
    _bt->fill = UiStyle::kPanel;
    _iconLocked->SetActive(false);
    _iconBuy->SetActive(false);
    _iconSlot->SetActive(true);
    // Lit on open slots, empty ones included, while a troop is waiting for its place.
    _arrow->SetActive(slot.GetIsCanChange());
    const ArmyTroops* troop = slot.ArmyTroopsOnSlot.GetArmyTroops();
    if (troop == nullptr || !slot.ArmyTroopsOnSlot.CheckIsActive()) {
      _txLevel->SetActive(false);
      _skg->Clear();
      _skg->host().SetActive(false);
      return;
    }
    _txLevel->SetActive(true);
    // Levels are stored from zero, so a stored 0 is shown as 1.
    _txLevel->text =
        Common("lvl.{0}", FScript::FormatNumber(static_cast<double>(troop->Level.Level + 1)));
    _skg->host().SetActive(true);
    _skg->Set(TroopSkeleton(troop->Type), troop->GetNameSkin());
    return;
  }
  _arrow->SetActive(false);
  _txLevel->SetActive(false);
  _skg->Clear();
  _skg->host().SetActive(false);
  _iconSlot->SetActive(false);
  if (slot.GetUnlockPrice() <= 0) {
    // Only a store pack opens it.
    _box->SetActive(false);
    return;
  }
  _box->SetActive(true);
  if (slot.IsBuyNext) {
    // With too few gems the price stays visible but the button takes no presses; the timer does
    // not touch this, the currency event does.
    const bool enough = slot.GetIsEnoughGem();
    _iconLocked->SetActive(false);
    _iconBuy->SetActive(true);
    _txPrice->text = FScript::FormatNumber(slot.GetUnlockPrice(), 3, -1);
    _bt->interactable = enough;
    _bt->fill = enough ? UiStyle::Hex(0x2f6d3a) : UiStyle::kPanel;
  } else {
    _iconBuy->SetActive(false);
    _iconLocked->SetActive(true);
    _bt->interactable = false;
    _bt->fill = UiStyle::Hex(0x1b2536);
  }
}

void TroopsUi::ItenmUiSlots::BtClick() {
  if (_itemSlot == nullptr) return;
  Troops& army = _ins->data().ArmyTroopsManager;
  ItemSlots& slot = *_itemSlot;
  if (slot.CheckIsUnlock()) {
    if (slot.GetIsCanChange()) {
      // Must read the chosen troop's id before SetCancedSelect below clears the choice.
      army.SlotManager.SetEquipArmyTroopsToSlot(_index, army.SlotManager.GetIdTemp());
    } else if (ArmyTroops* troop = slot.ArmyTroopsOnSlot.GetArmyTroops()) {
      lanehold::PTroopsInfoCtr::Show(true, troop);
    }
  } else if (slot.GetIsEnoughGem()) {
    slot.SetUnlock(false);
  } else {
    lanehold::ProgressionEvents::QuickNotice(2);
  }
  // Runs after every outcome, a plain click on an empty slot included. It ends the choice and
  // redraws, so a slot that was just filled or bought shows its new state.
  _ins->_boxMainManager._pageTroopsManager._boxTroopsListManager.SetCancedSelect();
  ButtonSound();
}

// --- The troop list ---

TroopsUi::ItenmUiArmys& TroopsUi::BoxTroopsListManagers::MakeRow(int index) {
  lanehold::Engine& engine = _ins->game().engine();
  // Held by pointer so that the row's address stays the same when _totalItem grows; the click
  // lambdas below rely on it.
  auto row = std::make_unique<ItenmUiArmys>();
  row->_ins = _ins;
  // A copy of the template's place and size; the card's widgets are its children.
  Widget& box = _boxList->Add(fmt::format("ArmyRowBox{}", index), {}, _prefab->size);
  row->_box = &box;
  // The button is separate from its box because CullRows switches the button off for cards out of
  // view while the box keeps marking the row as used.
  Widget& bt = box.Add(fmt::format("ArmyRow{}", index), {}, kCard);
  bt.cornerRadius = UiStyle::kCorner;
  bt.raycastTarget = true;
  bt.outlineColor = UiStyle::kPanelEdge;
  bt.outlineWidth = 3;
  row->_bt = &bt;
  // Six units smaller on each side, so the button's darker fill shows as a border. The gradient
  // itself is set in the card's SetUi, when the rarity is known.
  Widget& bgr = bt.Add("Bgr", {}, {kCard.x - 12, kCard.y - 12});
  bgr.cornerRadius = UiStyle::kCorner - 4;
  row->_bgr = &bgr;
  row->_boxFxSelect = &bt.Add("BoxFxSelect", {}, kCard);
  Widget& figure = bt.Add("Skg", {0, -8}, {kCard.x - 40, kCard.y - 90});
  row->_skg = std::make_unique<lanehold::TroopFigure>(engine, figure);
  row->_txLevel =
      &Label(bt, "TxLevel", {0, kCard.y / 2 - 34}, {kCard.x - 20, 46}, UiStyle::kTextNormal);
  row->_txLevel->bold = true;
  Widget& check = bt.Add(fmt::format("ArmyRowSelect{}", index),
                         {kCard.x / 2 - 44, -kCard.y / 2 + 44}, {68, 68});
  check.fill = UiStyle::Hex(0x0f1726, 0.75f);
  check.cornerRadius = 34;
  // Takes its own touches, so ticking a troop does not also open its information popup.
  check.raycastTarget = true;
  row->_btChecked = &check;
  row->_checked = &check.Add("Checked", {}, {48, 48});
  SetIcon(*row->_checked, IconId::Tick);
  row->_iconCanUpgrade =
      &bt.Add("IconCanUpgrade", {-kCard.x / 2 + 38, -kCard.y / 2 + 42}, {44, 52});
  row->_iconCanUpgrade->paint = PaintArrowUp;
  row->_obTxNew =
      &Label(bt, "TxNew", {-kCard.x / 2 + 58, -kCard.y / 2 + 36}, {96, 42}, UiStyle::kTextSmall);
  row->_obTxNew->text = Localized("ARMY_TROOP_NEW", "NEW");
  row->_obTxNew->bold = true;
  row->_obTxNew->fill = UiStyle::kRed;
  row->_obTxNew->cornerRadius = 12;
  // The plain pointer stays valid after the row is moved into _totalItem, because the move passes
  // on ownership and leaves the object in place.
  ItenmUiArmys* r = row.get();
  bt.onClick = [r] {
    if (!r->_ins->WasDragged()) r->BtClick();
  };
  check.onClick = [r] {
    if (!r->_ins->WasDragged()) r->BtChecked();
  };
  _totalItem.push_back(std::move(row));
  return *_totalItem.back();
}

// Rebuilds the list from the owned troops. Existing rows are reused and new ones made only when
// there are more troops than rows; rows left over are hidden, not deleted. Text and figures are
// not set here but in CullRows, which LayoutTroops reaches at the end.
void TroopsUi::BoxTroopsListManagers::SetLoadItemToLists() {
  Troops& army = _ins->data().ArmyTroopsManager;
  // The rows borrow these pointers from TotalArmyTroops, so the list has to be rebuilt when troops
  // are added or removed.
  std::vector<ArmyTroops*> owned;
  owned.reserve(army.TotalArmyTroops.size());
  for (const auto& troop : army.TotalArmyTroops) {
    if (troop) owned.push_back(troop.get());
  }
  // Lower rarity comes first, then the lower type. The stable sort leaves equal troops in their
  // stored order, so cards do not change places between rebuilds.
  std::stable_sort(owned.begin(), owned.end(), [](const ArmyTroops* a, const ArmyTroops* b) {
    if (a->Rarity != b->Rarity) return a->Rarity < b->Rarity;
    return a->Type < b->Type;
  });
  // Clears each row first, so a row beyond the new count is hidden and holds no pointer to an old
  // troop.
  for (auto& row : _totalItem) {
    row->_box->SetActive(false);
    row->_itemArmyTroops = nullptr;
  }
  // The selection effect stays with its row only while that row keeps its troop.
  _fxSelect->SetActive(false);
  const int count = static_cast<int>(owned.size());
  // Rounds up: nine troops give (9 + 3) / 4 = 3 lines and a height of 918, while no troops give no
  // lines and a height of 0.
  const int lines = (count + kListColumns - 1) / kListColumns;
  const float listH = static_cast<float>(lines) * kCardLineStep;
  for (int i = 0; i < count; ++i) {
    // The index rises one at a time, so MakeRow appends exactly at position i.
    ItenmUiArmys& row =
        i < static_cast<int>(_totalItem.size()) ? *_totalItem[static_cast<size_t>(i)] : MakeRow(i);
    row._itemArmyTroops = owned[static_cast<size_t>(i)];
    const int col = i % kListColumns;
    const int line = i / kListColumns;
    row._box->SetPosition(
        {(static_cast<float>(col) - static_cast<float>(kListColumns - 1) / 2) * kCardStep,
         -listH / 2 + static_cast<float>(line) * kCardLineStep + kCardLineStep / 2});
    row._box->SetActive(true);
    // Drawn when it scrolls into view (CullRows).
    row._dirty = true;
  }
  _shown = count;
  // The list grows downwards from under its header; the page's content follows its height.
  _box->size.y = kListHeaderHeight + listH;
  _boxList->size.y = listH;
  // The box grows around its centre, so its children have to be moved after each change in height.
  // For 918 the box is 988 high and the list is centred at -494 + 70 + 459 = 35.
  _boxList->SetPosition({0, -_box->size.y / 2 + kListHeaderHeight + listH / 2});
  _box->Child(0)->SetPosition({0, -_box->size.y / 2 + 30});
  _oneLoad = true;
  // Stacks the boxes again with the new height and culls, which draws the dirty cards now in view.
  _ins->LayoutTroops();
}

void TroopsUi::BoxTroopsListManagers::SetUi() {
  for (auto& row : _totalItem) {
    if (!row->_box->activeSelf() || !row->_itemArmyTroops) continue;
    // An active button means the card is in view and is redrawn at once; the others are marked and
    // wait until CullRows brings them in.
    if (row->_bt->activeSelf()) {
      row->SetUi();
    } else {
      row->_dirty = true;
    }
  }
}

// Ends the choice of a troop for a slot and hides the frame. The redraw that follows is the one
// the click handlers rely on to show what they changed; without the main UI only this page is
// redrawn.
void TroopsUi::BoxTroopsListManagers::SetCancedSelect() {
  _ins->data().ArmyTroopsManager.SlotManager.SetIsCanChange(-1, true);
  _fxSelect->SetActive(false);
  if (UiCtr::ins) {
    UiCtr::SetUi();
  } else {
    _ins->SetUi();
  }
}

void TroopsUi::ItenmUiArmys::SetUi() {
  if (_itemArmyTroops == nullptr) return;
  _dirty = false;
  const ArmyTroops& troop = *_itemArmyTroops;
  const Color rarity = RarityColour(troop.Rarity);
  _bt->fill = Darker(rarity, 0.55f);
  // The colour is copied into the lambda, which runs at drawing time when the local variable is
  // gone.
  _bgr->paint = [rarity](DrawList& list, const DrawRect& rect, float alpha) {
    list.GradientRect(rect, Faded(rarity, alpha), Faded(Darker(rarity, 0.45f), alpha));
  };
  _skg->Set(TroopSkeleton(troop.Type), troop.GetNameSkin());
  _txLevel->text =
      Common("lvl.{0}", FScript::FormatNumber(static_cast<double>(troop.Level.Level + 1), 3));
  _checked->SetActive(troop.GetIsActive());
  // The arrow and the "NEW" label share the upper left corner, so the arrow waits until the troop
  // is no longer new.
  _iconCanUpgrade->SetActive(troop.Level.CheckIsCanUpgrade() && !troop.IsNew);
  _obTxNew->SetActive(troop.IsNew);
}

void TroopsUi::ItenmUiArmys::BtClick() {
  if (_itemArmyTroops == nullptr) return;
  ArmyTroops& troop = *_itemArmyTroops;
  // Done before SetCancedSelect so that its redraw already leaves out the "NEW" label.
  troop.SetDisNew();
  _ins->_boxMainManager._pageTroopsManager._boxTroopsListManager.SetCancedSelect();
  lanehold::PTroopsInfoCtr::Show(true, &troop);
  ButtonSound();
}

void TroopsUi::ItenmUiArmys::BtChecked() {
  if (_itemArmyTroops == nullptr) return;
  ArmyTroops& troop = *_itemArmyTroops;
  troop.SetUnChecked();
  troop.SetDisNew();
  Widget& fx = *_ins->_boxMainManager._pageTroopsManager._boxTroopsListManager._fxSelect;
  // Read after SetUnChecked, so it tells whether this troop is now the one waiting for a slot; if
  // not, the frame is hidden.
  const bool selected = _ins->data().ArmyTroopsManager.SlotManager.GetIdTemp() == troop.Id;
  // Moves the shared frame from the card that had it last, then sets its place and scale for the
  // new parent.
  fx.SetParent(_boxFxSelect);
  fx.SetPosition({});
  fx.SetScale(1);
  fx.SetActive(selected);
  // Redraws directly rather than through SetCancedSelect, which would drop the choice just made.
  if (UiCtr::ins) {
    UiCtr::SetUi();
  } else {
    _ins->SetUi();
  }
  ButtonSound();
}

// --- Summon box ---

void TroopsUi::BoxSummonManagers::SetUi() {
  if (_smManager == nullptr) return;
  Troops::SummonManagers& sm = *_smManager;
  if (sm.CheckIsMaxLevel()) {
    // At the highest level there is no next goal, so the bar is full and its text hidden.
    SetBar(*_valueExp, _szBarValueExp, 1);
    _txLevel->text = Localized("tx23", "MAX LEVEL");
    _txExp->SetActive(false);
  } else {
    SetBar(*_valueExp, _szBarValueExp, sm.GetValueExp());
    _txLevel->text = Common("lvl.{0}", FScript::FormatNumber(static_cast<double>(sm.Level + 1)));
    _txExp->SetActive(true);
    _txExp->text = sm.GetUiExp();
  }
  _txSummonPrice->text = FScript::FormatNumber(sm.GetSummonPrice(), 3, -1);
  _txDesSummonX1->text = LocalizedWith("tx114", "Summon x{0}", 1);
  _txDesSummonX2->text = LocalizedWith("tx114", "Summon x{0}", 2);
  _iconAd->SetActive(true);
  const bool canPay = sm.PriceSummonCheck();
  _btSummonX1->interactable = canPay;
  _btSummonX1->fill = canPay ? UiStyle::kButton : UiStyle::kButtonOff;
  // The free summon has its own method because the timer repeats just that part each second.
  SetUiTime();
  _onLoad = true;
}

void TroopsUi::BoxSummonManagers::SetUiTime() {
  if (_smManager == nullptr) return;
  Troops::SummonManagers& sm = *_smManager;
  TIMERUN2_INFO& stock = sm.Time;
  _txTimes->text = sm.GetUiTimes();
  const bool free = sm.CheckIsCanSummonFree();
  _btSummonX2->interactable = free;
  _btSummonX2->fill = free ? UiStyle::kButtonBlue : UiStyle::kButtonOff;
  const bool refilling = sm.CheckIsShowBoxTime();
  _boxTime->SetActive(refilling);
  if (!refilling) return;
  // The number of free summons still to be refilled, which sets the full length of the time bar.
  const int missing = stock.timesMax - stock.times;
  const int perUse =
      DTCtr::GC().ArmyPage.ArmyManager.ArmyTroopsManager.Summon.FreeSummon.TimePerTimes;
  constexpr double kTicksPerSecond = 10'000'000.0;
  // The time left comes in ticks of a ten-millionth of a second; a negative rest counts as zero.
  const double allSeconds =
      std::max(0.0, static_cast<double>(stock.GetTimeOut(true)) / kTicksPerSecond);
  // A full stock (nothing missing) or an unset refill time shows a full bar.
  const double span = static_cast<double>(perUse) * 60.0 * static_cast<double>(missing);
  // The refill time is in minutes per use. With 10 minutes and 2 uses missing the span is 1200
  // seconds, so 300 seconds left fill a quarter of the bar, which shrinks as the time runs out.
  SetBar(*_valueTime, _szBarValueTime,
         missing > 0 && span > 0 ? static_cast<float>(allSeconds / span) : 1.0f);
  _txTime->text = sm.GetUiTimeLeft();
}

void TroopsUi::BoxSummonManagers::BtLevelSummon() {
  lanehold::PSummonLevelCtr::Show(true);
  _ins->_boxMainManager._pageTroopsManager._boxTroopsListManager.SetCancedSelect();
  ButtonSound();
}

void TroopsUi::BoxSummonManagers::BtSummonX1() {
  if (_smManager == nullptr) return;
  // Comes before SetCancedSelect, so that its redraw shows the price and experience after the
  // summon.
  _smManager->SetSummon(false);
  _ins->_boxMainManager._pageTroopsManager._boxTroopsListManager.SetCancedSelect();
  ButtonSound();
}

void TroopsUi::BoxSummonManagers::BtSummonX2() {
  if (_smManager == nullptr) return;
  _ins->_boxMainManager._pageTroopsManager._boxTroopsListManager.SetCancedSelect();
  _smManager->SetSummonFree();
}

// --- Walls tab -------------------------------------------------------------------------------

void WallsUi::SetUi() {
  // The currency event calls this without looking at the tab, so hidden pages are turned away
  // here.
  if (!_ins->GetIsShow()) return;
  Walls& walls = _ins->data().ArmyWallManager;
  // The entries are looked up on the first refresh and again on later ones until the wall itself
  // is found. Tower slot i takes type i + 1, while the rows start with the wall at type 0.
  if (!_onLoad) {
    for (int i = 0; i < 6; ++i) {
      _towerSlot[static_cast<size_t>(i)]._armyWall =
          walls.GetArmyWall(static_cast<ArmyWallType>(i + 1));
    }
    for (int i = 0; i < 7; ++i) {
      _item[static_cast<size_t>(i)]._armyWall = walls.GetArmyWall(static_cast<ArmyWallType>(i));
    }
    _onLoad = _item[0]._armyWall != nullptr;
  }
  for (TowerSlots& slot : _towerSlot) slot.SetUi();
  for (Items& item : _item) item.SetUi();
}

void WallsUi::TowerSlots::SetUi() {
  if (_armyWall == nullptr) return;
  const Walls::ArmyWalls& tower = *_armyWall;
  // Only one tower is for sale at a time; later ones show the lock even when there are enough
  // gems.
  const bool isNext = _ins->data().ArmyWallManager.GetWallUnlockNext() == _armyWall;
  _tower->SetActive(tower.CheckIsUnlock());
  if (tower.CheckIsUnlock()) {
    _bt->fill = UiStyle::Hex(0x2a3b5a);
    // An owned tower has nothing to buy, and its upgrade is in the row below.
    _bt->interactable = false;
    _iconLocked->SetActive(false);
    _iconBuy->SetActive(false);
  } else if (isNext) {
    const bool enough = tower.GetIsEnoughGem();
    _bt->fill = enough ? UiStyle::Hex(0x2f6d3a) : UiStyle::Hex(0x2a3b5a);
    _bt->interactable = enough;
    _iconLocked->SetActive(false);
    _iconBuy->SetActive(true);
    _txPrice->text = FScript::FormatNumber(tower.GetUnlockPrice(), 3, -1);
  } else {
    _bt->fill = UiStyle::Hex(0x1b2536);
    _bt->interactable = false;
    _iconBuy->SetActive(false);
    _iconLocked->SetActive(true);
  }
}

void WallsUi::TowerSlots::BtClick() {
  // SetUi lets only the next tower take presses, and only with enough gems, so the owned case is
  // what remains to be turned away.
  if (_armyWall == nullptr || _armyWall->CheckIsUnlock()) return;
  _armyWall->SetUnlockFromSlot();
  ButtonSound();
}

void WallsUi::Items::SetUi() {
  if (_armyWall == nullptr) return;
  const Walls::ArmyWalls& entry = *_armyWall;
  // A locked entry is hidden but keeps its place, as the rows were laid out once in BuildWalls.
  _box->SetActive(entry.CheckIsUnlock());
  if (!entry.CheckIsUnlock()) return;
  _txLevel->text = entry.Level.GetLevelText();
  _txExp->text = entry.Level.GetExpText();
  SetBar(*_valueExp, _szValueExp, entry.Level.GetExpValue());
  // The argument counts levels ahead: 0 gives the present value and 1 the value after the next
  // upgrade.
  _txValueCurrent->text = FScript::FormatNumber(entry.GetValue(0), 3, -1);
  _txValueNext->text = FScript::FormatNumber(entry.GetValue(1), 3, -1);
  _txGold->text = FScript::FormatNumber(entry.Level.GetUpgradePrice(), 3, -1);
  const bool enough = entry.Level.GetIsEnoughGold();
  _btUpgrade->interactable = enough;
  _btUpgrade->fill = enough ? UiStyle::kButton : UiStyle::kButtonOff;
}

void WallsUi::Items::BtUpgrade() {
  // The press handler calls this directly, so the gold is tested here as well as for the button's
  // look.
  if (_armyWall == nullptr || !_armyWall->Level.GetIsEnoughGold()) return;
  _armyWall->SetUpgradeWithQuestProgress();
  PlayFxButton();
  ButtonSound();
}

void WallsUi::Items::PlayFxButton() {
  // Plays in the widget behind the button and takes the button's size, so the ring matches its
  // outline.
  pressRing_.Play(_ins->game().engine(), *_boxFxButton, _btUpgrade->size);
}

}  // namespace GroupPageUis

}  // namespace lanehold
