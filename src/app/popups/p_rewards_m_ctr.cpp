/*
 * Shows one reward and pays it out once, plain or doubled. Show stores the reward in static
 * fields, SetUi draws it and unlocks the buttons, and both claims end in Pay. BtX1 gets there
 * directly, BtX2 by way of an advert whose result arrives in AdHandle. Two flags guard the path:
 * _isLockClick blocks further claims, and adPending_ marks that a result is expected.
 */
#include "app/popups/p_rewards_m_ctr.hpp"

#include "app/audio/audio_ctr.hpp"
#include "app/shell/g_ctr.hpp"
#include "app/shell/m_ctr.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/rewarded_adverts.hpp"
#include "ui/style/icon_painter.hpp"
#include "ui/style/ui_style.hpp"
#include "util/f_script.hpp"

namespace lanehold {

using lanehold::DrawList;
using lanehold::DrawRect;
using lanehold::Vector2;
using lanehold::Vector3;
using lanehold::Widget;

PRewardsMCtr* PRewardsMCtr::ins = nullptr;
bool PRewardsMCtr::_isLockClick = false;
PRewardType PRewardsMCtr::_type = PRewardType::BoxGiftPassWave;
ResourceOfGameType PRewardsMCtr::_rType = ResourceOfGameType::None;
int PRewardsMCtr::_quantity = 0;

namespace {

constexpr Vector2 kBoxSize{900, 820};

// Builds one icon-and-amount row. The constructor fetches the text with Child(1), so the icon must
// be added first and the text second. The gold and gem rows share the same place in the box; SetUi
// activates at most one of them.
Widget& AddAmount(Widget& box, const char* name, IconId icon, lanehold::Color colour) {
  Widget& row = box.Add(name, {0, -60}, {600, 150});
  Widget& picture = row.Add("_icon", {-170, 0}, {130, 130});
  picture.paint = [icon](DrawList& list, const DrawRect& r, float alpha) {
    PaintIcon(list, icon, r, alpha);
  };
  Widget& amount = row.Add("_txAmount", {80, 0}, {340, 130});
  amount.fontSize = UiStyle::kTextTitle + 12;
  amount.bold = true;
  amount.textColor = colour;
  amount.textOutline = UiStyle::kTextOutline;
  amount.textAlign = lanehold::TextAlign::Left;
  return row;
}

// A canvas point in the world, where the pickups fly.
Vector3 ToWorld(Vector2 canvasPoint) {
  // Without a GCtr there is no camera to convert with. The point is then passed through as it is,
  // and Pay makes no use of it because it creates no pickups.
  if (GCtr::ins == nullptr) return {canvasPoint.x, canvasPoint.y, 0};
  const Vector2 w = GCtr::ins->Camera().CanvasToWorld(canvasPoint);
  return {w.x, w.y, 0};
}

}  // namespace

PRewardsMCtr::PRewardsMCtr(lanehold::Engine& engine, Widget& parent)
    : POPUP(engine, "PRewardsMCtr", parent, kBoxSize) {
  AddTitle(Tx("REWARD_TITLE", "Reward"));
  _txGold = AddAmount(*_box, "_gold", IconId::Gold, UiStyle::kGold).Child(1);
  _txGem = AddAmount(*_box, "_gem", IconId::Gem, UiStyle::kGem).Child(1);
  _btX1 =
      &AddButton(*_box, "_btX1", {-210, 250}, {340, 130}, UiStyle::kButtonBlue, [this] { BtX1(); });
  _btX2 = &AddButton(*_box, "_btX2", {210, 250}, {340, 130}, UiStyle::kButton, [this] { BtX2(); });
  ins = this;
}

PRewardsMCtr::~PRewardsMCtr() {
  if (ins == this) ins = nullptr;
}

int PRewardsMCtr::AdKind(PRewardType type) {
  return type == PRewardType::BoxQuest ? kAdKindBoxQuest : kAdKindBoxGiftPassWave;
}

void PRewardsMCtr::Show(bool isShow, PRewardType type, ResourceOfGameType rType, int quantity) {
  if (ins == nullptr) return;
  // An opening is dropped while the popup is locked or open. Otherwise the type and quantity of
  // the reward on screen would change under the player before it is claimed.
  if (isShow && (ins->_lock || ins->_isOpen)) return;
  if (isShow) {
    _type = type;
    _rType = rType;
    _quantity = quantity;
  }
  ins->SetShow(isShow);
}

void PRewardsMCtr::SetUi() {
  if (ins == nullptr) return;
  PRewardsMCtr& p = *ins;
  // Clears what the previous reward left behind: a successful claim keeps the click lock set, and
  // this is where it is lifted.
  _isLockClick = false;
  p.adPending_ = false;
  const std::string amount = FScript::FormatNumber(_quantity, 3, -1);
  p._txGold->parent()->SetActive(_rType == ResourceOfGameType::Gold);
  p._txGem->parent()->SetActive(_rType == ResourceOfGameType::Gem);
  p._txGold->text = _rType == ResourceOfGameType::Gold ? amount : std::string();
  p._txGem->text = _rType == ResourceOfGameType::Gem ? amount : std::string();
  p._btX1->text = Tx("REWARD_CLAIM", "Claim");
  p._btX2->text = Tx("REWARD_CLAIM_X2", "Claim x2");
  const bool adverts = MCtr::CheckAvailableAd();
  p._btX1->SetActive(true);
  // The doubled claim is offered only while an advert is available; the plain one does not depend
  // on adverts.
  p._btX2->SetActive(adverts);
  p.SetButtonsEnabled(true);
}

void PRewardsMCtr::SetButtonsEnabled(bool enabled) {
  for (Widget* b : {_btX1, _btX2}) {
    b->interactable = enabled;
    b->fill =
        enabled ? (b == _btX1 ? UiStyle::kButtonBlue : UiStyle::kButton) : UiStyle::kButtonOff;
  }
}

void PRewardsMCtr::BtX1() {
  if (_isLockClick) return;
  // Stays locked after paying, so that a second press while the popup closes pays nothing.
  _isLockClick = true;
  Pay(_quantity);
}

void PRewardsMCtr::BtX2() {
  if (_isLockClick) return;
  _isLockClick = true;
  SetButtonsEnabled(false);
  // Must be set before the request: AdHandle ignores results while this is false, including the
  // AdHandle(false) below that releases the buttons.
  adPending_ = true;
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
  // The advert's result comes back through AdHandle; when none can be started the claim is
  // released at once.
  if (!lanehold::RewardedAdverts::Request(AdKind(_type))) AdHandle(false);
}

void PRewardsMCtr::AdHandle(bool check) {
  // Only the advert this popup asked for pays.
  if (ins == nullptr || !ins->adPending_) return;
  // Cleared before paying, so a repeated result for the same advert is ignored.
  ins->adPending_ = false;
  if (check) {
    // Multiplied as a double, so a large quantity cannot overflow int; a quantity of 50 pays 100.
    // The click lock stays set, which keeps the plain claim from being added on top.
    ins->Pay(2.0 * _quantity);
    return;
  }
  _isLockClick = false;
  ins->SetButtonsEnabled(true);
}

// Pays the stored resource and closes the popup. With a GCtr the amount travels with the pickups,
// from the centre of the box to the matching counter; without one it goes straight into the DTCtr
// balance. The two ways exclude each other, so the amount is not paid twice.
void PRewardsMCtr::Pay(double amount) {
  const Vector3 from = ToWorld(_box->CanvasCentre());
  auto target = [](GCtr::PickupCounter counter) {
    const Widget* w = GCtr::ins != nullptr ? GCtr::ins->CounterTarget(counter) : nullptr;
    // With no counter to aim at, the pickups head for the world origin.
    return w != nullptr ? ToWorld(w->CanvasCentre()) : Vector3{};
  };
  switch (_rType) {
    case ResourceOfGameType::Gem:
      if (GCtr::ins != nullptr) {
        GCtr::SetCreateGemsOnScreen(true, amount, from, target(GCtr::PickupCounter::Gem), true,
                                    OrderLayerType::CreateFromPopup);
      } else if (DTCtr::ins != nullptr) {
        DTCtr::GD().Gem.SetGem(amount);
      }
      break;
    case ResourceOfGameType::Gold:
      if (GCtr::ins != nullptr) {
        GCtr::SetCreateGoldsOnScreen(true, amount, from, target(GCtr::PickupCounter::Gold), true,
                                     OrderLayerType::CreateFromPopup);
      } else if (DTCtr::ins != nullptr) {
        DTCtr::GD().Gold.SetGold(amount);
      }
      break;
    case ResourceOfGameType::Coin:
    case ResourceOfGameType::None:
      // These types have no row in the popup and no payment here; it just closes.
      break;
  }
  CloseWhenReady();
}

}  // namespace lanehold
