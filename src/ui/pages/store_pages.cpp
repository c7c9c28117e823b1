/*
 * Builds the store page's offer cards, places them in a scrolling column and turns presses into
 * purchases or claims. The constructor creates the widgets and lays them out once, but redraws do
 * nothing until Ini has linked the page to the store's record. A press runs from the button
 * through the drag check to BtClick and the offer's callback, which calls the purchase controller
 * or the record and then redraws the page. Offers look their records up through DTCtr at every
 * redraw, so the widgets hold no store state of their own. A redraw that shows or hides a card
 * also triggers a new layout.
 */
#include "ui/pages/store_pages.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/shell/g_ctr.hpp"
#include "app/shell/game.hpp"
#include "app/shell/localization_ctr.hpp"
#include "online/store_purchases_ctr.hpp"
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

using lanehold::Vector2;
using lanehold::Widget;

// --- Layout, in canvas units (the canvas is 1080 wide). The page's panel stands on the bottom
// bar; the offers sit below the top bar's stage strip, in rows of up to three tiles under
// their section's heading, so that the whole catalogue fits the shorter page. ---
constexpr float kPageWidth = 1080;
constexpr float kContentWidth = 1040;
constexpr float kTopInset = 150;
constexpr float kViewBottomPad = 14;
constexpr float kHeaderHeight = 50;
constexpr int kColumns = 3;
constexpr float kTileGap = 10;
// Three tiles and the two gaps between them fill the content's width: (1040 - 2 * 10) / 3 = 340
// units each.
constexpr Vector2 kTile{(kContentWidth - (kColumns - 1) * kTileGap) / kColumns, 300};
constexpr float kSectionGap = 6;
constexpr Vector2 kPicture{104, 104};
// Offsets count from the tile's centre with y growing downwards: -150 + 8 + 52 = -90, so the
// picture covers -142 to -38. The button's centre, 150 - 10 - 35 = 105, gives 70 to 140. The three
// text lines of BuildCard must fit between the two.
constexpr float kPictureY = -kTile.y / 2 + 8 + kPicture.y / 2;
constexpr Vector2 kButton{kTile.x - 36, 70};
constexpr float kButtonY = kTile.y / 2 - 10 - kButton.y / 2;
constexpr float kTextWidth = kTile.x - 24;
constexpr lanehold::Color kOwnedColor = UiStyle::Hex(0x8ef58a);

template <class... T>
std::string Common(std::string_view key, const T&... args) {
  // The pattern comes from the table at run time, so fmt cannot check it while compiling; a
  // malformed one throws. The temporary string lives until the end of this statement, long enough
  // for the view that fmt::runtime keeps.
  return fmt::format(fmt::runtime(std::string(GameStringTables::strCommons[key])), args...);
}

std::string TwoDigits(int64_t n) {
  // Two is the least width, not a limit: 7 gives "07", and 100 stays "100".
  return fmt::format("{:02}", n);
}

// A store counts its gems in full.
std::string Gems(int gems) {
  return FormatTableText(Localized("STORE_GEMS", "+{0} gems"), "+{0} gems", gems);
}

// One offer's tile: picture, title, two lines of what it gives, and the button.
struct Card {
  Widget* box;
  Widget* title;
  Widget* line1;
  Widget* line2;
  Widget* button;
};

