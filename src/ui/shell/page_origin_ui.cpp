#include "ui/shell/page_origin_ui.hpp"

#include <algorithm>
#include <utility>

#include "ui/style/ui_style.hpp"

namespace lanehold {

namespace GroupPageUis {

void PageOrigin::SetShow(bool isShow) {
  _isShow = isShow;
  if (_box != nullptr) _box->SetActive(isShow);
  if (!isShow) return;
  SetShowRedNoti();
  SetUi();
  SetScroll(1);
}

lanehold::Widget& PageOrigin::BuildBox(lanehold::Engine& engine, lanehold::Widget& parent,
                                       std::string name, std::string barName,
                                       lanehold::Vector2 barSize) {
  ownedBox_ = std::make_unique<lanehold::Widget>(engine, std::move(name), &parent);
  _box = ownedBox_.get();
  _box->size = parent.size;
  _box->SetOrder(UiStyle::kOrderPage);
  _boxBarOrigin = &_box->Add(std::move(barName), {}, barSize);
  return *_boxBarOrigin;
}

void PageOrigin::SetHeight(float y) {
  if (_boxBarOrigin == nullptr) return;
  // The bar grows upwards: its bottom edge stays where the layout put it (on the bottom bar).
  const lanehold::Vector2 pos = _boxBarOrigin->Position();
  const float bottom = pos.y + _boxBarOrigin->size.y / 2;
  _boxBarOrigin->size.y = y;
  _boxBarOrigin->SetPosition({pos.x, bottom - y / 2});
}

void PageOrigin::SetScroll(float vl) {
  if (_boxScroll == nullptr) return;
  // The scroll area's content is its first child; 1 puts its top at the area's top, 0 its
  // bottom at the area's bottom.
  lanehold::Widget* content = _boxScroll->Child(0);
  if (content == nullptr) return;
  const float range = std::max(0.0f, content->size.y - _boxScroll->size.y);
  const float top = -_boxScroll->size.y / 2 + content->size.y / 2;
  const lanehold::Vector2 pos = content->Position();
  content->SetPosition({pos.x, top - (1 - std::clamp(vl, 0.0f, 1.0f)) * range});
}

}  // namespace GroupPageUis

}  // namespace lanehold
