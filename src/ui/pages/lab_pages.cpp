/*
 * Builds the lab page's widgets once in the constructor and from then on only fills, recolours and
 * switches them to match the progression records. Ini has to come before the first useful redraw,
 * since it stores the record pointer and subscribes to refreshes and gem changes. SetUi passes
 * down to the slots and cards, which look up their records and keep the pointers for their button
 * handlers. A press calls the rules and leaves the widgets alone; the screen follows through the
 * events. An engine update follows drags and repeats the layout when a height changes.
 */
#include "ui/pages/lab_pages.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "app/audio/audio_ctr.hpp"
#include "app/popups/popup.hpp"
#include "app/shell/g_ctr.hpp"
#include "app/shell/game.hpp"
#include "app/shell/localization_ctr.hpp"
#include "battle/main_games_ctr.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"
#include "ui/pages/page_kit.hpp"
#include "ui/shell/ui_ctr.hpp"
#include "ui/style/icon_painter.hpp"
#include "ui/style/ui_style.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"
#include "util/table_text_format.hpp"

namespace lanehold {

namespace GroupPageUis {

namespace {

using lanehold::Color;
using lanehold::DrawList;
using lanehold::DrawRect;
using lanehold::Vector2;
using lanehold::Widget;
using SlotUi = LabPages::SlotManagers::Slots;
using CardUi = LabPages::CardManagers::Cards;
using SlotData = LabPages::Data::SlotManagers::Slots;
using CardData = LabPages::Data::CardManagers::Cards;

// --- Layout, in canvas units (the canvas is 1080 wide). The page's panel stands on the bottom
// bar; the slots sit at its top, under the top bar's stage strip, and the cards scroll below
// them. ---
constexpr float kPageWidth = 1080;
constexpr float kContentWidth = 1040;
constexpr float kTopInset = 150;
constexpr float kGap = 16;

// Two slots and one gap fill the content width: (1040 - 16) / 2 = 512 units each.
constexpr Vector2 kSlot{(kContentWidth - kGap) / 2, 212};
constexpr float kSlotsHeight = 2 * kSlot.y + kGap;
constexpr Vector2 kSpeedUpButton{300, 76};
constexpr Vector2 kBuyButton{300, 92};

constexpr float kHeaderHeight = 76;
// The view starts 150 + 440 + 76 = 666 units below the bar's top, so a change to the slots or the
// header moves the cards along.
constexpr float kViewTop = kTopInset + kSlotsHeight + kHeaderHeight;
constexpr float kViewBottomPad = 14;

constexpr Vector2 kCard{kContentWidth, 176};
constexpr float kCardStep = kCard.y + 12;
constexpr Vector2 kStartButton{268, 110};

// The card's name: the text whose key the battle's assets list for its type.
std::string CardName(int type) {
  // The keys come from the battle's assets, so without a MainGamesCtr instance the type's own name
  // is used. The same happens for a type outside the key list or a key whose text is empty.
  if (lanehold::MainGamesCtr::ins != nullptr) {
    const auto& keys = lanehold::MainGamesCtr::GetCommonAssets().strIdNameCardLab;
    if (type >= 0 && static_cast<size_t>(type) < keys.size()) {
      std::string text = LocalizationCtr::GetText(keys[static_cast<size_t>(type)]);
      if (!text.empty()) return text;
    }
  }
  return std::string(lanehold::NameOf(static_cast<CardLabType>(type)));
}

// A round flask: the mark of a research.
void PaintFlask(DrawList& list, const DrawRect& rect, float alpha, Color liquid) {
  const float r = std::min(rect.w, rect.h) * 0.34f;
  const Vector2 c{rect.x + rect.w / 2, rect.y + rect.h - r - 4};
  const float neck = r * 0.55f;
  // Drawn before the ball, which covers its lower end: the neck reaches down to 6 + rect.h - 2r,
  // 10 units past the ball's top edge at rect.h - 2r - 4, so no gap shows between them.
  list.Rect({c.x - neck / 2, rect.y + 6, neck, rect.h - 2 * r},
            Faded(UiStyle::Hex(0xdfe8f5), alpha), 4);
  list.Circle(c, r, Faded(UiStyle::Hex(0xdfe8f5), alpha));
  list.Circle(c, r - 6, Faded(liquid, alpha));
  list.Rect({c.x - neck / 2 - 6, rect.y + 2, neck + 12, 10}, Faded(UiStyle::Hex(0xdfe8f5), alpha),
            4);
  list.Circle({c.x - r * 0.3f, c.y - r * 0.25f}, r * 0.16f,
              Faded(UiStyle::Hex(0xffffff, 0.8f), alpha));
}

// A clock face: the research time.
void PaintClock(DrawList& list, const DrawRect& rect, float alpha) {
  const float r = std::min(rect.w, rect.h) / 2;
  const Vector2 c{rect.x + rect.w / 2, rect.y + rect.h / 2};
  list.Circle(c, r, Faded(UiStyle::kTextDim, alpha));
  list.Circle(c, r - 4, Faded(UiStyle::kPanelEdge, alpha));
  list.Line(c, {c.x, c.y - r * 0.62f}, 3, Faded(UiStyle::kTextDim, alpha));
  list.Line(c, {c.x + r * 0.45f, c.y}, 3, Faded(UiStyle::kTextDim, alpha));
}

// A plus in a ring: the mark of an empty slot.
void PaintEmpty(DrawList& list, const DrawRect& rect, float alpha) {
  const float r = std::min(rect.w, rect.h) / 2;
  const Vector2 c{rect.x + rect.w / 2, rect.y + rect.h / 2};
  const Color line = Faded(UiStyle::Hex(0x8ea3c4), alpha);
  list.Ring(c, r - 3, 5, line);
  list.Line({c.x - r * 0.45f, c.y}, {c.x + r * 0.45f, c.y}, 7, line);
  list.Line({c.x, c.y - r * 0.45f}, {c.x, c.y + r * 0.45f}, 7, line);
}

// Troop cards get a warm liquid, tower cards a cool one, the game speed a green one.
Color CardColour(int type) {
  // Type 0 is tested first because it would otherwise fall in with the troops: types 1 to 9 take
  // the warm colour, 10 and up the cool one.
  if (type == 0) return UiStyle::Hex(0x4cd964);
  return type >= 10 ? UiStyle::Hex(0x3fb6ff) : UiStyle::Hex(0xff8a3d);
}

}  // namespace

// --- The page ------------------------------------------------------------------------------

LabPages::LabPages(lanehold::Game& game, Widget& parent) : game_(game) {
  lanehold::Engine& engine = game_.engine();
  Widget& bar = BuildBox(engine, parent, "LabPage", "BarOrigin",
                         {kPageWidth, GCtr::kLoadUiLayouts[1].labPageHeight});
  StylePanel(bar);

  // The scroll view first, so that the slots and the header stay above cards that reach
  // under them.
  Widget& view = bar.Add("Scroll", {}, {kContentWidth, 100});
  view.clipChildren = true;
  scrollView_ = &view;
  _boxScroll = &view;
  Widget& content = view.Add("BoxCard", {}, {kContentWidth, 100});
  BuildCards(content);
  BuildSlots(bar);

  Widget& header = Label(bar, "TxHeader", {}, {kContentWidth - 40, kHeaderHeight - 16},
                         UiStyle::kTextLarge, lanehold::TextAlign::Left);
  header.text = Localized("LAB_CARDS_HEADER", "Research");
  header.bold = true;
  header_ = &header;

  // Layout reads header_, scrollView_ and the slots' container, so it can run only once all three
  // exist.
  Layout();
  _box->SetActive(false);
}

LabPages::~LabPages() {
  // The update's lambda holds this page's pointer, so it must be removed before the page goes. The
  // handle is none if Ini never ran.
  if (!dragWatch_.IsNone()) game_.engine().RemoveUpdate(dragWatch_);
}

LabPages::Data& LabPages::data() const {
  return DTCtr::GD().LabPage;
}

// Builds the four looks of a slot on top of one another in the same box; SlotUi::SetUi later
// switches on the one that fits the record. The widgets are made once and their pointers kept, as
// redraws only switch and fill them.
void LabPages::BuildSlots(Widget& bar) {
  Widget& box = bar.Add("BoxSlot", {}, {kContentWidth, kSlotsHeight});
  _slotManager._obSlot = &box;
  for (int k = 0; k < Data::SlotManagers::kSlotCount; ++k) {
    SlotUi& s = _slotManager._slotUi[static_cast<size_t>(k)];
    s._idItem = k;
    s._ins = this;
    // Positions count from the container's centre with y growing downwards, two slots to a row:
    // slot 0 lands at (-264, -114), slot 1 at (264, -114) and slot 3 at (264, 114).
    const float x = (k % 2 == 0 ? -1.0f : 1.0f) * (kSlot.x + kGap) / 2;
    const float y = (k < 2 ? -1.0f : 1.0f) * (kSlot.y + kGap) / 2;
    Widget& slot = box.Add(fmt::format("LabSlot{}", k), {x, y}, kSlot);
    slot.fill = UiStyle::kPanelLight;
    slot.cornerRadius = UiStyle::kCorner;
    slot.outlineColor = UiStyle::kPanelEdge;
    slot.outlineWidth = 3;
    s._box = &slot;

    // Bought and empty.
    Widget& empty = slot.Add("IconAdd", {}, kSlot);
    Widget& plus = empty.Add("Mark", {0, -26}, {96, 96});
    plus.paint = PaintEmpty;
    Widget& emptyText = Label(empty, "TxEmpty", {0, 62}, {kSlot.x - 40, 44}, UiStyle::kTextSmall);
    emptyText.text = Localized("LAB_SLOT_EMPTY", "Empty slot: pick a research below");
    emptyText.textColor = UiStyle::kTextDim;
    s._iconAdd = &empty;

    // Researching.
    Widget& item = slot.Add("BoxItem", {}, kSlot);
    s._boxItem = &item;
    Widget& flask = item.Add("Icon", {-kSlot.x / 2 + 44, -kSlot.y / 2 + 36}, {52, 60});
    flask.paint = [](DrawList& list, const DrawRect& rect, float alpha) {
      PaintFlask(list, rect, alpha, UiStyle::Hex(0x9b59d6));
    };
    s._txName = &Label(item, "TxName", {30, -kSlot.y / 2 + 34}, {kSlot.x - 100, 50},
                       UiStyle::kTextNormal, lanehold::TextAlign::Left);
    s._txName->bold = true;
    const float barX = -kSlot.x / 2 + 26 + SlotUi::_szBar.x / 2;
    Widget& track = item.Add("BarTime", {barX, -22}, SlotUi::_szBar);
    track.fill = UiStyle::kPanelEdge;
    track.cornerRadius = SlotUi::_szBar.y / 2;
    Widget& value = track.Add("Value", {}, SlotUi::_szBar);
    value.fill = UiStyle::kGem;
    value.cornerRadius = SlotUi::_szBar.y / 2;
    s._valueTime = &value;
    const float timeX = barX + SlotUi::_szBar.x / 2 + 16;
    const float timeW = kSlot.x / 2 - 20 - timeX;
    s._txTime = &Label(item, "TxTime", {timeX + timeW / 2, -22}, {timeW, 48}, UiStyle::kTextNormal,
                       lanehold::TextAlign::Left);
    s._txTime->bold = true;
    // Both speed-up buttons get this spot, 12 units above the slot's bottom edge, so at most one
    // of them may be active at a time.
    const Vector2 btPos{0, kSlot.y / 2 - kSpeedUpButton.y / 2 - 12};
    Widget& gem =
        Button(item, fmt::format("LabSlotGem{}", k), btPos, kSpeedUpButton, UiStyle::kButton);
    s._btReduceTime1 = &gem;
    Widget& gemIcon = gem.Add("IconGem", {-kSpeedUpButton.x / 2 + 36, 0}, {42, 42});
    SetIcon(gemIcon, IconId::Gem);
    s._txGem = &Label(gem, "TxGem", {-kSpeedUpButton.x / 2 + 100, 0}, {76, 60},
                      UiStyle::kTextNormal, lanehold::TextAlign::Left);
    s._txGem->bold = true;
    s._txReduceTime1 = &Label(gem, "TxReduceTime", {kSpeedUpButton.x / 2 - 80, 0}, {140, 60},
                              UiStyle::kTextNormal, lanehold::TextAlign::Right);
    s._txReduceTime1->bold = true;
    Widget& ad =
        Button(item, fmt::format("LabSlotAd{}", k), btPos, kSpeedUpButton, UiStyle::kButtonBlue);
    s._btReduceTime2 = &ad;
    s._iconAd = &ad.Add("IconAd", {-kSpeedUpButton.x / 2 + 52, 0}, {64, 48});
    SetIcon(*s._iconAd, IconId::Advert);
    s._txReduceTime2 = &Label(ad, "TxReduceTime", {44, 0}, {180, 60}, UiStyle::kTextNormal);
    s._txReduceTime2->bold = true;
    // The handlers hold a reference to the slot's entry in the page's own array, so the page has
    // to stay at one address for as long as the buttons live.
    gem.onClick = [&s] { s.BtReduceTime(); };
    ad.onClick = [&s] { s.BtReduceTime(); };

    // On sale: the caption above the button goes with it.
    Widget& buy =
        Button(slot, fmt::format("LabSlotBuy{}", k), {0, 36}, kBuyButton, UiStyle::kButton);
    s._btBuy = &buy;
    Widget& caption =
        Label(buy, "TxBuy", {0, -kBuyButton.y / 2 - 44}, {kSlot.x - 40, 50}, UiStyle::kTextNormal);
    caption.text = Localized("LAB_SLOT_BUY", "New research slot");
    caption.bold = true;
    Widget& buyGem = buy.Add("IconGem", {-56, 0}, {46, 46});
    SetIcon(buyGem, IconId::Gem);
    s._txPrice = &Label(buy, "TxPrice", {30, 0}, {130, 60}, UiStyle::kTextLarge);
    s._txPrice->bold = true;
    buy.onClick = [&s] { s.BtBuy(); };

    // Locked.
    Widget& locked = slot.Add("IconLocked", {}, kSlot);
    Widget& lock = locked.Add("Lock", {0, -24}, {76, 76});
    SetIcon(lock, IconId::Lock);
    Widget& lockedText =
        Label(locked, "TxLocked", {0, 56}, {kSlot.x - 40, 44}, UiStyle::kTextSmall);
    lockedText.text = Localized("LAB_SLOT_LOCKED", "Buy the slot before to open this one");
    lockedText.textColor = UiStyle::kTextDim;
    s._iconLocked = &locked;
  }
}

void LabPages::BuildCards(Widget& content) {
  _cardManager._obCard = &content;
  constexpr int kCardCount = static_cast<int>(CardLabType::CrystalTowerGold) + 1;
  // With fifteen cards this is fifteen steps less the gap after the last one: 15 * 188 - 12 =
  // 2808. The first card's centre is then at -1316 and the last at 1316.
  const float height = static_cast<float>(kCardCount) * kCardStep - (kCardStep - kCard.y);
  content.size.y = height;
  // Sized in full before the loop: the click handlers below keep references to the elements, so a
  // later resize that reallocates would leave them dangling.
  _cardManager._cardUi.resize(kCardCount);
  const float left = -kCard.x / 2;
  const Vector2 btPos{kCard.x / 2 - kStartButton.x / 2 - 18, 0};
  for (int i = 0; i < kCardCount; ++i) {
    CardUi& c = _cardManager._cardUi[static_cast<size_t>(i)];
    c._idItem = i;
    c._ins = this;
    Widget& box =
        content.Add(fmt::format("LabCard{}", i),
                    {0, -height / 2 + static_cast<float>(i) * kCardStep + kCard.y / 2}, kCard);
    box.fill = UiStyle::kPanelLight;
    box.cornerRadius = UiStyle::kCorner;
    c._box = &box;
    Widget& flask = box.Add("Icon", {left + 62, 0}, {80, 100});
    const Color liquid = CardColour(i);
    flask.paint = [liquid](DrawList& list, const DrawRect& rect, float alpha) {
      PaintFlask(list, rect, alpha, liquid);
    };
    c._txName = &Label(box, "TxName", {left + 120 + 330, -38}, {660, 52}, UiStyle::kTextNormal,
                       lanehold::TextAlign::Left);
    c._txName->bold = true;
    Widget& clock = box.Add("IconTime", {left + 140, 36}, {34, 34});
    clock.paint = PaintClock;
    c._txTime = &Label(box, "TxTime", {left + 166 + 90, 36}, {180, 44}, UiStyle::kTextSmall,
                       lanehold::TextAlign::Left);
    c._txTime->textColor = UiStyle::kTextDim;
    c._txValueCurrent = &Label(box, "TxValueCurrent", {-40, 36}, {150, 48}, UiStyle::kTextNormal,
                               lanehold::TextAlign::Right);
    c._txValueCurrent->bold = true;
    c._arrow = &box.Add("Arrow", {60, 36}, {36, 36});
    SetIcon(*c._arrow, IconId::ArrowRight);
    c._txValueNext = &Label(box, "TxValueNext", {160, 36}, {130, 48}, UiStyle::kTextNormal,
                            lanehold::TextAlign::Left);
    c._txValueNext->bold = true;
    c._txValueNext->textColor = UiStyle::Hex(0x8ef58a);

    Widget& bt =
        Button(box, fmt::format("LabCardStart{}", i), btPos, kStartButton, UiStyle::kButton);
    c._btStartResearch = &bt;
    Widget& gem = bt.Add("IconGem", {-kStartButton.x / 2 + 46, 0}, {50, 50});
    SetIcon(gem, IconId::Gem);
    c._txPrice =
        &Label(bt, "TxPrice", {28, 0}, {kStartButton.x - 100, kStartButton.y}, UiStyle::kTextLarge);
    c._txPrice->bold = true;
    // A press that ends a drag of the list must not start a research, so it is dropped.
    bt.onClick = [this, &c] {
      if (!scroll_.WasDragged()) c.BtStartResearch();
    };

    // Makes a caption with the start button's place and size. CardUi::SetUi leaves just one of the
    // button and the two marks active, so they do not overlap on screen.
    const auto mark = [&](std::string name, Color colour, std::string text) -> Widget& {
      Widget& w = Label(box, std::move(name), btPos, kStartButton, UiStyle::kTextNormal);
      w.fill = UiStyle::Hex(0x0f1726, 0.55f);
      w.cornerRadius = UiStyle::kCorner;
      w.outlineColor = colour;
      w.outlineWidth = 3;
      w.textColor = colour;
      w.bold = true;
      w.text = std::move(text);
      return w;
    };
    c._obResearching =
        &mark("ObResearching", UiStyle::kGem, Localized("LAB_CARD_RESEARCHING", "Researching"));
    c._obMaxed = &mark("ObMaxed", UiStyle::kGold, Localized("tx23", "MAX LEVEL"));
  }
}

// Fits the page to its parent and stacks the bar's parts from its top down. Positions are centre
// based: -h / 2 is the bar's top edge, and half heights are added to reach a part's centre.
void LabPages::Layout() {
  Widget* parent = _box->parent();
  if (parent) _box->size = parent->size;
  _box->SetPosition({});
  const float h = _boxBarOrigin->size.y;
  _boxBarOrigin->size.x = kPageWidth;
  _boxBarOrigin->SetPosition({0, _box->size.y / 2 - h / 2});
  _slotManager._obSlot->SetPosition({0, -h / 2 + kTopInset + kSlotsHeight / 2});
  header_->SetPosition({0, -h / 2 + kTopInset + kSlotsHeight + kHeaderHeight / 2 + 4});
  // With h = 1600 the view is 1600 - 666 - 14 = 920 high and its centre is at -800 + 666 + 460 =
  // 326, ending 14 units above the bar's bottom. The floor of 100 keeps a very low bar from giving
  // a zero or negative height.
  const float viewH = std::max(100.0f, h - kViewTop - kViewBottomPad);
  scrollView_->size = {kContentWidth, viewH};
  scrollView_->SetPosition({0, -h / 2 + kViewTop + viewH / 2});
  // Two heights, not a point: the page's in x and the bar's in y. The update in Ini compares them
  // to see whether a new layout is due.
  laidOut_ = {_box->size.y, h};
  ScrollBy(0);
}

void LabPages::Reanchor() {
  Layout();
}

void LabPages::ScrollBy(float dy) {
  scroll_.ScrollBy(*scrollView_, dy);
}

void LabPages::Ini() {
  _originData = &data();
  lanehold::ProgressionEvents& events = game_.progressionEvents();
  // Emptied first, so a repeated Ini starts from a fresh list instead of adding to the old one.
  subscriptions_.clear();
  // The whole page's refresh reaches SetUi through the shell; a slot's comes here.
  subscriptions_.push_back(events.refresh.Subscribe([this](lanehold::UiRefresh what, int arg) {
    if (what != lanehold::UiRefresh::LabSlot || !_isShow) return;
    if (arg >= 0 && arg < static_cast<int>(_slotManager._slotUi.size())) {
      _slotManager._slotUi[static_cast<size_t>(arg)].SetUiTime();
    }
  }));
  subscriptions_.push_back(events.currencyChanged.Subscribe([this](lanehold::Currency c) {
    // The gem count decides whether the buy and start buttons can be pressed, so slots and cards
    // are both redrawn.
    if (c == lanehold::Currency::Gem) SetUi();
  }));
  if (dragWatch_.IsNone()) {
    dragWatch_ = game_.engine().AddUpdate(_box->node(), [this](float) {
      scroll_.Follow(game_.input(), *scrollView_);
      // Compares the heights of the last layout with the present ones, and the page's with its
      // parent's. Layout stores or copies all of them, so the test is false again on the next
      // update unless something changed.
      if (laidOut_.x != _box->size.y || laidOut_.y != _boxBarOrigin->size.y ||
          (_box->parent() && _box->parent()->size.y != _box->size.y)) {
        Layout();
      }
    });
  }
}

void LabPages::SetShow(bool isShow) {
  if (isShow) scroll_.Reset();
  PageOrigin::SetShow(isShow);
  if (isShow && _originData != nullptr) _originData->CheckShowRedNoti(true);
}

void LabPages::SetUi() {
  if (_originData == nullptr || !_isShow) return;
  _slotManager.SetUi();
  _cardManager.SetUi();
}

bool LabPages::GetIsUnlock() const {
  return _originData != nullptr && _originData->IsUnlock;
}

const UnlockConditions_0* LabPages::GetUnlockConditions() const {
  return _originData ? _originData->GetUnlockConditions() : nullptr;
}

void LabPages::SetShowRedNoti() {
  // The notice sits on the bottom bar's tab and not on this page, so it needs the UI controller as
  // well as the record; a tab that is not found is skipped.
  if (_originData == nullptr || UiCtr::ins == nullptr) return;
  if (auto* tab = UiCtr::UiBottom_().TabManager_().GetBtTab(static_cast<int>(PageTab::Lab))) {
    tab->SetShowRedNoti(_originData->GetisShowRedNoti());
  }
}

// --- Slots -----------------------------------------------------------------------------------

void LabPages::SlotManagers::SetUi() {
  for (Slots& slot : _slotUi) slot.SetUi();
}

// Sorts the record into one of four states and switches on the matching widgets. If slots 0 and 1
// are bought and GetIdSlotUnlockNext() gives 2, slot 2 shows its price and slot 3 the lock. A slot
// without a record is hidden as a whole.
void SlotUi::SetUi() {
  Data::SlotManagers& slots = _ins->data().SlotManager;
  _item = slots.GetSlot(_idItem);
  if (_item == nullptr) {
    _box->SetActive(false);
    return;
  }
  _box->SetActive(true);
  const SlotData& slot = *_item;
  const bool bought = slot.CheckIsUnlock();
  const bool researching = bought && slot.IdCard != -1;
  const bool onSale = !bought && slots.GetIdSlotUnlockNext() == _idItem;
  _box->fill = bought ? UiStyle::kPanelLight : UiStyle::Hex(0x1b2536);
  _iconAdd->SetActive(bought && !researching);
  _boxItem->SetActive(researching);
  _btBuy->SetActive(onSale);
  _iconLocked->SetActive(!bought && !onSale);
  _oneLoad = true;
  if (onSale) {
    const bool enough = slot.GetIsEnoughGem();
    _txPrice->text = FScript::FormatNumber(slot.GetUnlockPrice(), 3, -1);
    _btBuy->interactable = enough;
    _btBuy->fill = enough ? UiStyle::kButton : UiStyle::kButtonOff;
  }
  if (researching) {
    _txName->text = CardName(slot.IdCard);
    // Has to follow the switch of _boxItem above: SetUiTime calls back into SetUi while that
    // widget is off, and the two would then call each other without end.
    SetUiTime();
  }
}

void SlotUi::SetUiTime() {
  _item = _ins->data().SlotManager.GetSlot(_idItem);
  const bool researching = _item != nullptr && _item->CheckIsUnlock() && _item->IdCard != -1;
  // A research that began or ended since the last redraw changes the whole slot.
  if (!researching || !_boxItem->activeSelf()) {
    SetUi();
    return;
  }
  const SlotData& slot = *_item;
  const CardData* card = slot.GetCardInSlot();
  if (card == nullptr) {
    card = &_ins->data().CardManager.GetCard(static_cast<CardLabType>(slot.IdCard));
  }
  // Ticks become whole seconds, the unit the card's time is compared in. With 900 seconds left of
  // 3600 the bar stands at 0.25 and shrinks towards 0; a full time of 0 gives an empty bar instead
  // of a division by zero.
  const int64_t remaining = slot.Time.GetTimeOut() / lanehold::kTicksPerSecond;
  const int full = card->GetTime();
  SetBar(*_valueTime, _szBar,
         full > 0 ? static_cast<float>(static_cast<double>(remaining) / full) : 0.0f);
  _txTime->text = GroupPageDatas::TimerText(remaining);
  SetUiReduceButtons(slot);
}

void SlotUi::SetUiReduceButtons(const SlotData& slot) {
  const auto& config = DTCtr::GC().LabPage;
  const bool byGem = slot.CheckIsCanReduceTimeByGem();
  const std::string reduce =
      LocalizedWith("tx166", "-{0} min", static_cast<int>(config.ReduceTime));
  _btReduceTime1->SetActive(byGem);
  _btReduceTime2->SetActive(!byGem);
  if (byGem) {
    _txGem->text = fmt::format("{}", static_cast<int>(config.GemsToReduceTime));
    _txReduceTime1->text = reduce;
  } else {
    // Adverts count as always there: the press tells when none is ready.
    _iconAd->SetActive(true);
    _txReduceTime2->text = reduce;
  }
}

// Asks for the gems again at the press, as the button's state dates from the last redraw. Nothing
// is redrawn here: the slot's new look comes with the events. The sound plays for a refusal too.
void SlotUi::BtBuy() {
  if (_item == nullptr) return;
  if (_item->GetIsEnoughGem()) {
    _item->SetUnlock(false);
  } else {
    lanehold::ProgressionEvents::QuickNotice(2);
  }
  ButtonSound();
}

void SlotUi::BtReduceTime() {
  if (_item == nullptr) return;
  _item->SetReduceTime();
  ButtonSound();
}

// --- Cards -----------------------------------------------------------------------------------

void LabPages::CardManagers::SetUi() {
  for (Cards& card : _cardUi) card.SetUi();
}

// Checks the states in order of precedence. A maxed card hides the start button and the research
// mark and returns early, a card under research returns before the price is written, and only a
// card that is neither gets a price and a start button.
void CardUi::SetUi() {
  Data& lab = _ins->data();
  _item = &lab.CardManager.GetCard(static_cast<CardLabType>(_idItem));
  _oneLoad = true;
  const CardData& card = *_item;
  _txName->text = CardName(_idItem);
  _txValueCurrent->text = card.GetValueUi();
  _txTime->text = card.GetTimetUi();
  const bool maxed = card.Level.GetIsMaxLevel();
  _arrow->SetActive(!maxed);
  _txValueNext->SetActive(!maxed);
  _obMaxed->SetActive(maxed);
  if (maxed) {
    _obResearching->SetActive(false);
    _btStartResearch->SetActive(false);
    return;
  }
  _txValueNext->text = card.GetValueNextUi();
  const bool researching = card.CheckIsActiveResearch();
  _obResearching->SetActive(researching);
  _btStartResearch->SetActive(!researching);
  if (researching) return;
  _txPrice->text = FScript::FormatNumber(card.Level.GetResearchPrice(), 3, -1);
  // Both must hold: an index other than -1 for an empty slot, and enough gems. With the gems at
  // hand but no slot empty the button stays grey.
  const bool can = lab.SlotManager.GetIdSlotIsEmpty() != -1 && card.Level.GetIsEnoughGem();
  _btStartResearch->interactable = can;
  _btStartResearch->fill = can ? UiStyle::kButton : UiStyle::kButtonOff;
}

// `_item` is null until the first redraw, and a press before that is ignored. The slot manager is
// handed the card's record; the card's own look changes with the next redraw.
void CardUi::BtStartResearch() {
  if (_item == nullptr) return;
  _ins->data().SlotManager.SetEqipACard(*_item);
  ButtonSound();
}

}  // namespace GroupPageUis

}  // namespace lanehold