// The tile is created at the origin, and LayoutOffers moves it later. The text lines stay empty
// here; the caller either fixes them or hands them to the offer, whose SetUi fills them.
Card BuildCard(Widget& content, std::string name, IconId picture, std::string buttonName) {
  Widget& box = content.Add(std::move(name), {}, kTile);
  box.fill = UiStyle::kPanelLight;
  box.cornerRadius = UiStyle::kCorner;
  Widget& frame = box.Add("Picture", {0, kPictureY}, kPicture);
  frame.fill = UiStyle::kPanel;
  // Half the side as radius turns the square frame into a circle.
  frame.cornerRadius = kPicture.x / 2;
  SetIcon(frame.Add("Icon", {}, {kPicture.x * 0.78f, kPicture.y * 0.78f}), picture);
  Widget& tx = Label(box, "TxTitle", {0, -20}, {kTextWidth, 42}, UiStyle::kTextNormal);
  tx.bold = true;
  Widget& line1 = Label(box, "TxLine1", {0, 17}, {kTextWidth, 34}, UiStyle::kTextSmall);
  line1.textColor = UiStyle::kGem;
  line1.bold = true;
  Widget& line2 = Label(box, "TxLine2", {0, 48}, {kTextWidth, 28}, UiStyle::kTextSmall - 4);
  line2.textColor = UiStyle::kTextDim;
  Widget& bt = Button(box, std::move(buttonName), {0, kButtonY}, kButton, UiStyle::kButton);
  return {&box, &tx, &line1, &line2, &bt};
}

// The badge over a pack's picture (its income factor, say).
void Badge(Widget& box, IconId badge) {
  SetIcon(box.Add("Badge", {kPicture.x / 2 + 4, kPictureY + 26}, {62, 62}), badge);
}

// The owned mark in the button's place.
Widget& OwnedMark(Widget& box) {
  // Covers exactly the button's place, so SetOwned must show one and hide the other. The tick is
  // added before the text, because Build reaches the text as Child(1).
  Widget& mark = box.Add("ObOwned", {0, kButtonY}, kButton);
  mark.fill = UiStyle::kPanel;
  mark.cornerRadius = kButton.y / 2;
  SetIcon(mark.Add("Tick", {-kButton.x / 2 + 50, 0}, {44, 44}), IconId::Tick);
  Widget& tx = Label(mark, "TxOwned", {20, 0}, {kButton.x - 130, kButton.y}, UiStyle::kTextNormal);
  tx.textColor = kOwnedColor;
  tx.bold = true;
  return mark;
}

Widget& ButtonText(Widget& bt, std::string name, Vector2 pos, Vector2 size, float fontSize) {
  Widget& tx = Label(bt, std::move(name), pos, size, fontSize);
  tx.bold = true;
  return tx;
}

}  // namespace

// --- The offers ------------------------------------------------------------------------------

void StorePages::ConsumablePacks::SetShow(bool isShow) {
  // Changes the visibility alone. The other tiles close up or make room only when LayoutOffers
  // runs afterwards.
  if (_box != nullptr) _box->SetActive(isShow);
}

void StorePages::ConsumablePacks::BtClick() {
  if (_callBack) _callBack();
  ButtonSound();
}

void StorePages::ConsumablePacks::SetEnabled(bool can) {
  // A pending purchase blocks the money offers only. The free gems and the owned daily pack's
  // claim have _isMoney false, so they stay usable while a purchase runs.
  const bool enabled = can && !(_isMoney && StorePurchasesCtr::IsPending());
  _bt->interactable = enabled;
  _bt->fill = enabled ? UiStyle::kButton : UiStyle::kButtonOff;
}

void StorePages::ConsumablePacks::SetPriceText() {
  if (_txPrice == nullptr) return;
  const std::string price = StorePurchasesCtr::GetPrice(_product);
  // An empty price falls back to the caption, so the button never stands blank while the store has
  // no price to give.
  _txPrice->text = price.empty() ? Localized("STORE_BUY", "Buy") : price;
}

void StorePages::ConsumablePacks::SetUi() {
  SetPriceText();
  SetEnabled(true);
}

void StorePages::ConsumablePacks::SetOwned(Widget& mark, bool owned) {
  // The mark and the button are switched as a pair. The hidden button is still given its price and
  // disabled, so it is up to date if the pack's record ever reads as not owned again.
  mark.SetActive(owned);
  _bt->SetActive(!owned);
  SetPriceText();
  SetEnabled(!owned);
}

