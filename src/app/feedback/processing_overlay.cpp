#include "app/feedback/processing_overlay.hpp"

#include <cmath>
#include <numbers>

#include "ui/style/ui_style.hpp"

namespace lanehold {

namespace {

constexpr int kDots = 10;
constexpr float kSpinnerSize = 160;

}  // namespace

ProcessingOverlay::ProcessingOverlay(lanehold::Engine& engine, lanehold::Widget& root)
    : engine_(engine),
      root_(root),
      panel_(std::make_unique<lanehold::Widget>(engine, "ProcessedPanel", &root)) {
  panel_->SetOrder(kOrder);
  panel_->fill = UiStyle::Hex(0x000000, 0.55f);
  panel_->raycastTarget = true;
  spinner_ = &panel_->Add("Spinner", {0, 0}, {kSpinnerSize, kSpinnerSize});
  // Dots on a ring, the brightest one going round; the turn follows the real clock, so it
  // runs while the game is paused.
  spinner_->paint = [this](lanehold::DrawList& list, const lanehold::DrawRect& r, float alpha) {
    const lanehold::Vector2 centre{r.x + r.w / 2, r.y + r.h / 2};
    const float radius = r.w * 0.38f;
    const double turn = engine_.RealTime() * kTurnsPerSecond;
    const int lead = static_cast<int>(std::floor((turn - std::floor(turn)) * kDots));
    for (int i = 0; i < kDots; ++i) {
      const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kDots;
      const int behind = (lead - i + kDots) % kDots;
      lanehold::Color c = UiStyle::kText;
      c.a = alpha * (1.0f - 0.08f * static_cast<float>(behind));
      list.Circle({centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle)},
                  r.w * 0.07f, c);
    }
  };
  panel_->SetActive(false);
}

ProcessingOverlay::~ProcessingOverlay() = default;

void ProcessingOverlay::SetShow(bool isShow) {
  // The layer covers the canvas as it is now (the window may have been resized).
  panel_->size = root_.size;
  panel_->SetActive(isShow);
  if (isShow) panel_->SetAsLastSibling();
}

}  // namespace lanehold
