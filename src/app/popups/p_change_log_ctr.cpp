/*
 * Fills and times the popup that tells what changed in a new version. Show decides whether to
 * open, has SetUi rebuild the lines from ReadChangeLog, and starts two delayed calls: one spreads
 * the lines apart, the other closes the popup. Lines are copies of two hidden template widgets,
 * owned by lines_ and placed by LayoutContent. The static methods work on the registered instance
 * and do nothing to the screen without one.
 */
#include "app/popups/p_change_log_ctr.hpp"

#include <fmt/format.h>

#include <string_view>
#include <utility>

#include "app/shell/m_ctr.hpp"
#include "progression/dt_ctr.hpp"
#include "ui/style/ui_style.hpp"
#include "util/f_script.hpp"
#include "version.hpp"

namespace lanehold {

using lanehold::Vector2;
using lanehold::Widget;

PChangeLogCtr* PChangeLogCtr::ins = nullptr;
int PChangeLogCtr::_maxLine = 2;

namespace {

constexpr Vector2 kBoxSize{900, 1240};
constexpr float kContentWidth = 800;
constexpr float kContentTop = -440;

// Returns a view into the argument, so the caller's text must outlive the result. Text made only
// of blanks gives an empty view.
std::string_view Trim(std::string_view s) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  const size_t first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

// The text tables mark a line break before "Hat" as the characters \nHat.
std::string ReplaceLineBreaks(std::string text) {
  constexpr std::string_view kMark = "\\nHat";
  size_t at = 0;
  while ((at = text.find(kMark, at)) != std::string::npos) {
    text.replace(at, kMark.size(), "\nHat");
    // Steps over the four characters just written, the line break and "Hat", so the search goes on
    // behind them.
    at += 4;
  }
  return text;
}

// Every piece between underscores, empty ones included.
std::vector<std::string> SplitAtUnderscores(std::string_view text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    const size_t at = text.find('_', start);
    // Without a further underscore the count is npos, which takes the rest of the text. "a__b"
    // gives "a", "" and "b"; an empty text gives one empty piece.
    pieces.emplace_back(text.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) return pieces;
    start = at + 1;
  }
}

std::string TextOf(const std::map<std::string, std::string>& log, const std::string& key) {
  const auto it = log.find(key);
  return it == log.end() ? std::string() : it->second;
}

}  // namespace

PChangeLogCtr::PChangeLogCtr(lanehold::Engine& engine, Widget& parent)
    : POPUP(engine, "PChangeLogCtr", parent, kBoxSize) {
  AddTitle(Tx("CHANGELOG_HEADER", "What's new"));
  _txVer = &AddText(*_box, "_txVer", {0, -kBoxSize.y / 2 + 140}, {600, 44}, UiStyle::kTextSmall);
  _txVer->textColor = UiStyle::kTextDim;

  _boxContent = &_box->Add("_boxContent", {0, 60}, {kContentWidth + 40, kBoxSize.y - 300});
  _boxContent->fill = UiStyle::kPanelLight;
  _boxContent->cornerRadius = UiStyle::kCorner;
  _boxContent->clipChildren = true;
  _boxLayout = &_boxContent->Add("_boxLayout", {}, {kContentWidth, kBoxSize.y - 340});

  // Templates of the two kinds of lines; never shown themselves.
  _preTitle = &AddText(*_box, "_preTitle", {}, {kContentWidth, 72}, UiStyle::kTextLarge,
                       lanehold::TextAlign::Left);
  _preTitle->bold = true;
  _preTitle->textOutline = UiStyle::kTextOutline;
  _preTitle->SetActive(false);
  _preSummary = &AddText(*_box, "_preSummary", {}, {kContentWidth, 52}, UiStyle::kTextSmall,
                         lanehold::TextAlign::Left);
  _preSummary->textColor = UiStyle::kText;
  _preSummary->SetActive(false);
  // Title colours by entry: the first title takes the first colour, the second the next. Entries
  // beyond this list keep the template's colour.
  _cl = {UiStyle::kGold, UiStyle::kGem};
  ins = this;
}

PChangeLogCtr::~PChangeLogCtr() {
  if (ins == this) ins = nullptr;
}

std::map<std::string, std::string> PChangeLogCtr::ReadChangeLog() {
  std::map<std::string, std::string> log;
  if (FScript::ins == nullptr) return log;
  const int language = DTCtr::ins != nullptr ? DTCtr::GS().IdLanguage : 0;
  for (const std::string& raw : FScript::LoadFile("Changelog")) {
    const std::string_view line = Trim(raw);
    if (line.empty() || line.starts_with("//")) continue;
    const std::vector<std::string> fields = FScript::SplitLine(line);
    if (fields.empty()) continue;
    const std::string key(Trim(fields[0]));
    if (key.empty()) continue;
    // Field 0 holds the key, so language 0 reads field 1 and language 2 reads field 3. A line too
    // short for the language still records its key with an empty text, and a later line with the
    // same key does not fill it in.
    const size_t column = static_cast<size_t>(language) + 1;
    // The first line of a key wins, as in the language table.
    log.emplace(key, column < fields.size() ? ReplaceLineBreaks(fields[column]) : "");
  }
  return log;
}