void StorePages::NonConsumablePacks::SetUi() {
  // The pointer to member selects this pack's record within the current store data, which lets one
  // class serve all four packs. Build must have set _member before the first redraw.
  _pack = &(DTCtr::GD().StorePage.*_member);
  _txGem->text = Gems(_pack->GemReward);
  // The cast gives the text a whole number, dropping any fraction. This line is formatted at each
  // redraw and therefore follows the language without being listed in fixedTexts_.
  _txEffect->text =
      FormatTableText(Localized(_effectId, _effect), _effect, static_cast<int>(_pack->GoldIncome));
  SetOwned(*_obTxClaimed, _pack->IsUnlock);
}

void StorePages::PowerBoosterPacks::SetUi() {
  // This pack's record belongs to the battle page's data, unlike the other offers', and its flag
  // is IsOwned instead of IsUnlock.
  _pack = &DTCtr::GD().BattlePage.PowerBoosterManager;
  SetOwned(*_obTxClaimed, _pack->IsOwned);
}

void StorePages::DailyGemPacks::SetUi() {
  _pack = &DTCtr::GD().StorePage.DailyGemPack;
  _txGem->text =
      FormatTableText(Localized("STORE_DAILY_GEMS", "+{0} gems every day"), "+{0} gems every day",
                      FScript::FormatNumber(_pack->GemReward, 3, -1));
  // Price, claim caption and countdown share one button, and one of them shows at a time. _isMoney
  // follows ownership and has to be set before SetEnabled reads it, or a claim would wait for an
  // unrelated purchase.
  const bool owned = _pack->IsUnlock;
  // Owned, a press claims today's gems; before that it buys the pack.
  _isMoney = !owned;
  _txPrice->SetActive(!owned);
  if (!owned) {
    _obTxClaim->SetActive(false);
    _txTime->SetActive(false);
    SetPriceText();
    SetEnabled(true);
    return;
  }
  // With the price hidden, SetUiTime chooses between the claim caption and the countdown and sets
  // the button's state.
  SetUiTime();
}

void StorePages::DailyGemPacks::SetUiTime() {
  _pack = &DTCtr::GD().StorePage.DailyGemPack;
  // The page's tick also comes here for a pack that is not owned; leaving early keeps the price
  // and the buy button as SetUi drew them.
  if (!_pack->IsUnlock) return;
  const bool can = _pack->GetIsCanClaim();
  _obTxClaim->SetActive(can);
  _txTime->SetActive(!can);
  if (!can) {
    // Clamped at zero so that a late reading never shows a negative time. For 3725 seconds the
    // parts are 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, passed on as 01, 02 and 05.
    const int64_t s = std::max<int64_t>(0, _pack->GetSecondsLeft());
    _txTime->text =
        Common("{0}:{1}:{2}s", TwoDigits(s / 3600), TwoDigits(s / 60 % 60), TwoDigits(s % 60));
  }
  SetEnabled(can);
}

void StorePages::FreeGems::SetUi() {
  _pack = &DTCtr::GD().StorePage.FreeGem;
  _txGem->text = Gems(_pack->_gem);
  // Adverts count as always there: the press tells when none is ready.
  _iconAd->SetActive(true);
  SetUiTime();
}

void StorePages::FreeGems::SetUiTime() {
  _pack = &DTCtr::GD().StorePage.FreeGem;
  const bool can = _pack->GetIsCanClaim();
  _obTxFree->SetActive(can);
  _txTime->SetActive(!can);
  if (!can) {
    const int64_t s = std::max<int64_t>(0, _pack->GetSecondsLeft());
    // Minutes are not wrapped into hours: 605 seconds give 10 and 05, and 3700 would give 61 and
    // 40.
    _txTime->text = Common("{0}:{1}s", TwoDigits(s / 60), TwoDigits(s % 60));
  }
  SetEnabled(can);
}

void StorePages::AddMoreDailyGemPacks::SetUi() {
  _pack = &DTCtr::GD().StorePage.DailyGemPack;
  _txGem->text = FormatTableText(Localized("STORE_ADDON_GEMS", "+{0} gems per day"),
                                 "+{0} gems per day", _pack->_gemMore);
  // The add-on has no record of its own and depends on the daily pack's. StorePages::SetUi
  // compares the card's visibility before and after this call to decide whether to lay out again.
  SetShow(_pack->IsUnlock);
  SetPriceText();
  SetEnabled(true);
}

