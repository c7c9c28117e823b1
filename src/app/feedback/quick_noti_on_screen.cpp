/*
 * Shows short notices in a ring of reusable boxes. The constructor builds the boxes and ties
 * Appear to each box's enabled signal. Show takes the box at the front of the queue, fills in text
 * and colour, restarts it and puts it at the back, so the one used longest ago comes next. The
 * static functions work through `ins`, and the texts are loaded again when a language is applied.
 */
#include "app/feedback/quick_noti_on_screen.hpp"

#include <array>
#include <string_view>

#include "app/shell/localization_ctr.hpp"
#include "ui/style/ui_style.hpp"
#include "util/f_script.hpp"

namespace lanehold {

using lanehold::Ease;
using lanehold::TweenSpec;

QuickNotiOnScreen* QuickNotiOnScreen::ins = nullptr;

namespace {

// The position in this list is the idNoti passed to Show: 0 is tx46 and 11 is PURCHASE_FAILED. An
// id put in the middle would shift the ones after it.
constexpr std::array<std::string_view, 12> kNoticeIds = {
    "tx46", "tx47", "tx48", "tx35", "tx68", "tx69", "tx80", "tx146", "tx147", "tx86", "tx91",
    // The store: a purchase failed.
    "PURCHASE_FAILED"};
// Indexed by Show's idColor, 0 to 4.
constexpr std::array<std::string_view, 5> kNoticeColours = {"#FFFFFF", "#FFB904", "#FF1400",
                                                            "#93FF00", "#00FDFF"};

}  // namespace

QuickNotiOnScreen::QuickNotiOnScreen(lanehold::Engine& engine, lanehold::Widget& root)
    : engine_(engine), root_(&root) {
  // Must come before SetAddContent below, which is static and returns at once while `ins` is null.
  ins = this;
  for (std::string_view hex : kNoticeColours) _clNoti.push_back(FScript::GetHexColor(hex));
  for (int i = 0; i < kBoxCount; ++i) {
    auto box = std::make_unique<lanehold::Widget>(engine, "QuickNoti" + std::to_string(i), root_);
    box->SetPosition({0, kStartY});
    box->size = {880, 100};
    box->fill = UiStyle::Hex(0x22304a, 0.94f);
    box->cornerRadius = UiStyle::kCorner;
    box->outlineColor = UiStyle::kPanelEdge;
    box->outlineWidth = 3;
    box->SetOrder(UiStyle::kOrderQuickNotice);
    lanehold::Widget& text = box->Add("Content", {0, 0}, {840, 84});
    text.fontSize = UiStyle::kTextNormal;
    text.bold = true;
    text.textOutline = UiStyle::kTextOutline;
    // Stays valid after the move into boxes_: the pointer's ownership moves, the widget does not.
    lanehold::Widget* raw = box.get();
    appear_.push_back(box->enabled.Subscribe([this, raw] { Appear(*raw); }));
    box->SetActive(false);
    _textList.push_back({raw, &text});
    boxes_.push_back(std::move(box));
  }
  SetAddContent();
  if (LocalizationCtr::ins != nullptr) {
    languageApplied_ =
        LocalizationCtr::ins->languageApplied.Subscribe([](bool) { SetAddContent(); });
  }
}

QuickNotiOnScreen::~QuickNotiOnScreen() {
  // Drops the subscriptions first, so that no Appear can start new tweens on boxes being torn
  // down.
  appear_.clear();
  for (const auto& box : boxes_) engine_.KillTweens(box->node());
  // A newer instance may have taken over `ins`, and it must keep it.
  if (ins == this) ins = nullptr;
}

void QuickNotiOnScreen::Show(int idNoti, uint8_t idColor) {
  if (ins == nullptr || ins->_textList.empty()) return;
  QuickNotiOnScreen& q = *ins;
  // Bad ids are turned away before a box is taken, so the queue stays whole.
  if (idNoti < 0 || static_cast<size_t>(idNoti) >= q._strContent.size()) return;
  if (idColor >= q._clNoti.size()) return;
  NOTI_INFO info = q._textList.front();
  q._textList.pop_front();
  info._txContent->textColor = q._clNoti[idColor];
  info._txContent->text = q._strContent[static_cast<size_t>(idNoti)];
  // Drawn above the boxes still rising.
  info._box->SetAsLastSibling();
  info._box->Restart();
  q._textList.push_back(info);
}

void QuickNotiOnScreen::SetAddContent() {
  if (ins == nullptr) return;
  ins->_strContent.clear();
  for (std::string_view id : kNoticeIds) {
    std::string text = LocalizationCtr::ins != nullptr ? LocalizationCtr::GetText(id) : "";
    // A table without the id still shows something a tester can trace.
    ins->_strContent.push_back(text.empty() ? std::string(id) : std::move(text));
  }
}

void QuickNotiOnScreen::Appear(lanehold::Widget& box) {
  // A reused box starts over: whatever it was doing is dropped.
  engine_.KillTweens(box.node());
  box.SetPosition({0, kStartY});
  box.node().alpha = 0;
  box.SetScale(0.7f);
  // The tweens run in real time, so a notice also plays out while the game is paused.
  engine_.StartTween(box.node(),
                     TweenSpec::Scale({1, 1}, 0.25f).SetEase(Ease::OutBack).InRealTime());
  engine_.StartTween(box.node(), TweenSpec::Fade(1, 0.12f).InRealTime());
  engine_.StartTween(box.node(), TweenSpec::Move({0, kStartY - kRise, 0}, kLifetime).InRealTime());
  lanehold::Widget* raw = &box;
  // The fade begins 0.45 s before kLifetime ends and finishes together with the rise, so the box
  // is switched off just as it stops moving.
  engine_.StartTween(
      box.node(), TweenSpec::Fade(0, 0.45f).Delay(kLifetime - 0.45f).InRealTime().OnComplete([raw] {
        raw->SetActive(false);
      }));
}

}  // namespace lanehold
