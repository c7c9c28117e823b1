/*
 * Shows floating numbers by cycling through a fixed ring of text widgets. Show takes the next
 * place from Take, fills in position, colour, sign and drawing order, and then hands the entry to
 * Play, which animates it. Widgets are built on first use and kept until destruction, so a burst
 * of numbers replaces the oldest ones instead of creating more. The tweens run in the engine and
 * hold plain pointers to the boxes, so they must end before the boxes do.
 */
#include "app/feedback/text_fx.hpp"

#include <cmath>

#include "ui/style/ui_style.hpp"
#include "util/f_script.hpp"

namespace lanehold {

using lanehold::Ease;
using lanehold::TweenSpec;

const std::array<lanehold::Color, 6>& TextFX::_clText() {
  static const std::array<lanehold::Color, 6> colours = {
      FScript::GetHexColor("#FFFFFF"), FScript::GetHexColor("#FFAE00"),
      FScript::GetHexColor("#FF1400"), FScript::GetHexColor("#93FF00"),
      FScript::GetHexColor("#00FDFF"), FScript::GetHexColor("#C31D83")};
  return colours;
}

TextFX::TextFX(lanehold::Engine& engine, lanehold::Widget& root, const lanehold::ViewCamera& camera)
    : engine_(engine), root_(root), camera_(camera) {}

TextFX::~TextFX() {
  // Places not used yet hold null. The fade's completion callback keeps a raw box pointer, so the
  // tweens are ended while the boxes still exist.
  for (const auto& box : boxes_) {
    if (box) engine_.KillTweens(box->node());
  }
}

TextFX::TEXT_INFO& TextFX::Take() {
  const int i = next_;
  // Wraps from the last place, 9, back to 0, whether or not the number there has finished.
  next_ = (next_ + 1) % _count;
  TEXT_INFO& entry = entries_[static_cast<size_t>(i)];
  if (entry._box == nullptr) {
    // Made from the template the first time this place of the ring is used.
    auto box = std::make_unique<lanehold::Widget>(engine_, "TextFX" + std::to_string(i), &root_);
    box->size = {360, 80};
    lanehold::Widget& text = box->Add("Text", {0, 0}, {360, 80});
    text.bold = true;
    text.textOutline = UiStyle::kTextOutline;
    box->SetOrder(kOrderFromChar);
    box->SetActive(false);
    entry._box = box.get();
    entry._txContent = &text;
    entry._canvas = box.get();
    boxes_[static_cast<size_t>(i)] = std::move(box);
  }
  return entry;
}

void TextFX::Show(lanehold::Vector3 pos, int64_t number, TEXT_TYPE type, int size,
                  OrderLayerType orderType) {
  TEXT_INFO& entry = Take();
  entry._txContent->fontSize = static_cast<float>(size);
  entry._pos = pos;
  const lanehold::Vector2 c = camera_.WorldToCanvas({pos.x, pos.y});
  const lanehold::Vector2 rootCentre = root_.CanvasCentre();
  // Box positions are relative to the root's centre: canvas point (500, 900) under a centre at
  // (540, 960) becomes (-40, -60).
  entry._box->SetPosition({c.x - rootCentre.x, c.y - rootCentre.y});

  const auto& colours = _clText();
  lanehold::Color colour = colours[0];
  const char* sign = "";
  switch (type) {
    case TEXT_TYPE::Normal:
      break;
    case TEXT_TYPE::Normal1:
    case TEXT_TYPE::GiamMau:
      sign = _charFormat[0];
      break;
    case TEXT_TYPE::Normal2:
      sign = _charFormat[1];
      break;
    case TEXT_TYPE::TangMau:
      colour = colours[3];
      sign = _charFormat[1];
      break;
    case TEXT_TYPE::CritDmg:
      colour = colours[2];
      sign = _charFormat[0];
      break;
    case TEXT_TYPE::Skill:
      colour = colours[5];
      sign = _charFormat[1];
      break;
    case TEXT_TYPE::Gem:
      colour = colours[4];
      sign = _charFormat[1];
      break;
    case TEXT_TYPE::Gold:
      colour = colours[1];
      sign = _charFormat[1];
      break;
    case TEXT_TYPE::QuesPoint:
      colour = colours[3];
      break;
  }
  entry._txContent->textColor = colour;
  // The sign comes from the type alone, so -25 and 25 look the same: both get "-" as CritDmg and
  // "+" as Gold.
  entry._txContent->text =
      std::string(sign) + FScript::FormatNumber(std::abs(static_cast<double>(number)));
  // None matches neither test, so the box keeps the order of its last use, or kOrderFromChar when
  // new.
  if (orderType == OrderLayerType::CreateFromChar) entry._canvas->SetOrder(kOrderFromChar);
  if (orderType == OrderLayerType::CreateFromPopup) entry._canvas->SetOrder(kOrderFromPopup);
  entry._box->SetActive(false);
  Play(entry);
  entry._box->SetActive(true);
}

void TextFX::Play(TEXT_INFO& entry) {
  lanehold::Node& node = entry._box->node();
  // A reused box may still be moving and fading for its previous number, which would disturb the
  // new one.
  engine_.KillTweens(node);
  node.alpha = 1;
  node.localScale = {0.5f, 0.5f};
  const lanehold::Vector3 at = node.localPosition;
  engine_.StartTween(node, TweenSpec::Scale({1, 1}, 0.18f).SetEase(Ease::OutBack));
  engine_.StartTween(node, TweenSpec::Move({at.x, at.y - kRise, at.z}, kLifetime));
  lanehold::Widget* box = entry._box;
  // The fade starts at 0.5 s and ends at 0.8 s, together with the rise.
  engine_.StartTween(node, TweenSpec::Fade(0, 0.3f).Delay(kLifetime - 0.3f).OnComplete([box] {
    box->SetActive(false);
  }));
}

}  // namespace lanehold