// --- The page --------------------------------------------------------------------------------

StorePages::StorePages(lanehold::Game& game, Widget& parent) : game_(game) {
  Widget& bar = BuildBox(game_.engine(), parent, "StorePage", "BarOrigin",
                         {kPageWidth, GCtr::kLoadUiLayouts[1].storePageHeight});
  StylePanel(bar);
  // The heights of 100 here and for the content are provisional; Layout and LayoutOffers replace
  // them below.
  Widget& view = bar.Add("Scroll", {}, {kContentWidth, 100});
  view.clipChildren = true;
  scrollView_ = &view;
  _boxScroll = &view;
  content_ = &view.Add("BoxOffers", {}, {kContentWidth, 100});
  // Build fills sections_, which Layout walks through LayoutOffers, so it has to come first.
  Build(*content_);
  Layout();
  _box->SetActive(false);
}

StorePages::~StorePages() {
  // The update's lambda holds this page's pointer and must not run after the page is gone. The
  // handle is none if Ini never ran.
  if (!dragWatch_.IsNone()) game_.engine().RemoveUpdate(dragWatch_);
}

StorePages::Data& StorePages::data() const {
  return DTCtr::GD().StorePage;
}

// Runs once, from the constructor. The callbacks made here capture the page and its offer members
// by address, so the page must stay where it was constructed.
void StorePages::Build(Widget& content) {
  const auto header = [&](std::string name, const char* id, const char* fallback) -> Widget& {
    Widget& tx = Label(content, std::move(name), {}, {kContentWidth - 40, kHeaderHeight - 6},
                       UiStyle::kTextNormal, lanehold::TextAlign::Left);
    SetFixed(tx, id, fallback);
    tx.bold = true;
    tx.textColor = UiStyle::kGold;
    return tx;
  };
  // A press that follows a drag is the end of a scroll, not a tap.
  const auto bind = [this](ConsumablePacks& offer) {
    // The reference names a member of the page, so it stays valid after bind returns.
    offer._bt->onClick = [this, &offer] {
      if (!scroll_.WasDragged()) offer.BtClick();
    };
  };
  const auto money = [this](ConsumablePacks& offer, StoreProduct product) {
    offer._isMoney = true;
    offer._product = product;
    // Buy comes before SetUi because the redraw reads whether a purchase is pending. The redraw at
    // the purchase's end comes from the subscription made in WatchPurchases.
    offer._callBack = [this, product] {
      StorePurchasesCtr::Buy(product);
      // The buttons wait for the purchase's end.
      SetUi();
    };
  };
  const auto price = [](ConsumablePacks& offer) {
    offer._txPrice = &ButtonText(*offer._bt, "TxPrice", {}, kButton, UiStyle::kTextNormal);
  };

  // The gems: free ones first, then the two packs; the daily pack and its add-on; the
  // one-time packs.
  Section gems{&header("TxGems", "STORE_GEMS_HEADER", "Gems"), {}};
  Section daily{&header("TxDaily", "STORE_DAILY_HEADER", "Daily gems"), {}};
  Section packs{&header("TxPacks", "STORE_PACKS_HEADER", "Packs"), {}};
  {
    Card c = BuildCard(content, "FreeGem", IconId::GemPile, "BtStoreFreeGem");
    SetFixed(*c.title, "STORE_FREE", "Free gems");
    FreeGems& o = _freeGem;
    o._box = c.box;
    o._bt = c.button;
    o._txGem = c.line1;
    SetFixed(*c.line2, "STORE_FREE_TEXT", "A video every 10 minutes");
    o._iconAd = &c.button->Add("IconAd", {-kButton.x / 2 + 44, 0}, {52, 40});
    SetIcon(*o._iconAd, IconId::Advert);
    o._obTxFree = &ButtonText(*c.button, "TxFree", {30, 0}, {kButton.x - 90, kButton.y},
                              UiStyle::kTextNormal);
    SetFixed(*o._obTxFree, "STORE_FREE_BUTTON", "Free");
    o._txTime = &ButtonText(*c.button, "TxTime", {30, 0}, {kButton.x - 90, kButton.y},
                            UiStyle::kTextNormal);
    // Only the record decides what the press gives; the redraw then picks up its new claim state
    // and countdown. No product is set, as this offer has no price text.
    o._callBack = [this] {
      data().FreeGem.BtClickAction();
      SetUi();
    };
    bind(o);
    gems.offers.push_back(&o);
  }
  {
    Card c = BuildCard(content, "DailyGemPack", IconId::DailyCalendar, "BtStoreDailyGem");
    SetFixed(*c.title, "STORE_DAILY", "Daily gem pack");
    DailyGemPacks& o = _dailyGemPack;
    o._box = c.box;
    o._bt = c.button;
    o._txGem = c.line1;
    SetFixed(*c.line2, "STORE_DAILY_TEXT", "Claim once a day");
    price(o);
    o._obTxClaim = &ButtonText(*c.button, "TxClaim", {}, kButton, UiStyle::kTextNormal);
    SetFixed(*o._obTxClaim, "STORE_CLAIM", "Claim");
    o._txTime = &ButtonText(*c.button, "TxTime", {}, kButton, UiStyle::kTextNormal);
    // The money helper does not fit here: its action buys on every press and it fixes _isMoney to
    // true. The product is still needed for the price text.
    o._product = StoreProduct::DailyGemPack;
    // Not owned, it is bought; owned, it pays today's gems.
    o._callBack = [this] {
      // Ownership is read at the press, not when the card is built, so the same button changes
      // from buying to claiming as soon as the record does.
      if (data().DailyGemPack.IsUnlock) {
        data().DailyGemPack.BtClickAction();
      } else {
        StorePurchasesCtr::Buy(StoreProduct::DailyGemPack);
      }
      SetUi();
    };
    bind(o);
    daily.offers.push_back(&o);
  }
  {
    Card c = BuildCard(content, "AddMoreDailyGem", IconId::DailyCalendar, "BtStoreAddMoreDailyGem");
    SetFixed(*c.title, "STORE_ADDON", "Daily gems add-on");
    Badge(*c.box, IconId::GemPile);
    AddMoreDailyGemPacks& o = _addMoreDailyGem;
    o._box = c.box;
    o._bt = c.button;
    o._txGem = c.line1;
    SetFixed(*c.line2, "STORE_ADDON_TEXT", "Raises every later day");
    price(o);
    money(o, StoreProduct::AddMoreDailyGem);
    bind(o);
    daily.offers.push_back(&o);
  }

  // One-time packs.
  struct PackLook {
    NonConsumablePacks* offer;
    // Names the pack's field in the store's data instead of pointing at one record, so the table
    // does not depend on which data is loaded.
    Data::Packs Data::*member;
    StoreProduct product;
    const char* name;
    const char* button;
    IconId picture;
    IconId badge;
    const char* titleId;
    const char* title;
    const char* lineId;
    const char* line;
  };
  const PackLook looks[] = {
      {&_starterPack, &Data::StarterPack, StoreProduct::StarterPack, "StarterPack",
       "BtStoreStarter", IconId::PackChest, IconId::IncomeX2, "STORE_STARTER", "Starter pack",
       "STORE_INCOME", "Gold income x{0}"},
      {&_masterPack, &Data::MasterPack, StoreProduct::MasterPack, "MasterPack", "BtStoreMaster",
       IconId::PackChest, IconId::IncomeX3, "STORE_MASTER", "Master pack", "STORE_INCOME",
       "Gold income x{0}"},
      {&_legendaryPack, &Data::LegendaryPack, StoreProduct::LegendaryPack, "LegendaryPack",
       "BtStoreLegendary", IconId::PackChest, IconId::IncomeX4, "STORE_LEGENDARY", "Legendary pack",
       "STORE_INCOME_SLOT", "Income x{0} + troop slot 10"},
      {&_troopSlotPack, &Data::TroopSlotPack, StoreProduct::TroopSlotPack, "TroopSlotPack",
       "BtStoreTroopSlot", IconId::TroopSlot, IconId::TroopSlot, "STORE_TROOP_SLOT",
       "Troop slot pack", "STORE_SLOT", "Troop slot 11"},
  };
  for (const PackLook& look : looks) {
    Card c = BuildCard(content, look.name, look.picture, look.button);
    SetFixed(*c.title, look.titleId, look.title);
    // The troop slot pack names the same icon twice, which means no badge.
    if (look.badge != look.picture) Badge(*c.box, look.badge);
    NonConsumablePacks& o = *look.offer;
    o._box = c.box;
    o._bt = c.button;
    o._member = look.member;
    o._txGem = c.line1;
    o._txEffect = c.line2;
    // The id and the pattern are kept, not a finished text, since SetUi formats them again with
    // the record's income. They point at string literals, which last as long as the program.
    o._effectId = look.lineId;
    o._effect = look.line;
    price(o);
    o._obTxClaimed = &OwnedMark(*c.box);
    SetFixed(*o._obTxClaimed->Child(1), "STORE_OWNED", "Owned");
    money(o, look.product);
    bind(o);
    packs.offers.push_back(&o);
  }
  {
    Card c = BuildCard(content, "PowerBoosterPack", IconId::PowerBooster, "BtStorePowerBooster");
    SetFixed(*c.title, "STORE_BOOSTER", "Power booster pack");
    PowerBoosterPacks& o = _powerBoosterPack;
    o._box = c.box;
    o._bt = c.button;
    SetFixed(*c.line1, "STORE_BOOSTER_LINE", "All boosters forever");
    SetFixed(*c.line2, "STORE_BOOSTER_TEXT", "Attack, health and gold");
    price(o);
    o._obTxClaimed = &OwnedMark(*c.box);
    SetFixed(*o._obTxClaimed->Child(1), "STORE_OWNED", "Owned");
    money(o, StoreProduct::PowerBoosterPack);
    bind(o);
    packs.offers.push_back(&o);
  }

  // Gem packs.
  const struct {
    ConsumablePacks* offer;
    StoreProduct product;
    const char* name;
    const char* button;
    IconId picture;
    const char* titleId;
    const char* title;
    int gems;
  } gemLooks[] = {
      {&_gemPack1, StoreProduct::GemPack1, "GemPack1", "BtStoreGemPack1", IconId::GemPile,
       "STORE_GEM_PACK1", "Gem pouch", 500},
      {&_gemPack2, StoreProduct::GemPack2, "GemPack2", "BtStoreGemPack2", IconId::GemHeap,
       "STORE_GEM_PACK2", "Gem heap", 5000},
  };
  // The gem packs are built last but join the first section, after the free gems: a card's place
  // comes from its section and its position in the list, not from the order of creation.
  for (const auto& look : gemLooks) {
    Card c = BuildCard(content, look.name, look.picture, look.button);
    SetFixed(*c.title, look.titleId, look.title);
    ConsumablePacks& o = *look.offer;
    o._box = c.box;
    o._bt = c.button;
    c.line1->text = Gems(look.gems);
    SetFixed(*c.line2, "STORE_GEM_TEXT", "Buy any number of times");
    price(o);
    money(o, look.product);
    bind(o);
    gems.offers.push_back(&o);
  }
  // This is the order down the page. An offer missing from every section would be neither redrawn
  // nor placed.
  sections_ = {gems, daily, packs};
}