void PChangeLogCtr::Show(bool isShow) {
  if (ins == nullptr) return;
  if (!isShow) {
    ins->SetShow(false);
    return;
  }
  if (!MCtr::CheckNewVer() || ins->_isOpen || ins->_lock) return;
  SetUi();
  ins->SetShow(true);
  // SetShow may leave the popup closed; the version is then not recorded, so the log can still be
  // offered at a later call.
  if (!ins->_isOpen) return;
  if (DTCtr::ins != nullptr) {
    DTCtr::GS().VerUpdate = lanehold::kVersion;
    DTCtr::NotifySaveSetting();
  }
  lanehold::Engine& engine = ins->engine_;
  // Ends calls left from an earlier opening, so that an old timer cannot close this one early.
  engine.StopSequence(ins->spacingCall_);
  engine.StopSequence(ins->selfClose_);
  PChangeLogCtr* self = ins;
  ins->spacingCall_ =
      engine.DelayedCall(ins->node(), kSpacingDelaySeconds, lanehold::TimeKind::Game, [self] {
        self->spacing_ = kSpacing;
        self->LayoutContent();
      });
  ins->selfClose_ = engine.DelayedCall(ins->node(), kSelfCloseSeconds, lanehold::TimeKind::Game,
                                       [self] { self->SetShow(false); });
}

void PChangeLogCtr::SetUi() {
  if (ins == nullptr) return;
  PChangeLogCtr& p = *ins;
  p._txVer->text = fmt::format("ver: {0}", lanehold::kVersion);
  // Drops the widgets of the last opening and starts without gaps; the delayed call in Show adds
  // the spacing afterwards.
  p.lines_.clear();
  p.spacing_ = 0;
  const std::map<std::string, std::string> log = ReadChangeLog();
  // Entries count from 1, as in CHANGELOG_TITLE1 and SUMMARY1. A missing key gives an empty title
  // and a single summary line with nothing behind its prefix, not a skipped entry.
  for (int n = 1; n <= _maxLine; ++n) {
    Widget& title = p.AddLine(*p._preTitle, TextOf(log, fmt::format("CHANGELOG_TITLE{0}", n)));
    const size_t colour = static_cast<size_t>(n - 1);
    if (colour < p._cl.size()) title.textColor = p._cl[colour];
    for (std::string& piece : SplitAtUnderscores(TextOf(log, fmt::format("SUMMARY{0}", n)))) {
      p.AddLine(*p._preSummary, "\xE2\x80\xA2 " + piece);
    }
  }
  p.LayoutContent();
}

Widget& PChangeLogCtr::AddLine(const Widget& pre, std::string text) {
  auto line = std::make_unique<Widget>(engine_, pre.name(), _boxLayout);
  line->size = pre.size;
  line->fontSize = pre.fontSize;
  line->textColor = pre.textColor;
  line->textAlign = pre.textAlign;
  line->bold = pre.bold;
  line->textOutline = pre.textOutline;
  line->text = std::move(text);
  // Taken before the pointer is moved into the list. The reference stays valid as the list grows,
  // because only the pointers move and not the widgets, until SetUi clears the list.
  Widget& ref = *line;
  lines_.push_back(std::move(line));
  return ref;
}

// Stacks the lines from the top of the content, spacing_ apart.
void PChangeLogCtr::LayoutContent() {
  float y = kContentTop;
  for (const auto& line : lines_) {
    line->SetPosition({0, y + line->size.y / 2});
    y += line->size.y + spacing_;
  }
}

bool PChangeLogCtr::IsSelfClosePending() const {
  return engine_.IsRunning(selfClose_);
}

// The timed close calls SetShow directly and so does not come through here: only this way out runs
// System.Ini.
void PChangeLogCtr::BtBack() {
  engine_.StopSequence(selfClose_);
  if (DTCtr::ins != nullptr) DTCtr::GD().System.Ini();
  POPUP::BtBack();
}

void PChangeLogCtr::CallBackWhenShow() {}

// Runs for either way of closing, so that neither delayed call acts on a popup that has already
// gone.
void PChangeLogCtr::CallBackWhenHiden() {
  engine_.StopSequence(selfClose_);
  engine_.StopSequence(spacingCall_);
}

}  // namespace lanehold
