/*
 * Shows the simulated adverts as a full-size layer over the root widget. The constructor builds
 * the widgets once and hides them; after that the network drives everything through its opened and
 * closed events. Opening fills in the texts and shows the layer, and an update callback then
 * rereads the network's remaining time to redraw the countdown and the button. The screen keeps no
 * timer or reward state of its own, so what it displays follows the network.
 */
#include "app/feedback/advert_screen.hpp"

#include <fmt/format.h>

#include <cmath>

#include "app/shell/localization_ctr.hpp"
#include "ui/style/ui_style.hpp"

namespace lanehold {

namespace {

constexpr lanehold::Vector2 kSkipSize{200, 90};
constexpr lanehold::Vector2 kCloseSize{420, 130};

}  // namespace

AdvertScreen::AdvertScreen(lanehold::Engine& engine, lanehold::Widget& root,
                           lanehold::SimulatedAdvertNetwork& network)
    : engine_(engine),
      root_(root),
      network_(network),
      screen_(std::make_unique<lanehold::Widget>(engine, "AdvertScreen", &root)) {
  screen_->SetOrder(kOrder);
  screen_->fill = UiStyle::Hex(0x101a2c);
  screen_->raycastTarget = true;

  label_ = &screen_->Add("AdvertLabel", {0, -820}, {300, 60});
  label_->fontSize = UiStyle::kTextSmall;
  label_->textColor = UiStyle::kTextDim;

  // The house advert: the wall holding the lane, drawn with the game's colours.
  lanehold::Widget& art = screen_->Add("AdvertArt", {0, -200}, {760, 620});
  art.fill = UiStyle::Hex(0x2b5c8a);
  art.cornerRadius = UiStyle::kCorner;
  // Everything is placed as a fraction of the widget's rectangle, so the picture scales with it.
  // The passed alpha is multiplied into each colour to let the drawing fade with its widget.
  art.paint = [](lanehold::DrawList& list, const lanehold::DrawRect& r, float alpha) {
    const auto a = [alpha](lanehold::Color c) {
      c.a *= alpha;
      return c;
    };
    list.Rect({r.x, r.y + r.h * 0.7f, r.w, r.h * 0.3f}, a(UiStyle::Hex(0x4f7a3a)), 0);
    list.Rect({r.x + r.w * 0.14f, r.y + r.h * 0.3f, r.w * 0.12f, r.h * 0.4f},
              a(UiStyle::Hex(0x9aa3b2)), 6);
    for (int i = 0; i < 3; ++i) {
      // The three figures stand at 0.45, 0.60 and 0.75 of the width; their feet end at 0.62 + 0.07
      // = 0.69 of the height, just above the ground that starts at 0.7.
      const float x = r.x + r.w * (0.45f + 0.15f * static_cast<float>(i));
      const float y = r.y + r.h * 0.62f;
      list.Circle({x, y - r.h * 0.1f}, r.w * 0.025f, a(UiStyle::kText));
      list.Line({x, y - r.h * 0.08f}, {x, y}, 5, a(UiStyle::kText));
      list.Line({x, y}, {x - r.w * 0.02f, y + r.h * 0.07f}, 5, a(UiStyle::kText));
      list.Line({x, y}, {x + r.w * 0.02f, y + r.h * 0.07f}, 5, a(UiStyle::kText));
    }
    list.Circle({r.x + r.w * 0.82f, r.y + r.h * 0.18f}, r.w * 0.07f, a(UiStyle::kGold));
  };

  title_ = &screen_->Add("AdvertTitle", {0, 200}, {900, 110});
  title_->fontSize = UiStyle::kTextTitle;
  title_->bold = true;
  title_->textColor = UiStyle::kGold;
  title_->textOutline = UiStyle::kTextOutline;
  pitch_ = &screen_->Add("AdvertPitch", {0, 320}, {900, 120});
  pitch_->fontSize = UiStyle::kTextNormal;

  countdown_ = &screen_->Add("AdvertCountdown", {0, 470}, {900, 90});
  countdown_->fontSize = UiStyle::kTextLarge;
  countdown_->bold = true;
  countdown_->textOutline = UiStyle::kTextOutline;

  close_ = &screen_->Add(kCloseButtonName, {0, 0}, kSkipSize);
  close_->raycastTarget = true;
  close_->cornerRadius = UiStyle::kCorner;
  close_->bold = true;
  close_->textOutline = UiStyle::kTextOutline;
  // The click only tells the network; hiding the screen is left to the closed event.
  close_->onClick = [this] { network_.Close(); };

  update_ = engine_.AddUpdate(screen_->node(), [this](float) { Refresh(); });
  listening_.push_back(network_.opened.Subscribe(
      [this](lanehold::SimulatedAdvertNetwork::Kind kind) { Open(kind); }));
  listening_.push_back(network_.closed.Subscribe([this] { screen_->SetActive(false); }));
  screen_->SetActive(false);
}

// The callbacks capture this, so the subscriptions and the update are given up before the members
// they use are destroyed.
AdvertScreen::~AdvertScreen() {
  listening_.clear();
  engine_.RemoveUpdate(update_);
}

void AdvertScreen::Open(lanehold::SimulatedAdvertNetwork::Kind) {
  // Read in the language of the moment.
  label_->text = LocalizationCtr::GetText("ADVERT_LABEL");
  title_->text = LocalizationCtr::GetText("ADVERT_TITLE");
  pitch_->text = LocalizationCtr::GetText("ADVERT_PITCH");
  screen_->size = root_.size;
  screen_->SetActive(true);
  screen_->SetAsLastSibling();
  // Sets the countdown and button at once, so nothing left from the previous advert is shown until
  // the next update.
  Refresh();
}

void AdvertScreen::Refresh() {
  const float remaining = network_.RemainingSeconds();
  const bool counting = remaining > 0;
  const bool rewarded = network_.ShowingKind() == lanehold::SimulatedAdvertNetwork::Kind::Rewarded;
  // Rounding up shows 5 for 4.2 seconds left and 1 for 0.3, so a running count never reads 0.
  const int seconds = static_cast<int>(std::ceil(remaining));
  if (counting) {
    countdown_->text = fmt::format(
        fmt::runtime(LocalizationCtr::GetText(rewarded ? "ADVERT_REWARD_IN" : "ADVERT_ENDS_IN")),
        seconds);
  } else {
    countdown_->text =
        network_.IsRewardEarned() ? LocalizationCtr::GetText("ADVERT_REWARD_EARNED") : "";
  }
  // A small skip in the corner while the count runs, a large close under it afterwards.
  const float halfW = root_.size.x / 2;
  const float halfH = root_.size.y / 2;
  if (counting) {
    close_->size = kSkipSize;
    // Positions are offsets from the centre with y growing downwards. For a 1080 by 1920 root this
    // gives (410, -885), which leaves a 30 unit margin at the top right.
    close_->SetPosition({halfW - kSkipSize.x / 2 - 30, -halfH + kSkipSize.y / 2 + 30});
    close_->fill = UiStyle::Hex(0x000000, 0.5f);
    close_->outlineColor = UiStyle::kTextDim;
    close_->outlineWidth = 2;
    close_->fontSize = UiStyle::kTextSmall;
    close_->text = LocalizationCtr::GetText("ADVERT_SKIP");
  } else {
    close_->size = kCloseSize;
    close_->SetPosition({0, 620});
    close_->fill = UiStyle::kButton;
    // Both looks share one widget, so each branch must undo what the other set; a zero width drops
    // the skip outline.
    close_->outlineWidth = 0;
    close_->fontSize = UiStyle::kTextLarge;
    close_->text = LocalizationCtr::GetText("ADVERT_CLOSE");
  }
  screen_->size = root_.size;
}

}  // namespace lanehold