void StorePages::SetFixed(Widget& w, const char* id, const char* fallback) {
  // Keeps the raw pointers, so id and fallback must outlive the page, as literals do. Call it once
  // per widget while building; calling it in a redraw would make the list grow each time.
  fixedTexts_.push_back({&w, id, fallback});
  w.text = Localized(id, fallback);
}

void StorePages::SetFixedTexts() {
  for (const FixedText& t : fixedTexts_) t.widget->text = Localized(t.id, t.fallback);
}

void StorePages::LayoutOffers() {
  // Rows of up to kColumns shown tiles, each row centred; the content's height follows.
  const auto rowsOf = [](const Section& s) {
    const auto shown =
        std::count_if(s.offers.begin(), s.offers.end(),
                      [](const ConsumablePacks* o) { return o->_box->activeSelf(); });
    // Integer division rounding up: 4 shown tiles give (4 + 2) / 3 = 2 rows. None shown gives 0
    // rows, and the section keeps just its heading.
    return static_cast<int>((shown + kColumns - 1) / kColumns);
  };
  float height = 0;
  // The total height is needed before anything is placed, because positions count from the
  // content's centre and the top is -height / 2. With all offers shown the sections have 1, 1 and
  // 2 rows: 366 + 366 + 676 = 1408, so placing starts at -704.
  for (const Section& s : sections_) {
    height += kHeaderHeight + static_cast<float>(rowsOf(s)) * (kTile.y + kTileGap) + kSectionGap;
  }
  content_->size.y = height;
  float y = -height / 2;
  for (const Section& s : sections_) {
    s.header->SetPosition({0, y + kHeaderHeight / 2});
    y += kHeaderHeight;
    std::vector<ConsumablePacks*> shown;
    for (ConsumablePacks* o : s.offers) {
      if (o->_box->activeSelf()) shown.push_back(o);
    }
    for (size_t first = 0; first < shown.size(); first += kColumns) {
      const size_t count = std::min<size_t>(kColumns, shown.size() - first);
      // The trailing gap is taken off again. Two tiles left in the last row make 2 * 350 - 10 =
      // 690 wide, with centres at -175 and 175.
      const float rowWidth = static_cast<float>(count) * (kTile.x + kTileGap) - kTileGap;
      for (size_t k = 0; k < count; ++k) {
        const float x = -rowWidth / 2 + kTile.x / 2 + static_cast<float>(k) * (kTile.x + kTileGap);
        shown[first + k]->_box->SetPosition({x, y + kTile.y / 2});
      }
      y += kTile.y + kTileGap;
    }
    y += kSectionGap;
  }
  // Runs the scroller again now that the content's height may have changed, without asking for any
  // movement.
  ScrollBy(0);
}

