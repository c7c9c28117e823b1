/*
 * Runs the life of a dialog as a small state machine driven by tweens. SetShow checks the flags,
 * sets the starting look and starts the tweens; the completion of the backdrop's fade then calls
 * OnOpened or OnClosed, which release _lock and settle the flags. Popups share a registry of raw
 * pointers, which CloseTop searches for the topmost one and AnyOpen searches to decide whether the
 * page scroll may be unlocked. The remaining functions build widgets with a common look.
 */
#include "app/popups/popup.hpp"

#include <algorithm>
#include <utility>

#include "app/audio/audio_ctr.hpp"
#include "app/shell/localization_ctr.hpp"
#include "app/shell/m_ctr.hpp"
#include "app/shell/screen_scroll_ctr.hpp"
#include "engine/tween.hpp"
#include "ui/style/icon_painter.hpp"
#include "ui/style/ui_style.hpp"

namespace lanehold {

using lanehold::Color;
using lanehold::DrawList;
using lanehold::DrawRect;
using lanehold::Ease;
using lanehold::TweenSpec;
using lanehold::Vector2;
using lanehold::Widget;

namespace {
uint64_t openings = 0;
}  // namespace

// The list is created on the first call, so it exists before any popup registers. It owns nothing:
// the constructor adds a popup and the destructor removes it.
std::vector<POPUP*>& POPUP::Registry() {
  static std::vector<POPUP*> popups;
  return popups;
}

POPUP::POPUP(lanehold::Engine& engine, std::string name, Widget& parent, Vector2 boxSize)
    : Widget(engine, std::move(name), &parent), engine_(engine) {
  size = parent.size;
  SetOrder(kClosedOrder);

  _imgBgrBlack = &Add("_imgBgrBlack", {}, size);
  _imgBgrBlack->fill = UiStyle::kBackdrop;
  _imgBgrBlack->raycastTarget = true;
  // A press, not a click: the backdrop closes as soon as it is touched.
  _imgBgrBlack->Keep(_imgBgrBlack->pointerDown.Subscribe([this] { BtBack(); }));

  _box = &Add("_box", {}, boxSize);
  _box->fill = UiStyle::kPanel;
  _box->cornerRadius = UiStyle::kCorner * 1.5f;
  // The box takes the presses inside it, so they never reach the backdrop behind.
  _box->raycastTarget = true;

  // The button's centre lies 48 + 24 = 72 in from the top and right edges, which leaves a gap of
  // 24. In a box 800 wide that puts it at x = 400 - 72 = 328.
  const float inset = kCloseButtonSize / 2 + 24;
  _btClosed = &AddButton(*_box, "_btClosed", {boxSize.x / 2 - inset, -boxSize.y / 2 + inset},
                         {kCloseButtonSize, kCloseButtonSize}, UiStyle::kRed, [this] { BtBack(); });
  _btClosed->cornerRadius = kCloseButtonSize / 2;
  _btClosed->paint = [](DrawList& list, const DrawRect& r, float alpha) {
    const float pad = r.w * 0.26f;
    PaintIcon(list, IconId::Close, {r.x + pad, r.y + pad, r.w - 2 * pad, r.h - 2 * pad}, alpha);
  };

  // Needs the backdrop and the box to exist already, since it writes to both.
  SetOnOff(false);
  // The backdrop keeps covering the whole canvas when the window is resized.
  follow_ = engine.AddUpdate(node(), [this](float) {
    const Widget* root = this->parent();
    if (root != nullptr && (root->size.x != size.x || root->size.y != size.y)) {
      size = root->size;
      _imgBgrBlack->size = size;
    }
  });
  Registry().push_back(this);
}

POPUP::~POPUP() {
  // Leaves the registry first, so the AnyOpen check below counts the other popups and not this
  // one.
  auto& popups = Registry();
  popups.erase(std::remove(popups.begin(), popups.end(), this), popups.end());
  KillAnimations();
  engine_.RemoveUpdate(follow_);
  // A popup destroyed while open must not leave the pages locked.
  if (act && !AnyOpen()) ScreenScrollCtr::SetLockScroll(false);
}

void POPUP::KillAnimations() {
  engine_.KillTweens(_box->node());
  engine_.KillTweens(_imgBgrBlack->node());
}

void POPUP::SetOnOff(bool isShow) {
  _box->node().alpha = 0;
  _box->SetScale(kHiddenScale);
  _imgBgrBlack->SetActive(isShow);
  _box->SetActive(isShow);
  boxInteractive_ = isShow;
  _box->raycastTarget = isShow;
  // While the backdrop is still transparent it does not take presses; the popup itself
  // blocks them for as long as it shows.
  raycastTarget = isShow;
}

void POPUP::SetShow(bool isShow) {
  if (isShow) {
    if (_lock || _isOpen) return;
    if (parent() != nullptr) size = parent()->size;
    _imgBgrBlack->size = size;
    SetOrder(MCtr::GetPopupOrder());
    // Starts at 1 for the first opening, so a later opening has the higher stamp.
    openedStamp_ = ++openings;
    _isShowCM = true;
    closeWhenOpened_ = false;
    // Resets the look before the content is filled. act is set after CallBackWhenShow, so AnyOpen
    // does not count this popup during that call.
    SetOnOff(true);
    CallBackWhenShow();
    act = true;
    _lock = true;
    _isOpen = true;
    _imgBgrBlack->node().alpha = 0;
    KillAnimations();
    engine_.StartTween(_box->node(), TweenSpec::Fade(1, kOpenFadeSeconds).InRealTime());
    engine_.StartTween(
        _box->node(),
        TweenSpec::Scale({1, 1}, kOpenScaleSeconds).SetEase(Ease::OutBack).InRealTime());
    // The completion hangs on this fade because its 0.5 s outlasts the box's 0.3 s scale; _lock is
    // released once both have run.
    engine_.StartTween(
        _imgBgrBlack->node(),
        TweenSpec::Fade(_bgrBlackAlpha, kOpenFadeSeconds).InRealTime().OnComplete([this] {
          OnOpened();
        }));
    ScreenScrollCtr::SetLockScroll(true);
    return;
  }
  // _isClosed means "may be closed" here: OnOpened sets it and OnClosed clears it.
  if (_lock || !_isClosed) return;
  _lock = true;
  // Buttons stop answering as closing starts, so a second click during the fade cannot run an
  // action again.
  boxInteractive_ = false;
  _box->raycastTarget = false;
  KillAnimations();
  engine_.StartTween(_box->node(),
                     TweenSpec::Scale({kHiddenScale, kHiddenScale}, kCloseScaleSeconds)
                         .SetEase(Ease::InBack)
                         .InRealTime());
  engine_.StartTween(_box->node(), TweenSpec::Fade(0, kCloseFadeSeconds).InRealTime());
  engine_.StartTween(
      _imgBgrBlack->node(),
      TweenSpec::Fade(0, kCloseFadeSeconds).InRealTime().OnComplete([this] { OnClosed(); }));
}

void POPUP::OnOpened() {
  _lock = false;
  _isClosed = true;
  if (closeWhenOpened_) {
    closeWhenOpened_ = false;
    SetShow(false);
  }
}

// Open but not yet closable means the opening still runs, so the request is remembered for
// OnOpened. During closing it falls through to SetShow, which drops it because of _lock.
void POPUP::CloseWhenReady() {
  if (_isOpen && !_isClosed) {
    closeWhenOpened_ = true;
    return;
  }
  SetShow(false);
}

void POPUP::OnClosed() {
  SetOrder(kClosedOrder);
  SetOnOff(false);
  _lock = false;
  _isClosed = false;
  _isOpen = false;
  // Runs before the scroll check, so a popup opened from this callback keeps the pages locked.
  CallBackWhenHiden();
  act = false;
  // Another popup still open keeps the pages locked.
  if (!AnyOpen()) ScreenScrollCtr::SetLockScroll(false);
}

void POPUP::BtBack() {
  SetShow(false);
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
}

// Equal orders go to the later opening: stamp 5 beats stamp 3. The result is true even if the
// chosen popup ignores the request, for example while it is still animating.
bool POPUP::CloseTop() {
  POPUP* top = nullptr;
  for (POPUP* p : Registry()) {
    if (!p->_isOpen) continue;
    if (top == nullptr || p->EffectiveOrder() > top->EffectiveOrder() ||
        (p->EffectiveOrder() == top->EffectiveOrder() && p->openedStamp_ > top->openedStamp_)) {
      top = p;
    }
  }
  if (top == nullptr) return false;
  top->BtBack();
  return true;
}

bool POPUP::AnyOpen() {
  return std::any_of(Registry().begin(), Registry().end(), [](const POPUP* p) { return p->act; });
}

// The width leaves 96 + 30 = 126 free on both sides, so the centred title clears the close button:
// a box 800 wide gives 548.
Widget& POPUP::AddTitle(const std::string& title) {
  Widget& w = AddText(*_box, "_txTitle", {0, -_box->size.y / 2 + 72},
                      {_box->size.x - 2 * (kCloseButtonSize + 30), 96}, UiStyle::kTextTitle);
  w.text = title;
  w.bold = true;
  w.textOutline = UiStyle::kTextOutline;
  return w;
}

Widget& POPUP::AddText(Widget& parent, std::string name, Vector2 pos, Vector2 sz, float fontSize,
                       lanehold::TextAlign align) {
  Widget& w = parent.Add(std::move(name), pos, sz);
  w.fontSize = fontSize;
  w.textColor = UiStyle::kText;
  w.textAlign = align;
  return w;
}

Widget& POPUP::AddButton(Widget& parent, std::string name, Vector2 pos, Vector2 sz, Color fill,
                         std::function<void()> action) {
  Widget& b = parent.Add(std::move(name), pos, sz);
  b.fill = fill;
  b.cornerRadius = UiStyle::kCorner;
  b.raycastTarget = true;
  b.fontSize = UiStyle::kTextNormal;
  b.bold = true;
  b.textColor = UiStyle::kText;
  b.textOutline = UiStyle::kTextOutline;
  // The flag is read at click time, so buttons already answer during the opening animation.
  b.onClick = [this, action = std::move(action)] {
    if (boxInteractive_ && action) action();
  };
  return b;
}

std::string POPUP::Tx(std::string_view id, std::string_view fallback) {
  std::string t = LocalizationCtr::GetText(id);
  return t.empty() ? std::string(fallback) : t;
}

}  // namespace lanehold
