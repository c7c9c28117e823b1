/*
 * Plays the summon reveal as a chain of timed steps over a row-and-column grid of cards. Show
 * copies the troops into _army and opens the popup, CallBackWhenShow lays out hidden cards and
 * starts the countdown, and each countdown step calls SetCounter to turn over the next card or,
 * after the last, to close. _army, _cards and figures_ share one index, so Layout must have made
 * enough widgets before SetCounter fills them. Troops that arrive while the popup is closing wait
 * in pending_, which CallBackWhenHiden turns into a fresh opening.
 */
#include "app/popups/p_show_summon_ctr.hpp"

#include <algorithm>
#include <utility>

#include "app/audio/audio_ctr.hpp"
#include "app/popups/troop_look.hpp"
#include "engine/tween.hpp"
#include "progression/army/p_troops_info_ctr.hpp"
#include "ui/style/ui_style.hpp"

namespace lanehold {

using lanehold::Vector2;
using lanehold::Widget;

PShowSummonCtr* PShowSummonCtr::ins = nullptr;

namespace {

constexpr float kBoxWidth = 980;
constexpr Vector2 kCardSize{212, 330};
constexpr float kGap = 22;
// Above the first row: the title; below the last: a margin.
constexpr float kHeaderHeight = 200;
constexpr float kFooterHeight = 70;
// The box never grows past this; more rows shrink the cards.
constexpr float kMaxBoxHeight = 1500;
constexpr float kCardPopSeconds = 0.2f;

}  // namespace

PShowSummonCtr::PShowSummonCtr(lanehold::Engine& engine, Widget& parent)
    : POPUP(engine, "PShowSummonCtr", parent, {kBoxWidth, 600}) {
  _btClosed->node().name = "BtShowSummonBack";
  // Layout finds the title again as _box->Child(1), so it has to be added ahead of _boxCards.
  AddTitle(Tx("SUMMON_REVEAL_TITLE", "New troops!"));
  _boxCards = &_box->Add("_boxCards", {}, {});
  ins = this;
}

PShowSummonCtr::~PShowSummonCtr() {
  // A newer popup may have taken over ins already; the check keeps an old one's destruction from
  // clearing it.
  if (ins == this) ins = nullptr;
}

void PShowSummonCtr::Show(bool isShow, const std::vector<ArmyTroops*>& army) {
  if (ins == nullptr) return;
  PShowSummonCtr& p = *ins;
  if (!isShow) {
    p.StopReveal();
    p.CloseWhenReady();
    return;
  }
  if (p.IsOpen() && p.IsRevealing()) {
    // More troops while the cards turn: they follow the ones still to come.
    p.Append(army);
    // Makes the widgets for the added troops before the next step indexes them, and moves the
    // cards already shown, since a fuller row centres differently. Revealed cards stay visible
    // because Layout hides widgets beyond the troop count and no others.
    p.Layout();
    p._countdown.SetTime(kRevealSeconds);
    return;
  }
  if (p.IsOpen()) {
    // Closing: reopen for them once closed.
    for (const ArmyTroops* t : army) {
      // These go to pending_ rather than _army, which the closing popup's cards still belong to.
      if (t != nullptr) p.pending_.push_back({t->Type, t->Rarity, std::string(t->GetNameSkin())});
    }
    return;
  }
  p._army.clear();
  p.Append(army);
  // An empty list, or one of nulls alone, opens nothing.
  if (p._army.empty()) return;
  p.SetShow(true);
}

// Copies type, rarity and skin name, so no ArmyTroops pointer is kept and a troop may go away
// during the reveal.
void PShowSummonCtr::Append(const std::vector<ArmyTroops*>& army) {
  for (const ArmyTroops* t : army) {
    if (t != nullptr) _army.push_back({t->Type, t->Rarity, std::string(t->GetNameSkin())});
  }
}

void PShowSummonCtr::SetUi() {
  if (ins == nullptr) return;
  PShowSummonCtr& p = *ins;
  p._counter = 0;
  // Widgets are reused between openings, so cards left visible by the previous reveal must be
  // hidden before this one starts.
  for (Widget* card : p._cards) card->SetActive(false);
  p.Layout();
}

void PShowSummonCtr::CallBackWhenShow() {
  SetUi();
  // Hosted on the box, which is active exactly while the popup shows.
  _countdown.Ini(
      _box->node(), kRevealSeconds, [this] { SetCounter(); }, true);
  _countdown.StartCountown();
}

// One countdown step. With 3 troops, steps 0, 1 and 2 turn over a card each, step 3 finds none
// left and switches to the closing interval, and step 4 passes the n + 1 test and closes.
void PShowSummonCtr::SetCounter() {
  const int n = CardCount();
  if (_counter < n) {
    FillCard(_counter);
    Widget& card = *_cards[static_cast<size_t>(_counter)];
    card.SetActive(true);
    card.SetScale(0.3f);
    // A reused card may still carry a pop from an earlier reveal, which would fight the new one
    // over the scale.
    engine_.KillTweens(card.node());
    engine_.StartTween(card.node(), lanehold::TweenSpec::Scale({1, 1}, kCardPopSeconds)
                                        .SetEase(lanehold::Ease::OutBack)
                                        .InRealTime());
  } else {
    _countdown.SetTime(kCloseSeconds);
  }
  if (_counter >= n + 1) {
    StopReveal();
    CloseWhenReady();
    return;
  }
  ++_counter;
}

void PShowSummonCtr::StopReveal() {
  _countdown.StopCountdown();
}

void PShowSummonCtr::BtBack() {
  // Closing ends the reveal, also before its first step: no card turns over a closed popup.
  StopReveal();
  CloseWhenReady();
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
}

void PShowSummonCtr::CallBackWhenHiden() {
  // Covers closings that did not come through BtBack or Show, so the countdown cannot step on a
  // hidden popup.
  StopReveal();
  if (pending_.empty()) return;
  // Reopening waits for a delayed call, so it starts after this callback has returned. Both
  // conditions are tested again there, because Show may have opened the popup in the meantime;
  // pending_ then keeps its troops until the next hiding.
  engine_.DelayedCall(node(), 0, lanehold::TimeKind::Real, [this] {
    if (pending_.empty() || IsOpen()) return;
    _army = std::move(pending_);
    pending_.clear();
    SetShow(true);
  });
}

int PShowSummonCtr::RevealedCount() const {
  int shown = 0;
  // Bounded by both lists, as _cards can be longer than _army after a larger summon.
  for (size_t i = 0; i < _army.size() && i < _cards.size(); ++i) {
    if (_cards[i]->activeSelf()) ++shown;
  }
  return shown;
}

// Builds an empty, hidden card. The child order is fixed: figure 0, name 1, rarity 2, and FillCard
// reaches the texts by those numbers. The figure is pushed here and the card by Layout, which
// keeps both lists in step.
Widget& PShowSummonCtr::MakeCard(int i) {
  Widget& card = _boxCards->Add("_card" + std::to_string(i), {}, kCardSize);
  card.cornerRadius = UiStyle::kCorner;
  card.outlineWidth = 5;
  // A spear or a bow reaching out of the figure stays on its card.
  card.clipChildren = true;
  // The figure's box, then the name and the rarity under it.
  Widget& figure = card.Add("_boxFigure", {0, -45}, {kCardSize.x - 24, 210});
  figure.cornerRadius = UiStyle::kCorner * 0.75f;
  figure.fill = UiStyle::Hex(0x000000, 0.18f);
  figures_.push_back(std::make_unique<TroopFigure>(engine_, figure));
  Widget& name = AddText(card, "_txName", {0, 92}, {kCardSize.x - 16, 46}, UiStyle::kTextSmall);
  name.bold = true;
  name.textOutline = UiStyle::kTextOutline;
  Widget& rarity =
      AddText(card, "_txRarity", {0, 134}, {kCardSize.x - 16, 40}, UiStyle::kTextSmall);
  rarity.bold = true;
  rarity.textOutline = UiStyle::kTextOutline;
  card.SetActive(false);
  return card;
}

void PShowSummonCtr::FillCard(int i) {
  const Card& c = _army.at(static_cast<size_t>(i));
  Widget& card = *_cards.at(static_cast<size_t>(i));
  card.fill = RarityCardColor(c.rarity);
  card.outlineColor = RarityColor(c.rarity);
  SetTroopFigure(*figures_.at(static_cast<size_t>(i)), c.type, c.skin);
  card.Child(1)->text = Tx(PTroopsInfoCtr::NameKey(c.type));
  card.Child(2)->text = Tx(PTroopsInfoCtr::RarityKey(c.rarity));
  card.Child(2)->textColor = RarityColor(c.rarity);
}

void PShowSummonCtr::Layout() {
  const int n = CardCount();
  while (static_cast<int>(_cards.size()) < n)
    _cards.push_back(&MakeCard(static_cast<int>(_cards.size())));
  for (size_t i = static_cast<size_t>(n); i < _cards.size(); ++i) _cards[i]->SetActive(false);
  // Rounds up: 5 cards give (5 + 3) / 4 = 2 rows. The minimum of one row keeps the grid height
  // from going negative when there are no cards.
  const int rows = std::max(1, (n + kColumns - 1) / kColumns);
  const float gridHeight =
      static_cast<float>(rows) * kCardSize.y + static_cast<float>(rows - 1) * kGap;
  // The grid may use 1500 - 200 - 70 = 1230. Three rows need 1034 and stay full size; four need
  // 1386 and shrink to about 0.89.
  const float scale = std::min(1.0f, (kMaxBoxHeight - kHeaderHeight - kFooterHeight) / gridHeight);
  const float height = kHeaderHeight + gridHeight * scale + kFooterHeight;
  _box->size = {kBoxWidth, height};
  // The title and the close button keep their places at the top of the box.
  _btClosed->SetPosition(
      {kBoxWidth / 2 - kCloseButtonSize / 2 - 24, -height / 2 + kCloseButtonSize / 2 + 24});
  _box->Child(1)->SetPosition({0, -height / 2 + 72});
  _boxCards->SetPosition({0, -height / 2 + kHeaderHeight + gridHeight * scale / 2});
  _boxCards->SetScale(scale);
  for (int i = 0; i < n; ++i) {
    const int row = i / kColumns;
    const int inRow = std::min(kColumns, n - row * kColumns);
    const int col = i % kColumns;
    // Centres each row on its own card count. With 6 cards the second row holds 2, placed at x =
    // -117 and 117, while the full first row runs from -351 to 351.
    const float x =
        (static_cast<float>(col) - static_cast<float>(inRow - 1) / 2) * (kCardSize.x + kGap);
    const float y =
        -gridHeight / 2 + kCardSize.y / 2 + static_cast<float>(row) * (kCardSize.y + kGap);
    _cards[static_cast<size_t>(i)]->SetPosition({x, y});
  }
}

}  // namespace lanehold
