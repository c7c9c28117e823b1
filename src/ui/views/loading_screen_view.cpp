/*
 * Builds the boot's loading screen as a tree of widgets under the game's UI root and keeps it in
 * step with the LCtr instance. The constructor creates the widgets, places them with Layout and
 * fills them with Refresh, then registers Refresh to run on every engine update. From there data
 * flows one way, from the controller into the widgets. Once Refresh finds no controller, or one
 * whose box is hidden, it switches the root widget off, and nothing here switches it on again.
 */
#include "ui/views/loading_screen_view.hpp"

#include <array>

#include "app/shell/game.hpp"
#include "app/shell/l_ctr.hpp"
#include "ui/style/ui_style.hpp"

namespace lanehold {

namespace {

// Multiplies instead of replacing the alpha, so a colour that is already translucent keeps its
// proportion: 0.5 drawn at alpha 0.5 gives 0.25.
Color Faded(Color c, float alpha) {
  c.a *= alpha;
  return c;
}

// A shield with two crossed lines and a crown of three points: the game's emblem.
void PaintEmblem(DrawList& list, const DrawRect& r, float alpha) {
  // Nearly all measures are fractions of the rectangle, so the emblem scales with its widget. In a
  // 300 by 320 rectangle the shield is 240 wide, starts 57.6 below the top and ends at 307.2.
  const float cx = r.x + r.w / 2;
  const float top = r.y + r.h * 0.18f;
  const float w = r.w * 0.8f;
  const float h = r.h * 0.78f;
  const std::array<Vector2, 7> shield{{{cx - w / 2, top},
                                       {cx + w / 2, top},
                                       {cx + w / 2, top + h * 0.45f},
                                       {cx + w * 0.3f, top + h * 0.8f},
                                       {cx, top + h},
                                       {cx - w * 0.3f, top + h * 0.8f},
                                       {cx - w / 2, top + h * 0.45f}}};
  list.Polygon(shield, Faded(UiStyle::kButtonBlue, alpha));
  // The inner shield covers all but a rim of the outer one, so it has to be drawn second.
  const float inset = r.w * 0.07f;
  const std::array<Vector2, 7> inner{{{cx - w / 2 + inset, top + inset},
                                      {cx + w / 2 - inset, top + inset},
                                      {cx + w / 2 - inset, top + h * 0.43f},
                                      {cx + w * 0.26f, top + h * 0.76f},
                                      {cx, top + h - inset * 1.4f},
                                      {cx - w * 0.26f, top + h * 0.76f},
                                      {cx - w / 2 + inset, top + h * 0.43f}}};
  list.Polygon(inner, Faded(UiStyle::kPanel, alpha));
  const float t = r.w * 0.05f;
  list.Line({cx - w * 0.25f, top + h * 0.2f}, {cx + w * 0.25f, top + h * 0.7f}, t,
            Faded(UiStyle::kText, alpha));
  list.Line({cx + w * 0.25f, top + h * 0.2f}, {cx - w * 0.25f, top + h * 0.7f}, t,
            Faded(UiStyle::kText, alpha));
  // The crown's outline dips between its three points. Its base stops 4 units above the shield, a
  // fixed gap that does not scale.
  const float cw = w * 0.6f;
  const std::array<Vector2, 7> crown{{{cx - cw / 2, top - 4},
                                      {cx - cw / 2, r.y + r.h * 0.02f},
                                      {cx - cw / 4, top - r.h * 0.08f},
                                      {cx, r.y},
                                      {cx + cw / 4, top - r.h * 0.08f},
                                      {cx + cw / 2, r.y + r.h * 0.02f},
                                      {cx + cw / 2, top - 4}}};
  list.Polygon(crown, Faded(UiStyle::kGold, alpha));
}

}  // namespace

LoadingScreenView::LoadingScreenView(Game& game) : game_(game) {
  // box_ is the only widget owned directly here; the raw pointers set below refer to widgets added
  // beneath it and must not be used after it is gone.
  box_ = std::make_unique<Widget>(game.engine(), "LoadingScreen", &game.uiRoot());
  box_->SetOrder(UiStyle::kOrderLoading);
  // The screen takes every touch so nothing under it reacts during the boot.
  box_->raycastTarget = true;
  box_->paint = [](DrawList& list, const DrawRect& r, float alpha) {
    list.GradientRect(r, Faded(UiStyle::Hex(0x1b2a44), alpha),
                      Faded(UiStyle::Hex(0x0b111c), alpha));
  };

  emblem_ = &box_->Add("Emblem", {}, {300, 320});
  emblem_->paint = PaintEmblem;
  title_ = &box_->Add("Title", {}, {900, 140});
  title_->text = "Lanehold";
  title_->fontSize = 120;
  title_->bold = true;
  title_->textColor = UiStyle::kGold;
  title_->textOutline = UiStyle::kTextOutline;

  // The track is 8 units larger than the fill on each side. Its paint insets the groove by 4,
  // which leaves 4 units of light rim and 4 of dark groove around the fill.
  track_ = &box_->Add("Bar", {}, {LCtr::W_ + 16, LCtr::H_ + 16});
  // A light rim around the dark groove the fill runs in.
  track_->fill = UiStyle::kPanelLight;
  track_->cornerRadius = (LCtr::H_ + 16) / 2;
  track_->paint = [](DrawList& list, const DrawRect& r, float alpha) {
    list.Rect({r.x + 4, r.y + 4, r.w - 8, r.h - 8}, Faded(UiStyle::kPanelEdge, alpha),
              (r.h - 8) / 2);
  };
  fill_ = &track_->Add("Fill", {}, {0, LCtr::H_});
  fill_->fill = UiStyle::kButton;
  fill_->cornerRadius = LCtr::H_ / 2;
  percent_ = &track_->Add("Percent", {}, {LCtr::W_, LCtr::H_});
  percent_->fontSize = UiStyle::kTextNormal;
  percent_->bold = true;
  percent_->textOutline = UiStyle::kTextOutline;

  message_ = &box_->Add("Message", {}, {LCtr::W_, 60});
  message_->fontSize = UiStyle::kTextNormal;
  message_->textColor = UiStyle::kTextDim;
  version_ = &box_->Add("Version", {}, {500, 50});
  version_->fontSize = UiStyle::kTextSmall;
  version_->textColor = UiStyle::kTextDim;
  version_->textAlign = TextAlign::Left;
  id_ = &box_->Add("Id", {}, {500, 50});
  id_->fontSize = UiStyle::kTextSmall;
  id_->textColor = UiStyle::kTextDim;
  id_->textAlign = TextAlign::Right;
  id_->SetActive(false);

  // Both run once here so the widgets have their places and texts before the first engine update.
  Layout();
  Refresh();
  // The callback holds a pointer to this view, so it must not run after the view is destroyed.
  game.engine().AddUpdate(box_->node(), [this](float) { Refresh(); });
}

LoadingScreenView::~LoadingScreenView() = default;

// Positions are those of widget centres, measured from the middle of the canvas with y growing
// downwards. The title's centre lies 250 below the emblem's: half of 320 plus half of 140 is 230,
// which leaves a gap of 20.
void LoadingScreenView::Layout() {
  const Vector2 canvas = game_.uiRoot().size;
  const float h = canvas.y;
  box_->size = canvas;
  box_->SetPosition({});
  emblem_->SetPosition({0, -h * 0.22f});
  title_->SetPosition({0, -h * 0.22f + 250});
  track_->SetPosition({0, h * 0.25f});
  message_->SetPosition({0, h * 0.25f + 90});
  // 40 is the margin to the canvas edge and 250 half the width of the text box; the id mirrors
  // this on the right.
  version_->SetPosition({-canvas.x / 2 + 40 + 250, h / 2 - 70});
  id_->SetPosition({canvas.x / 2 - 40 - 250, h / 2 - 70});
}

void LoadingScreenView::Refresh() {
  const LCtr* l = LCtr::ins;
  if (l == nullptr || !l->IsBoxShown()) {
    // The boot is over (or there is none): the screen goes for good.
    box_->SetActive(false);
    // Leaving here also keeps the code below from reading through a null controller.
    return;
  }
  const Vector2 canvas = game_.uiRoot().size;
  // Layout stores the canvas size in the box, so the box doubles as the record of the last size
  // laid out and the exact comparison is enough to notice a resize.
  if (box_->size.x != canvas.x || box_->size.y != canvas.y) Layout();
  // The bar fills from its left end.
  const float width = l->BarWidth();
  fill_->size = {width, LCtr::H_};
  // Moving the centre by half the width pins the left end at -W_ / 2 for every width; at the full
  // W_ the centre reaches 0.
  fill_->SetPosition({-LCtr::W_ / 2 + width / 2, 0});
  percent_->text = l->PercentText();
  message_->text = l->MessageText();
  version_->text = l->VersionText();
  id_->text = l->IdText();
  id_->SetActive(l->IsIdShown());
}

}  // namespace lanehold
