/*
 * Offers one of three packs at a time and starts its purchase. The constructor builds a hidden box
 * for each entry of kLooks, Show picks the pack through _tp, and CallBackWhenShow reveals the
 * matching box and fills it from the store records. A press hands the product to
 * StorePurchasesCtr, whose purchaseEnded signal later closes the popup or refreshes the button.
 * Box, SetUi and the texts all rely on _boxes and kLooks having the same order.
 */
#include "app/popups/p_quich_packs_ctr.hpp"

#include <string>

#include "app/audio/audio_ctr.hpp"
#include "app/shell/localization_ctr.hpp"
#include "online/store_purchases_ctr.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"
#include "progression/store/store_pages.hpp"
#include "ui/style/icon_painter.hpp"
#include "ui/style/ui_style.hpp"
#include "util/table_text_format.hpp"

namespace lanehold {

using lanehold::Vector2;
using lanehold::Widget;
using Store = GroupPageDatas::StorePages;

PQuichPacksCtr* PQuichPacksCtr::ins = nullptr;

namespace {

constexpr Vector2 kBoxSize{900, 1120};
constexpr Vector2 kOfferSize{820, 860};
constexpr Vector2 kPicture{300, 300};
constexpr Vector2 kBuyButton{460, 140};

// What sets one pack apart from the others. The pack is held as a pointer to a member, so the
// table can be a constant and is applied to the live StorePage only when a value is read.
struct BoxLook {
  PackType type;
  StoreProduct product;
  Store::Packs Store::*pack;
  IconId badge;
  const char* titleId;
  const char* title;
};

// In PackType order (1 to 3).
constexpr BoxLook kLooks[PQuichPacksCtr::kBoxCount] = {
    {PackType::UnstoppablePack, StoreProduct::MasterPack, &Store::MasterPack, IconId::IncomeX3,
     "STORE_MASTER", "Master pack"},
    {PackType::StarterPack, StoreProduct::StarterPack, &Store::StarterPack, IconId::IncomeX2,
     "STORE_STARTER", "Starter pack"},
    {PackType::ExpertPack, StoreProduct::LegendaryPack, &Store::LegendaryPack, IconId::IncomeX4,
     "STORE_LEGENDARY", "Legendary pack"},
};

// Turns a pack type into an index for kLooks and _boxes: 1 gives 0 and 3 gives 2, while a value
// outside that range gives -1, which callers must test before indexing.
int IndexOf(PackType tp) {
  const int i = static_cast<int>(tp) - 1;
  return i >= 0 && i < PQuichPacksCtr::kBoxCount ? i : -1;
}

}  // namespace

PQuichPacksCtr::PQuichPacksCtr(lanehold::Engine& engine, Widget& parent)
    : POPUP(engine, "PQuichPacksCtr", parent, kBoxSize) {
  _btClosed->node().name = "BtQuickPackClose";
  AddTitle(Tx("QUICK_PACK_TITLE", "Special offer"));
  for (int i = 0; i < kBoxCount; ++i) {
    const BoxLook& look = kLooks[i];
    Boxes& b = _boxes[static_cast<size_t>(i)];
    b._type = look.type;
    b._product = look.product;
    Widget& offer = _box->Add("_boxPack" + std::to_string(i + 1), {0, 50}, kOfferSize);
    offer.fill = UiStyle::kPanelLight;
    offer.cornerRadius = UiStyle::kCorner;
    b._box = &offer;
    const float top = -kOfferSize.y / 2;
    Widget& name =
        AddText(offer, "_txName", {0, top + 60}, {kOfferSize.x - 60, 70}, UiStyle::kTextTitle);
    name.text = Tx(look.titleId, look.title);
    name.bold = true;
    name.textColor = UiStyle::kGold;
    name.textOutline = UiStyle::kTextOutline;
    Widget& frame = offer.Add("_picture", {0, top + 130 + kPicture.y / 2}, kPicture);
    frame.fill = UiStyle::kPanel;
    // Half the side as corner radius makes the square frame a circle.
    frame.cornerRadius = kPicture.x / 2;
    SetIcon(frame.Add("_icon", {}, {kPicture.x * 0.72f, kPicture.y * 0.72f}), IconId::PackChest);
    SetIcon(offer.Add("_badge", {kPicture.x / 2 - 10, top + 130 + kPicture.y - 50}, {120, 120}),
            look.badge);
    b._txDescription = &AddText(offer, "_txDescription", {0, top + 500}, {kOfferSize.x - 60, 64},
                                UiStyle::kTextNormal + 4);
    b._txDescription->bold = true;
    b._txDescription->textOutline = UiStyle::kTextOutline;
    b._txGem =
        &AddText(offer, "_txGem", {0, top + 570}, {kOfferSize.x - 60, 56}, UiStyle::kTextNormal);
    b._txGem->textColor = UiStyle::kGem;
    b._txGem->bold = true;
    Widget& bt =
        offer.Add("BtQuickPackBuy", {0, kOfferSize.y / 2 - 50 - kBuyButton.y / 2}, kBuyButton);
    bt.fill = UiStyle::kButton;
    bt.cornerRadius = UiStyle::kCorner;
    bt.raycastTarget = true;
    // The offer answers the press itself, not its release.
    bt.Keep(bt.pointerDown.Subscribe([this, &b] {
      // This widget comes from Add and not from AddButton, so the handler does its own checks on
      // the popup and the button. The captured b stays valid because _boxes is a fixed array
      // inside the popup.
      if (IsBoxInteractive() && b._btBuy->interactable) BtBuy(b);
    }));
    b._btBuy = &bt;
    b._txPrice = &AddText(bt, "_txPrice", {}, kBuyButton, UiStyle::kTextTitle);
    b._txPrice->bold = true;
    b._txPrice->textOutline = UiStyle::kTextOutline;
    // Each box sits in the same place, so all start hidden and CallBackWhenShow turns on the one
    // that is wanted.
    offer.SetActive(false);
  }
  SetTextDescriptions();
  if (LocalizationCtr::ins != nullptr) {
    languageApplied_ =
        LocalizationCtr::ins->languageApplied.Subscribe([this](bool) { SetTextDescriptions(); });
  }
  if (ProgressionEvents::ins != nullptr) {
    // The Starter pack is offered when the Store page unlocks.
    tabUnlocked_ = ProgressionEvents::ins->tabUnlocked.Subscribe([](PageTab tab) {
      if (tab != PageTab::Store || DTCtr::ins == nullptr) return;
      // A player who owns the pack already gets no offer when the page unlocks.
      if (DTCtr::GD().StorePage.StarterPack.IsUnlock) return;
      Show(true, PackType::StarterPack);
    });
  }
  ins = this;
}

PQuichPacksCtr::~PQuichPacksCtr() {
  if (ins == this) ins = nullptr;
}

void PQuichPacksCtr::Show(bool isShow, PackType tp) {
  if (ins == nullptr) return;
  if (isShow) {
    // An offer that shows already keeps its pack.
    if (ins->IsOpen() || ins->IsLock()) return;
    ins->_tp = tp;
  }
  ins->SetShow(isShow);
}

const PQuichPacksCtr::Boxes* PQuichPacksCtr::Box(PackType tp) const {
  const int i = IndexOf(tp);
  return i < 0 ? nullptr : &_boxes[static_cast<size_t>(i)];
}

void PQuichPacksCtr::SetTextDescriptions() {
  // The Master pack has a text of its own; the other two name their income factor, taken from
  // the pack itself so that the offer says what it grants.
  for (int i = 0; i < kBoxCount; ++i) {
    Boxes& b = _boxes[static_cast<size_t>(i)];
    if (b._type == PackType::UnstoppablePack) {
      b._txDescription->text = Tx("tx66", "Gold income x3 forever, plus 400 gems");
      continue;
    }
    // The factor is cut to a whole number, so 2 reads "Gold income x2 forever". Without the data
    // controller it is 0, a stopgap that the next opening overwrites once the records exist.
    const int factor = DTCtr::ins != nullptr
                           ? static_cast<int>((DTCtr::GD().StorePage.*kLooks[i].pack).GoldIncome)
                           : 0;
    b._txDescription->text =
        FormatTableText(Tx("tx49", "Gold income x{0} forever"), "Gold income x{0} forever", factor);
  }
}

void PQuichPacksCtr::CallBackWhenShow() {
  // A type that matches no entry hides all the boxes.
  for (Boxes& b : _boxes) b._box->SetActive(b._type == _tp);
  // The controller is looked up at each opening, so it may be created after this popup or replaced
  // later. Comparing it with the last one avoids subscribing again every time; when it has
  // changed, the old subscription is dropped before the new one is made.
  if (watched_ != StorePurchasesCtr::ins) {
    watched_ = StorePurchasesCtr::ins;
    purchaseEnded_ = {};
    if (watched_ != nullptr) {
      purchaseEnded_ =
          watched_->purchaseEnded.Subscribe([this](StoreProduct product, PurchaseOutcome outcome) {
            const Boxes* shown = Box(_tp);
            // The signal reports purchases of any product, so one that was not started for the
            // pack on view must neither close nor redraw this popup.
            if (!IsOpen() || shown == nullptr || shown->_product != product) return;
            if (outcome == PurchaseOutcome::Succeeded) {
              CloseWhenReady();
            } else {
              // The purchase ended without success, so the button is worked out anew and can be
              // pressed again.
              SetUi();
            }
          });
    }
  }
  // The factors are the packs' constants: written at the start, after this was built.
  SetTextDescriptions();
  SetUi();
}

void PQuichPacksCtr::SetUi() {
  const int i = IndexOf(_tp);
  // Nothing to fill for a type without a box, or before the records exist.
  if (i < 0 || DTCtr::ins == nullptr) return;
  Boxes& b = _boxes[static_cast<size_t>(i)];
  const Store::Packs& pack = DTCtr::GD().StorePage.*kLooks[i].pack;
  b._txGem->text = FormatTableText(Tx("STORE_GEMS", "+{0} gems"), "+{0} gems", pack.GemReward);
  const std::string price = StorePurchasesCtr::GetPrice(b._product);
  // With no price to show, the button falls back to the word for buying.
  b._txPrice->text = price.empty() ? Tx("STORE_BUY", "Buy") : price;
  // Owning the pack or having a purchase under way blocks the button. The pending check is not
  // limited to this product, so a purchase begun elsewhere greys it too.
  const bool can = !pack.IsUnlock && !StorePurchasesCtr::IsPending();
  b._btBuy->interactable = can;
  b._btBuy->fill = can ? UiStyle::kButton : UiStyle::kButtonOff;
}

void PQuichPacksCtr::BtBuy(Boxes& box) {
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
  // Comes before SetUi, which asks IsPending and would otherwise still see the state from before
  // the purchase and leave the button usable.
  StorePurchasesCtr::Buy(box._product);
  // The button waits for the purchase's end.
  SetUi();
}

}  // namespace lanehold
