/*
 * Shows floating numbers from a ring of ten reusable entries. Show takes the next place, creates
 * its widget on first use, maps the world position onto the canvas and hands three points to Play.
 * Play runs the landing tweens; the end of the scale tween calls Leave, whose move tween switches
 * the box off. An eleventh number takes over the place of the first, even if that one is still
 * moving.
 */
#include "app/feedback/fx_text_ctr.hpp"

#include <string>

#include "app/feedback/text_fx.hpp"
#include "ui/style/ui_style.hpp"
#include "util/f_script.hpp"

namespace lanehold {

using lanehold::Ease;
using lanehold::TweenSpec;
using lanehold::Vector2;

ObFxTextCtr::ObFxTextCtr(lanehold::Engine& engine, lanehold::Widget& root, int index)
    : engine_(engine),
      box_(std::make_unique<lanehold::Widget>(engine, "FxText" + std::to_string(index), &root)) {
  box_->size = {360, 80};
  lanehold::Widget& text = box_->Add("Text", {0, 0}, {360, 80});
  text.bold = true;
  text.textOutline = UiStyle::kTextOutline;
  box_->SetOrder(FxTextCtr::kOrderFromChar);
  box_->SetActive(false);
  _box = box_.get();
  _cv = box_.get();
  _txContent = &text;
}

// The landing tween's callback holds `this`, so it must not outlive the entry.
ObFxTextCtr::~ObFxTextCtr() {
  engine_.KillTweens(box_->node());
}

void ObFxTextCtr::Play(Vector2 from, Vector2 to, Vector2 away) {
  _pos1 = from;
  _pos = to;
  _posMove = away;
  lanehold::Node& node = _box->node();
  // The last showing may still be running; its pending Leave or switch-off would cut the new
  // number short.
  engine_.KillTweens(node);
  _box->SetActive(false);
  _box->SetPosition(from);
  node.localScale = {3, 3};
  node.alpha = 1;
  _box->SetActive(true);
  engine_.StartTween(
      node, TweenSpec::Move({to.x, to.y, node.localPosition.z}, kInTime).SetEase(Ease::OutBack));
  // Move and scale both last kInTime, so one callback is enough to start Leave once.
  engine_.StartTween(
      node,
      TweenSpec::Scale({1, 1}, kInTime).SetEase(Ease::OutBack).OnComplete([this] { Leave(); }));
}

void ObFxTextCtr::Leave() {
  lanehold::Node& node = _box->node();
  // The three tweens share delay and length, so the number is gone 0.2 + 0.05 + 0.2 = 0.45 s after
  // Play.
  engine_.StartTween(node, TweenSpec::Scale({0, 0}, kOutTime).Delay(kHold).SetEase(Ease::InBack));
  engine_.StartTween(node, TweenSpec::Fade(0, kOutTime).Delay(kHold).SetEase(Ease::InBack));
  lanehold::Widget* box = _box;
  engine_.StartTween(node, TweenSpec::Move({_posMove.x, _posMove.y, node.localPosition.z}, kOutTime)
                               .Delay(kHold)
                               .SetEase(Ease::InBack)
                               .OnComplete([box] { box->SetActive(false); }));
}

FxTextCtr::FxTextCtr(lanehold::Engine& engine, lanehold::Widget& root,
                     const lanehold::ViewCamera& camera, uint64_t seed)
    : engine_(engine), root_(root), camera_(camera), random_(seed) {}

FxTextCtr::~FxTextCtr() = default;

void FxTextCtr::Show(lanehold::Vector3 pos, double vl, FxTextType textType,
                     OrderLayerType orderType, int fontSize) {
  const int i = next_;
  next_ = (next_ + 1) % _count;
  auto& slot = entries_[static_cast<size_t>(i)];
  if (!slot) slot = std::make_unique<ObFxTextCtr>(engine_, root_, i);
  ObFxTextCtr& entry = *slot;

  // Offsets are world units, mapped like the position itself.
  const float ppu = camera_.PixelsPerUnit();
  // Entries are placed relative to the root's centre, so the centre is taken off the canvas point.
  const Vector2 rootCentre = root_.CanvasCentre();
  const Vector2 c = camera_.WorldToCanvas({pos.x, pos.y});
  const Vector2 target{c.x - rootCentre.x, c.y - rootCentre.y};
  // At 100 pixels per unit the start lies up to 100 pixels from the target on each axis, and the
  // leaving point up to 200.
  const Vector2 start{target.x + random_.Range(-1.0f, 1.0f) * ppu,
                      target.y - random_.Range(-1.0f, 1.0f) * ppu};
  const Vector2 away{target.x + random_.Range(-2.0f, 2.0f) * ppu,
                     target.y - random_.Range(-2.0f, 2.0f) * ppu};

  entry._txContent->fontSize = static_cast<float>(fontSize);
  if (textType == FxTextType::Normal) {
    entry._txContent->textColor = TextFX::_clText()[0];
    entry._txContent->text = FScript::FormatNumber(vl);
  }
  // Set on each showing, since the entry may have last served the other layer.
  if (orderType == OrderLayerType::CreateFromChar) entry._cv->SetOrder(kOrderFromChar);
  if (orderType == OrderLayerType::CreateFromPopup) entry._cv->SetOrder(kOrderFromPopup);
  entry.Play(start, target, away);
}

}  // namespace lanehold