void StorePages::Layout() {
  Widget* parent = _box->parent();
  if (parent) _box->size = parent->size;
  _box->SetPosition({});
  // The height is read from the bar itself, so a height set on it elsewhere is respected. Placing
  // its centre at half the page minus half the bar puts its bottom on the page's bottom edge.
  const float h = _boxBarOrigin->size.y;
  _boxBarOrigin->size.x = kPageWidth;
  _boxBarOrigin->SetPosition({0, _box->size.y / 2 - h / 2});
  // For a bar 1000 high the view gets 1000 - 150 - 14 = 836 and its centre lies at -500 + 150 +
  // 418 = 68, which leaves 14 units free below it. A very short bar still leaves a view of 100.
  const float viewH = std::max(100.0f, h - kTopInset - kViewBottomPad);
  scrollView_->size = {kContentWidth, viewH};
  scrollView_->SetPosition({0, -h / 2 + kTopInset + viewH / 2});
  // Holds two heights, not a point: x is the page's and y the bar's. The update added in Ini
  // compares them to notice a resize.
  laidOut_ = {_box->size.y, h};
  LayoutOffers();
}

void StorePages::Reanchor() {
  Layout();
}

void StorePages::ScrollBy(float dy) {
  scroll_.ScrollBy(*scrollView_, dy);
}

