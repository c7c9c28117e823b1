/*
 * Asks the player to approve one store purchase and passes the reply on as a signal. Show stores
 * the product and price and marks the question as open, CallBackWhenShow copies them into widgets
 * built once by the constructor, and each way out goes through Answer. The _isAsking flag lets
 * only the first reply to a question through, while _isShowPending carries a question over the
 * closing animation of the one before it.
 */
#include "app/popups/p_purchase_confirm_ctr.hpp"

#include "app/audio/audio_ctr.hpp"
#include "ui/style/icon_painter.hpp"
#include "ui/style/ui_style.hpp"

namespace lanehold {

using lanehold::Vector2;
using lanehold::Widget;

PPurchaseConfirmCtr* PPurchaseConfirmCtr::ins = nullptr;

namespace {

constexpr Vector2 kBoxSize{900, 760};
constexpr float kTop = -kBoxSize.y / 2;
constexpr Vector2 kButtonSize{360, 130};

}  // namespace

PPurchaseConfirmCtr::PPurchaseConfirmCtr(lanehold::Engine& engine, Widget& parent)
    : POPUP(engine, "PPurchaseConfirmCtr", parent, kBoxSize) {
  AddTitle(Tx("PURCHASE_CONFIRM_TITLE", "Confirm purchase"));

  Widget& card = _box->Add("_productCard", {0, kTop + 300}, {800, 250});
  card.fill = UiStyle::kPanelLight;
  card.cornerRadius = UiStyle::kCorner;
  _icon = &card.Add("_icon", {-300, 0}, {150, 150});
  _txName = &AddText(card, "_txName", {90, -48}, {560, 70}, UiStyle::kTextLarge,
                     lanehold::TextAlign::Left);
  _txName->bold = true;
  _txName->textOutline = UiStyle::kTextOutline;
  _txPrice = &AddText(card, "_txPrice", {90, 48}, {560, 80}, UiStyle::kTextTitle,
                      lanehold::TextAlign::Left);
  _txPrice->bold = true;
  _txPrice->textColor = UiStyle::kGold;
  _txPrice->textOutline = UiStyle::kTextOutline;

  Widget& note = AddText(*_box, "_txNote", {0, kTop + 480}, {800, 50}, UiStyle::kTextSmall);
  note.text = Tx("PURCHASE_CONFIRM_NOTE", "Test store: no real money is charged.");
  note.textColor = UiStyle::kTextDim;

  // Positions count from the middle of the box with y growing downwards, so this is 380 - 40 - 65
  // = 275, which leaves 40 under the buttons. Their centres at -200 and 200 leave a gap of 40
  // between them.
  const float buttonsY = kBoxSize.y / 2 - 40 - kButtonSize.y / 2;
  _btCancel = &AddButton(*_box, "BtPurchaseCancel", {-kButtonSize.x / 2 - 20, buttonsY},
                         kButtonSize, UiStyle::kButtonBlue, [this] { BtCancel(); });
  _btCancel->text = Tx("PURCHASE_CONFIRM_CANCEL", "Cancel");
  _btCancel->fontSize = UiStyle::kTextLarge;
  _btConfirm = &AddButton(*_box, "BtPurchaseConfirm", {kButtonSize.x / 2 + 20, buttonsY},
                          kButtonSize, UiStyle::kButton, [this] { BtConfirm(); });
  _btConfirm->text = Tx("PURCHASE_CONFIRM_BUY", "Buy");
  _btConfirm->fontSize = UiStyle::kTextLarge;
  ins = this;
}

PPurchaseConfirmCtr::~PPurchaseConfirmCtr() {
  if (ins == this) ins = nullptr;
}

std::string PPurchaseConfirmCtr::ProductName(StoreProduct product) {
  switch (product) {
    case StoreProduct::StarterPack:
      return Tx("PURCHASE_NAME_STARTER", "Starter Pack");
    case StoreProduct::MasterPack:
      return Tx("PURCHASE_NAME_MASTER", "Master Pack");
    case StoreProduct::LegendaryPack:
      return Tx("PURCHASE_NAME_LEGENDARY", "Legendary Pack");
    case StoreProduct::TroopSlotPack:
      return Tx("PURCHASE_NAME_TROOP_SLOT", "Troop Slot Pack");
    case StoreProduct::PowerBoosterPack:
      return Tx("PURCHASE_NAME_POWER_BOOSTER", "Power Booster Pack");
    case StoreProduct::DailyGemPack:
      return Tx("PURCHASE_NAME_DAILY_GEMS", "Daily Gem Pack");
    case StoreProduct::GemPack1:
      return Tx("PURCHASE_NAME_GEMS_500", "500 Gems");
    case StoreProduct::GemPack2:
      return Tx("PURCHASE_NAME_GEMS_5000", "5000 Gems");
    case StoreProduct::AddMoreDailyGem:
      return Tx("PURCHASE_NAME_DAILY_ADDON", "+5 Daily Gems");
  }
  // Reached only by a value that is none of the listed products; the name is then empty.
  return {};
}

void PPurchaseConfirmCtr::Show(StoreProduct product, const std::string& price) {
  if (ins == nullptr) return;
  ins->_product = product;
  ins->_price = price;
  ins->_isAsking = true;
  if (ins->IsOpen() && ins->IsLock()) {
    // Still closing after the previous answer: open again once it has closed.
    ins->_isShowPending = true;
    return;
  }
  ins->SetShow(true);
}

void PPurchaseConfirmCtr::CallBackWhenShow() {
  // The four products listed here get the gem picture, and any other product gets the store's.
  const bool gems = _product == StoreProduct::GemPack1 || _product == StoreProduct::GemPack2 ||
                    _product == StoreProduct::DailyGemPack ||
                    _product == StoreProduct::AddMoreDailyGem;
  SetIcon(*_icon, gems ? IconId::Gem : IconId::TabStore);
  _txName->text = ProductName(_product);
  _txPrice->text = _price;
}

void PPurchaseConfirmCtr::CallBackWhenHiden() {
  // The waiting question must be looked at first: Show has already set _isAsking for it, so
  // falling through would answer it with false before the player has seen it.
  if (_isShowPending) {
    _isShowPending = false;
    SetShow(true);
    return;
  }
  // Closed some other way than the buttons (nothing else closes it): no payment.
  if (_isAsking) Answer(false);
}

void PPurchaseConfirmCtr::Answer(bool buy) {
  if (!_isAsking) return;
  // Cleared before the signal goes out, so a listener that leads back into Answer cannot send a
  // second reply to the same question.
  _isAsking = false;
  answered.Emit(buy);
}

void PPurchaseConfirmCtr::BtConfirm() {
  // A second press while the popup is closing stops here, before the sound and before another
  // close.
  if (!_isAsking) return;
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
  Answer(true);
  CloseWhenReady();
}

void PPurchaseConfirmCtr::BtCancel() {
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
  Answer(false);
  CloseWhenReady();
}

void PPurchaseConfirmCtr::BtBack() {
  // Like the base, ignored while an animation runs, so the question stays answerable.
  if (_lock || !_isClosed) return;
  // The reply goes out before the base handles the close, so CallBackWhenHiden finds nothing left
  // to answer.
  Answer(false);
  POPUP::BtBack();
}

}  // namespace lanehold
