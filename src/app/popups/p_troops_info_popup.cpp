/*
 * Draws the troop card and passes its buttons on to PTroopsInfoCtr, which holds the chosen troop,
 * the rules and the wanted open state. The controller's shown event opens, redraws or closes the
 * popup, and SetUi copies a fresh View into the widgets. Redraws also come from the TroopInfoPopup
 * refresh event and, while the popup is open, from changes of gold. Closing by the player goes
 * through the controller too, so its IsShow() and the popup agree.
 */
#include "app/popups/p_troops_info_popup.hpp"

#include <fmt/format.h>

#include <string>
#include <string_view>

#include "app/audio/audio_ctr.hpp"
#include "app/popups/troop_look.hpp"
#include "engine/tween.hpp"
#include "progression/progression_events.hpp"
#include "ui/style/icon_painter.hpp"
#include "ui/style/ui_style.hpp"
#include "util/f_script.hpp"
#include "util/game_string_tables.hpp"

namespace lanehold {

using lanehold::Vector2;
using lanehold::Widget;

PTroopsInfoPopup* PTroopsInfoPopup::ins = nullptr;

namespace {

constexpr Vector2 kBoxSize{920, 1280};
constexpr Vector2 kFigureSize{420, 380};
constexpr Vector2 kStatRow{820, 92};
constexpr Vector2 kButtonSize{380, 200};
constexpr float kButtonsY = 470;

// Formats a text looked up in the string table. The pattern is known at run time only, hence
// fmt::runtime; its placeholders must fit the arguments, since fmt throws on a pattern that asks
// for more.
template <class... T>
std::string Common(std::string_view key, const T&... args) {
  return fmt::format(fmt::runtime(std::string(GameStringTables::strCommons[key])), args...);
}

}  // namespace

// Keeps a reference to ctr and uses it in later callbacks, so the controller has to outlive the
// popup.
PTroopsInfoPopup::PTroopsInfoPopup(lanehold::Engine& engine, Widget& parent, PTroopsInfoCtr& ctr)
    : POPUP(engine, "PTroopsInfoCtr", parent, kBoxSize), ctr_(ctr) {
  _btClosed->node().name = "BtTroopInfoBack";
  // Left empty here because the name depends on the troop; SetUi fills it.
  _txName = &AddTitle("");
  _txName->node().name = "_txName";
  _txRarity = &AddText(*_box, "_txRarity", {0, -470}, {600, 64}, UiStyle::kTextLarge);
  _txRarity->bold = true;
  _txRarity->textOutline = UiStyle::kTextOutline;

  _boxFigure = &_box->Add("_boxFigure", {0, -225}, kFigureSize);
  _boxFigure->cornerRadius = UiStyle::kCorner;
  _boxFigure->outlineWidth = 4;
  _boxFigure->outlineColor = UiStyle::kPanelEdge;
  // A spear or a bow reaching out of the figure stays on its card.
  _boxFigure->clipChildren = true;
  // The figure gets a smaller area, moved up by 30, which ends at y = 115. The serving label
  // starts at 122, so the two do not overlap.
  figure_ = std::make_unique<TroopFigure>(engine, _boxFigure->Add("_figure", {0, -30}, {320, 290}));
  _boxServing = &_boxFigure->Add("_boxServing", {0, kFigureSize.y / 2 - 40}, {280, 56});
  _boxServing->fill = UiStyle::kButtonBlue;
  _boxServing->cornerRadius = 28;
  _boxServing->fontSize = UiStyle::kTextSmall;
  _boxServing->bold = true;
  _boxServing->text = Tx("TROOP_INFO_SERVING", "In a slot");

  _txLevel = &AddText(*_box, "_txLevel", {0, 15}, {500, 72}, UiStyle::kTextLarge);
  _txLevel->bold = true;
  _txLevel->textOutline = UiStyle::kTextOutline;

  // Builds one stat row and hands its two texts back through the reference parameters, so attack
  // and health share one layout and SetUi can fill them later.
  auto statRow = [this](const char* name, float y, IconId icon, Widget*& now, Widget*& next) {
    Widget& row = _box->Add(name, {0, y}, kStatRow);
    row.fill = UiStyle::kPanelLight;
    row.cornerRadius = UiStyle::kCorner;
    SetIcon(row.Add("_icon", {-kStatRow.x / 2 + 60, 0}, {68, 68}), icon);
    now = &AddText(row, "_txValue", {-110, 0}, {300, 70}, UiStyle::kTextLarge,
                   lanehold::TextAlign::Left);
    now->bold = true;
    next = &AddText(row, "_txValueNext", {210, 0}, {360, 70}, UiStyle::kTextNormal,
                    lanehold::TextAlign::Right);
    next->textColor = UiStyle::kButton;
  };
  statRow("_rowAttack", 130, IconId::UpgradeAttack, _txAttack, _txAttackNext);
  statRow("_rowHealth", 240, IconId::UpgradeHealth, _txHealth, _txHealthNext);

  // Builds a button with label, gold icon and price, without a click action. The callers attach
  // their own, because selling answers on the click and levelling up on the press.
  auto button = [this](const char* name, float x, lanehold::Color fill, const char* textId,
                       const char* fallback, Widget*& price) -> Widget& {
    Widget& b = AddButton(*_box, name, {x, kButtonsY}, kButtonSize, fill, nullptr);
    Widget& label = AddText(b, "_txLabel", {0, -42}, {kButtonSize.x - 30, 64}, UiStyle::kTextLarge);
    label.bold = true;
    label.textOutline = UiStyle::kTextOutline;
    label.text = Tx(textId, fallback);
    SetIcon(b.Add("_icon", {-120, 44}, {54, 54}), IconId::Gold);
    price = &AddText(b, "_txPrice", {30, 44}, {240, 60}, UiStyle::kTextNormal,
                     lanehold::TextAlign::Left);
    price->bold = true;
    price->textColor = UiStyle::kGold;
    price->textOutline = UiStyle::kTextOutline;
    return b;
  };
  _btSell =
      &button("BtTroopSell", -215, UiStyle::kButtonBlue, "TROOP_INFO_SELL", "Sell", _txSellPrice);
  _btSell->onClick = [this] {
    // Taps are ignored unless the box is interactive, so one that lands at another moment cannot
    // sell the troop.
    if (IsBoxInteractive()) BtSell();
  };
  // Behind the button: the press effect glows around it.
  _boxFxButton = &_box->Add("_boxFxButton", {215, kButtonsY}, kButtonSize);
  _btUpgrade = &button("BtTroopLevelUp", 215, UiStyle::kButton, "TROOP_INFO_UPGRADE", "Level up",
                       _txUpgradePrice);
  // Level up answers on the press, so quick taps each buy a level.
  _btUpgrade->Keep(_btUpgrade->pointerDown.Subscribe([this] {
    if (IsBoxInteractive()) BtUpgrade();
  }));

  // Follows the controller's wish. A show while the popup is open just redraws, which is how
  // another troop replaces the current one; if the popup is in fact closing, CallBackWhenHiden
  // opens it again.
  shown_ = ctr_.shown.Subscribe([this](bool isShow) {
    if (!isShow) {
      CloseWhenReady();
    } else if (IsOpen()) {
      SetUi();
    } else {
      SetShow(true);
    }
  });
  // Checked once, at construction: ProgressionEvents must exist by then for refresh events to
  // reach this popup.
  if (ProgressionEvents::ins != nullptr) {
    refresh_ = ProgressionEvents::ins->refresh.Subscribe([this](UiRefresh what, int) {
      if (what == UiRefresh::TroopInfoPopup && IsOpen()) SetUi();
    });
  }
  ins = this;
}

PTroopsInfoPopup::~PTroopsInfoPopup() {
  if (ins == this) ins = nullptr;
}

void PTroopsInfoPopup::SetUi() {
  // With no troop chosen there is nothing to read, so the widgets keep what they showed.
  if (ctr_.GetArmyTroops() == nullptr) return;
  const PTroopsInfoCtr::View v = ctr_.GetView();
  const auto rarity = static_cast<ArmyTroopsRarity>(v.rarity);
  _txName->text = Tx(v.nameKey);
  _txRarity->text = Tx(v.rarityKey);
  _txRarity->textColor = RarityColor(rarity);
  _boxFigure->fill = RarityCardColor(rarity);
  SetTroopFigure(*figure_, ctr_.GetArmyTroops()->Type, v.skin);
  _boxServing->SetActive(v.isServing);
  _txLevel->text = Common("lvl.{0}", v.level);
  _txAttack->text = FScript::FormatNumber(v.attack);
  // The second placeholder is the gain, next minus current: an attack of 100 that rises to 120
  // passes 120 and 20. Health below works alike.
  _txAttackNext->text = Common("{0}(+{1})", FScript::FormatNumber(v.attackNext),
                               FScript::FormatNumber(v.attackNext - v.attack));
  _txHealth->text = FScript::FormatNumber(v.health);
  _txHealthNext->text = Common("{0}(+{1})", FScript::FormatNumber(v.healthNext),
                               FScript::FormatNumber(v.healthNext - v.health));
  _txSellPrice->text = Common("+{0}", FScript::FormatNumber(v.sellPrice));
  _txUpgradePrice->text = FScript::FormatNumber(v.upgradePrice);
  // The colour is set together with interactable, so the button looks off exactly when the view
  // says the level up is not possible.
  _btUpgrade->interactable = v.canUpgrade;
  _btUpgrade->fill = v.canUpgrade ? UiStyle::kButton : UiStyle::kButtonOff;
}

// Neither closes nor redraws by itself; that is left to the controller's events. The sound plays
// whether or not the sale went through.
void PTroopsInfoPopup::BtSell() {
  // A sale the rules refuse shows their notice and keeps the popup open.
  ctr_.BtSell();
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
}

// A refused level up returns early, so the ring and the sound mark a level really gained.
void PTroopsInfoPopup::BtUpgrade() {
  // The rules ask for the popup's redraw themselves.
  if (!ctr_.BtUpgrade()) return;
  PlayFxButton();
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
}

void PTroopsInfoPopup::CallBackWhenShow() {
  SetUi();
  // What gold can buy decides the level up button; only an open popup listens.
  if (ProgressionEvents::ins != nullptr) {
    // Subscribed anew at each opening and dropped in CallBackWhenHiden. Other currencies are
    // skipped because the level up is paid in gold.
    currency_ = ProgressionEvents::ins->currencyChanged.Subscribe([this](Currency currency) {
      if (currency == Currency::Gold) SetUi();
    });
  }
}

void PTroopsInfoPopup::CallBackWhenHiden() {
  currency_.Reset();
  // Asked to open again while this was closing, when an opening is dropped: open once over.
  if (!ctr_.IsShow()) return;
  // Opens after this callback has returned. The state is read again at that point, as the
  // controller may have withdrawn the wish or the popup may already be open.
  engine_.DelayedCall(node(), 0, lanehold::TimeKind::Real, [this] {
    if (ctr_.IsShow() && !IsOpen()) SetShow(true);
  });
}

void PTroopsInfoPopup::BtBack() {
  // Closing the box directly would leave IsShow() true, and CallBackWhenHiden would then open the
  // popup again.
  PTroopsInfoCtr::Show(false, nullptr);
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
}

void PTroopsInfoPopup::PlayFxButton() {
  // Played on the widget behind the button, which has the same place and size, so the ring spreads
  // from the button's edge without covering its label.
  pressRing_.Play(engine_, *_boxFxButton, _btUpgrade->size);
}

}  // namespace lanehold
