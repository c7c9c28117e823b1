/*
 * Builds the ring's widgets on the first press, then on each press resets them and starts a scale
 * tween and a fade.
 */
#include "ui/style/press_ring.hpp"

#include "engine/engine.hpp"
#include "engine/widget.hpp"
#include "ui/style/ui_style.hpp"

namespace lanehold {

void PressRing::Play(Engine& engine, Widget& box, Vector2 buttonSize) {
  if (fx_ == nullptr) {
    Widget& fx = box.Add("FxButton", {}, {});
    Widget& ring = fx.Add("Ring", {}, {});
    ring.cornerRadius = UiStyle::kCorner * kScale;
    ring.fill = UiStyle::Hex(0xfff3b0, 0.45f);
    fx_ = &fx;
  }
  fx_->SetPosition({});
  fx_->size = buttonSize;
  fx_->Child(0)->size = {buttonSize.x * kScale, buttonSize.y * kScale};
  // Pressed again within the run, the old fade would go on and its completion would hide the
  // widget during the new one.
  engine.KillTweens(fx_->node());
  fx_->SetActive(true);
  fx_->SetScale(0.8f);
  fx_->node().alpha = 1;
  engine.StartTween(fx_->node(),
                    TweenSpec::Scale({1.0f, 1.0f}, kSeconds).SetEase(Ease::OutBack).InRealTime());
  Widget* fx = fx_;
  engine.StartTween(fx_->node(), TweenSpec::Fade(0, kSeconds).InRealTime().OnComplete([fx] {
    fx->SetActive(false);
  }));
}

}  // namespace lanehold