void StorePages::Ini() {
  // Must come first: SetUi returns at once while _originData is null.
  _originData = &data();
  // The rules' refresh of the page reaches SetUi through the shell.
  WatchPurchases();
  if (LocalizationCtr::ins != nullptr) {
    languageApplied_ = LocalizationCtr::ins->languageApplied.Subscribe([this](bool) {
      // The fixed texts are set from their list; SetUi then renews the formatted ones, such as gem
      // counts and effects.
      SetFixedTexts();
      SetUi();
    });
  }
  // The check keeps a second Ini from adding a second update, which would make the scroller follow
  // the same drag twice a frame.
  if (dragWatch_.IsNone()) {
    dragWatch_ = game_.engine().AddUpdate(_box->node(), [this](float) {
      scroll_.Follow(game_.input(), *scrollView_);
      // Layout stores these heights and copies the parent's size, so the comparisons hold equal
      // afterwards and the layout is not repeated each frame.
      if (laidOut_.x != _box->size.y || laidOut_.y != _boxBarOrigin->size.y ||
          (_box->parent() && _box->parent()->size.y != _box->size.y)) {
        Layout();
      }
    });
  }
  SetUi();
}

void StorePages::WatchPurchases() {
  // Called at every redraw, so an unchanged controller must cost nothing. The early return also
  // matters when purchaseEnded itself triggers the redraw: the subscription being delivered is not
  // replaced.
  if (watched_ == StorePurchasesCtr::ins) return;
  watched_ = StorePurchasesCtr::ins;
  // Drops the link to the former controller even when there is no new one.
  purchaseEnded_ = {};
  if (watched_ != nullptr) {
    purchaseEnded_ =
        watched_->purchaseEnded.Subscribe([this](StoreProduct, PurchaseOutcome) { SetUi(); });
  }
}

