/*
 * Builds the eleven rows of a top-ten popup once, then drives them with two timed sequences.
 * Showing the popup runs SetUi, which starts SendSequence in _cro1; when its wait ends,
 * CheckAndHandleLoading redraws the player's row, leaves a running read alone or starts a new one.
 * The answer comes back through a callback into SetLoadItem, which fills the rows. _isRunLoad and
 * _isLoadDone carry the state from one opening to the next, and RetryGate in _cro2 clears the
 * first of them when no answer comes. Both sequences hold a raw pointer to the popup, so the
 * destructor has to stop them.
 */
#include "app/popups/p_leaderboard_ctr.hpp"

#include <cmath>
#include <string_view>

#include "app/shell/localization_ctr.hpp"
#include "engine/draw_list.hpp"
#include "online/p_check_connection_ctr.hpp"
#include "progression/dt_ctr.hpp"
#include "ui/style/ui_style.hpp"
#include "util/f_script.hpp"
#include "util/table_text_format.hpp"

namespace lanehold {

using lanehold::Color;
using lanehold::Vector2;
using lanehold::Widget;

PLeaderboardCtr* PLeaderboardCtr::ins = nullptr;

namespace {

constexpr Vector2 kBoxSize{900, 1580};
constexpr float kRowWidth = 820;
constexpr float kRowHeight = 100;
// Y grows downwards. The ten rows are centred from -560 to -560 + 9 * 100 = 340, so the last one
// ends at 384, above the divider at 450 and the player's row, whose upper edge is at 516.
constexpr float kRowsTop = -560;
constexpr float kPlayerRowY = 560;
// Between the last of the ten rows and the player's own.
constexpr float kDividerY = 450;
constexpr float kSpinnerTurnsPerSecond = 0.8f;
constexpr float kPi = 3.14159265f;

// Ranks 1 to 3 wear medal colours.
constexpr std::array<Color, 3> kMedals{UiStyle::Hex(0xf5c542), UiStyle::Hex(0xc0c8d4),
                                       UiStyle::Hex(0xcd7f32)};

// The fallback stands in for an empty localized text and also goes to the formatter, so both
// patterns have to take the same single argument.
std::string FormatText(std::string_view id, std::string_view fallback, const std::string& arg) {
  std::string text = LocalizationCtr::GetText(id);
  if (text.empty()) text = fallback;
  return FormatTableText(text, fallback, arg);
}

}  // namespace

PLeaderboardCtr::PLeaderboardCtr(lanehold::Engine& engine, Widget& parent)
    : POPUP(engine, "PLeaderboardCtr", parent, kBoxSize) {
  AddTitle(Tx("LEADERBOARD_TITLE", "Leaderboard"));
  for (int i = 0; i < kRowCount; ++i) {
    const bool player = i == kPlayerRow;
    const float y = player ? kPlayerRowY : kRowsTop + static_cast<float>(i) * kRowHeight;
    ItemUis& item = _item[static_cast<size_t>(i)];
    item._box = &_box->Add(player ? "_rowPlayer" : "_row" + std::to_string(i), {0, y},
                           {kRowWidth, kRowHeight - 12});
    item._box->cornerRadius = UiStyle::kCorner;
    item._box->fill = player ? UiStyle::kButtonBlue : UiStyle::kPanelLight;
    if (!player && i % 2 == 1) item._box->fill.a = 0.55f;
    // Within the 820 wide row the badge spans -388 to -312, the name -250 to 100 and the value 135
    // to 395, so the three do not overlap.
    Widget& badge = item._box->Add("_badge", {-kRowWidth / 2 + 60, 0}, {76, 76});
    badge.cornerRadius = 38;
    // The player's row has index 10, so its badge stays plain even when the player ranks 1 to 3.
    badge.fill = i < 3 ? kMedals[static_cast<size_t>(i)] : UiStyle::kPanelEdge;
    item._txRanking = &AddText(badge, "_txRanking", {}, {70, 60}, UiStyle::kTextSmall);
    item._txRanking->bold = true;
    item._txRanking->textOutline = UiStyle::kTextOutline;
    item._txName = &AddText(*item._box, "_txName", {-75, 0}, {350, 70}, UiStyle::kTextNormal,
                            lanehold::TextAlign::Left);
    item._txValue = &AddText(*item._box, "_txValue", {265, 0}, {260, 70}, UiStyle::kTextNormal,
                             lanehold::TextAlign::Right);
    item._txValue->bold = true;
    item._txValue->textColor = UiStyle::kGold;
    // Rows stay hidden until SetRow fills them, so the first opening shows no blank rows round the
    // loading card.
    item._box->SetActive(false);
  }

  Widget& divider = _box->Add("_divider", {0, kDividerY}, {kRowWidth - 80, 4});
  divider.fill = UiStyle::kPanelEdge;

  // A card over the rows, which the openings after the first read keep showing beneath it.
  _boxLoading = &_box->Add("_boxLoading", {0, -120}, {kRowWidth - 60, 440});
  _boxLoading->fill = UiStyle::kPanelLight;
  _boxLoading->cornerRadius = UiStyle::kCorner;
  Widget& spinner = _boxLoading->Add("_spinner", {0, -60}, {150, 150});
  spinner.paint = [this](lanehold::DrawList& list, const lanehold::DrawRect& r, float alpha) {
    // Eight dots round a circle, the brightest one running ahead.
    const Vector2 c{r.x + r.w / 2, r.y + r.h / 2};
    const float radius = r.w * 0.38f;
    for (int k = 0; k < 8; ++k) {
      const float a = 2 * kPi * (static_cast<float>(k) / 8 + spin_);
      Color dot = UiStyle::kText;
      // Dot 0 gets 0.2 of the widget's alpha and dot 7 all of it; as spin_ grows the angles grow
      // too, which puts dot 7 in front.
      dot.a = alpha * (0.2f + 0.8f * static_cast<float>(k) / 7);
      list.Circle({c.x + radius * std::cos(a), c.y + radius * std::sin(a)}, r.w * 0.07f, dot);
    }
  };
  Widget& loadingText =
      AddText(*_boxLoading, "_txLoading", {0, 70}, {kRowWidth, 70}, UiStyle::kTextNormal);
  loadingText.text = Tx("LEADERBOARD_LOADING", "Loading...");
  _txStatus =
      &AddText(*_boxLoading, "_txStatus", {0, 150}, {kRowWidth - 120, 60}, UiStyle::kTextSmall);
  _txStatus->textColor = UiStyle::kTextDim;
  _boxLoading->SetActive(false);
  spinner_ = engine.AddUpdate(node(), [this](float) {
    if (!_boxLoading->activeInHierarchy()) return;
    // Unscaled time keeps the spinner at one turn in 1.25 seconds whatever the game speed. The
    // wrap at 1 is a whole turn, so it causes no jump and keeps the float small.
    spin_ = std::fmod(spin_ + engine_.UnscaledDeltaTime() * kSpinnerTurnsPerSecond, 1.0f);
  });
  ins = this;
}

// Clearing the flag turns away a late answer, and the update and both sequences end here because
// they use this object. A newer popup that has taken over ins keeps it.
PLeaderboardCtr::~PLeaderboardCtr() {
  *alive_ = false;
  engine_.RemoveUpdate(spinner_);
  engine_.StopSequence(_cro1);
  engine_.StopSequence(_cro2);
  if (ins == this) ins = nullptr;
}

void PLeaderboardCtr::Show(bool isShow) {
  if (ins == nullptr) return;
  if (isShow) {
    ins->SetShow(true);
    return;
  }
  ins->SetShow(false);
  // A close that began stops the send: a popup closed within its 2 seconds loads nothing.
  if (!ins->IsBoxInteractive()) ins->engine_.StopSequence(ins->_cro1);
}

// Follows the same rule as Show(false): if the box is still interactive no close began, and the
// send goes on.
void PLeaderboardCtr::BtBack() {
  POPUP::BtBack();
  if (!IsBoxInteractive()) engine_.StopSequence(_cro1);
}

void PLeaderboardCtr::CallBackWhenHiden() {
  engine_.StopSequence(_cro1);
}

// Stopping the previous sequence first means a quick reopening restarts the wait instead of
// running two loads side by side.
void PLeaderboardCtr::SetUi() {
  if (ins == nullptr) return;
  ins->engine_.StopSequence(ins->_cro1);
  ins->_cro1 = ins->engine_.StartSequence(ins->node(), SendSequence(ins));
}

lanehold::Sequence PLeaderboardCtr::SendSequence(PLeaderboardCtr* self) {
  self->SetLoading(true);
  // The send comes before the wait, so stopping the sequence during the wait cancels only the load
  // that would follow.
  DTCtr::GD().BattlePage.LeaderboardManager.SendValueToLeaderboard();
  co_await lanehold::WaitSeconds{kSendSeconds};
  self->SetLoading(false);
  self->CheckAndHandleLoading();
}

lanehold::Sequence PLeaderboardCtr::RetryGate(PLeaderboardCtr* self) {
  co_await lanehold::WaitSeconds{kRetryGateSeconds};
  self->_isRunLoad = false;
}

// On success `why` is left untouched, so a caller that passes an empty string gets an empty status
// line.
PlayfabCtr::Leaderboards* PLeaderboardCtr::Board(std::string& why) {
  if (PlayfabCtr::ins == nullptr) {
    why = Tx("LEADERBOARD_NO_BACKEND", "The leaderboard needs the game's server");
    return nullptr;
  }
  if (PlayfabCtr::ins->MainLeaderboard_ == nullptr) {
    why = Tx("LEADERBOARD_OFFLINE", "The leaderboard loads once the game is online");
    return nullptr;
  }
  return PlayfabCtr::ins->MainLeaderboard_.get();
}

// The order of the tests matters: a finished read needs only the local redraw, a running one must
// not be doubled, and only then is the board looked up.
void PLeaderboardCtr::CheckAndHandleLoading() {
  if (_isLoadDone) {
    SetPlayerRow();
    return;
  }
  if (_isRunLoad) return;
  std::string why;
  PlayfabCtr::Leaderboards* board = Board(why);
  _txStatus->text = why;
  if (board == nullptr) {
    SetLoading(true);
    return;
  }
  // The read is an online action: without a network the no-connection popup answers.
  if (PCheckConnectionCtr::Show()) return;
  // The flag, the card and the gate are set before the call, so even an answer given inside
  // LoadLeaderboard would find them in place for SetLoadItem to undo.
  _isRunLoad = true;
  SetLoading(true);
  engine_.StopSequence(_cro2);
  _cro2 = engine_.StartSequence(node(), RetryGate(this));
  board->LoadLeaderboard([this, alive = std::weak_ptr<bool>(alive_)] {
    const auto live = alive.lock();
    if (live && *live) SetLoadItem();
  });
}

void PLeaderboardCtr::SetLoadItem() {
  _isRunLoad = false;
  _isLoadDone = true;
  SetLoading(false);
  _txStatus->text.clear();
  engine_.StopSequence(_cro2);
  std::string why;
  const PlayfabCtr::Leaderboards* board = Board(why);
  for (int i = 0; i < kTopRows; ++i) {
    const auto at = static_cast<size_t>(i);
    // A board with 4 entries fills rows 0 to 3 as ranks 1 to 4 and hides rows 4 to 9.
    if (board != nullptr && at < board->_listUserInLeaderboard.size()) {
      const auto& entry = board->_listUserInLeaderboard[at];
      SetRow(i, i + 1, entry._name, entry._value);
    } else {
      _item[at]._box->SetActive(false);
    }
  }
  SetPlayerRow();
}

// The kill count comes from the local data, so this row is current even when the board is not read
// again. Without a board the rank shows as 0.
void PLeaderboardCtr::SetPlayerRow() {
  std::string why;
  const PlayfabCtr::Leaderboards* board = Board(why);
  const int rank = board != nullptr ? board->_userRanking : 0;
  const std::string name = PlayfabCtr::ins != nullptr ? PlayfabCtr::ins->PLAYERNAME : "";
  SetRow(kPlayerRow, rank, FormatText("tx151", "{0} (You)", name),
         DTCtr::GD().Statistical.EnemyKillCount);
}

void PLeaderboardCtr::SetRow(int row, int rank, const std::string& name, int64_t value) {
  ItemUis& item = _item.at(static_cast<size_t>(row));
  item._box->SetActive(true);
  item._txRanking->text = std::to_string(rank);
  item._txName->text = name;
  item._txValue->text =
      FormatText("tx223", "{0}", FScript::FormatNumber(static_cast<double>(value), 3, -1));
}

void PLeaderboardCtr::SetLoading(bool isShow) {
  _boxLoading->SetActive(isShow);
}

}  // namespace lanehold