void StorePages::SetShow(bool isShow) {
  if (isShow) scroll_.Reset();
  PageOrigin::SetShow(isShow);
  if (!isShow) return;
  if (_originData != nullptr) _originData->CheckShowRedNoti(true);
  // Raised before the first tick is scheduled, because TickEverySecond captures the new count.
  ++showing_;
  TickEverySecond();
}

void StorePages::TickEverySecond() {
  // Hosted on the page, so hiding it ends the ticks; a new showing starts its own.
  const int showing = showing_;
  game_.engine().DelayedCall(_box->node(), 1, lanehold::TimeKind::Real, [this, showing] {
    // If the page is hidden and shown again within a second, the waiting call still carries the
    // old count and stops here. Without this test, two chains of ticks would run side by side.
    if (!_isShow || showing != showing_) return;
    SetUiTime();
    TickEverySecond();
  });
}

void StorePages::SetUi() {
  // The offers read their records through DTCtr::GD(), so nothing is drawn while no data
  // controller exists or before Ini.
  if (_originData == nullptr || DTCtr::ins == nullptr) return;
  WatchPurchases();
  // Among the offers' redraws, the add-on's alone changes a card's visibility, so comparing this
  // one flag tells whether the tiles must be placed again.
  const bool addOnShown = _addMoreDailyGem._box->activeSelf();
  for (const Section& s : sections_) {
    for (ConsumablePacks* o : s.offers) o->SetUi();
  }
  if (addOnShown != _addMoreDailyGem._box->activeSelf()) LayoutOffers();
}

void StorePages::SetUiTime() {
  if (!_isShow || _originData == nullptr) return;
  // When a countdown ends, these calls also swap in the claim or free caption and enable the
  // button, with no full redraw.
  _dailyGemPack.SetUiTime();
  _freeGem.SetUiTime();
}

bool StorePages::GetIsUnlock() const {
  // Before Ini the page counts as locked and has no conditions to report.
  return _originData != nullptr && _originData->IsUnlock;
}

const UnlockConditions_0* StorePages::GetUnlockConditions() const {
  return _originData ? _originData->GetUnlockConditions() : nullptr;
}

void StorePages::SetShowRedNoti() {
  if (_originData == nullptr || UiCtr::ins == nullptr) return;
  // The notice is drawn on the bottom bar's tab, not on this page, and is skipped if the bar
  // returns no tab for the store.
  if (auto* tab = UiCtr::UiBottom_().TabManager_().GetBtTab(static_cast<int>(PageTab::Store))) {
    tab->SetShowRedNoti(_originData->GetisShowRedNoti());
  }
}

}  // namespace GroupPageUis

}  // namespace lanehold
