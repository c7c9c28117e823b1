/*
 * Draws a titled placeholder panel and answers the page's lock and notice questions from its data
 * record. The shared code reaches that record through PageData and the tab through TabIndex, which
 * StorePages supplies. Both are pure virtual in the base, so the FramePages constructor must not
 * call them.
 */
#include "ui/pages/frame_pages.hpp"

#include "app/shell/game.hpp"
#include "app/shell/localization_ctr.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/store/store_pages.hpp"
#include "ui/pages/page_kit.hpp"
#include "ui/shell/ui_ctr.hpp"
#include "ui/style/ui_style.hpp"

namespace lanehold {

namespace GroupPageUis {

namespace {

// The line under the title until the page's contents exist.
std::string ComingSoonText() {
  // Looked up at each paint, so a changed translation shows at the next draw.
  std::string text = LocalizationCtr::GetText("tx68");
  return text.empty() ? std::string("Coming soon!") : text;
}

}  // namespace

FramePages::FramePages(lanehold::Game& game, lanehold::Widget& parent, std::string name,
                       std::string title, float height)
    : game_(game), title_(std::move(title)) {
  lanehold::Widget& bar =
      BuildBox(game.engine(), parent, std::move(name), "BarOrigin", {parent.size.x, height});
  // The paint callback captures this, so the page must stay in place and alive as long as the
  // panel can be drawn.
  StylePanel(bar);
  // The title and the line follow the panel's height, so they are laid out when drawn.
  bar.paint = [this](lanehold::DrawList& list, const lanehold::DrawRect& rect, float alpha) {
    const lanehold::DrawRect head{rect.x + 40, rect.y + 24, rect.w - 80, 90};
    list.Rect(head, Faded(UiStyle::kPanelLight, alpha), UiStyle::kCorner);
    list.Text(title_, head, UiStyle::kTextTitle, Faded(UiStyle::kText, alpha),
              lanehold::TextAlign::Center, true, Faded(UiStyle::kTextOutline, alpha));
    const lanehold::DrawRect line{rect.x + 40, rect.y + rect.h / 2 - 40, rect.w - 80, 80};
    list.Text(ComingSoonText(), line, UiStyle::kTextLarge, Faded(UiStyle::kTextDim, alpha),
              lanehold::TextAlign::Center, false, lanehold::Color{0, 0, 0, 0});
  };
  // Needs the boxes built above; the page then starts hidden until SetShow.
  Reanchor();
  _box->SetActive(false);
}

FramePages::~FramePages() = default;

void FramePages::Reanchor() {
  if (_box->parent() != nullptr) _box->size = _box->parent()->size;
  _box->SetPosition({});
  const float h = _boxBarOrigin->size.y;
  _boxBarOrigin->size.x = _box->size.x;
  // In an area 1920 high, the 1574.06 panel gets y = 960 - 787.03 = 172.97, so the bottom edges
  // meet.
  _boxBarOrigin->SetPosition({0, _box->size.y / 2 - h / 2});
}

void FramePages::SetTabRedNoti(bool isShow) {
  // Without the UI the request is dropped, not queued; SetShowRedNoti has to run again later to
  // bring the dot up to date.
  if (UiCtr::ins == nullptr) return;
  if (auto* tab = UiCtr::UiBottom_().TabManager_().GetBtTab(TabIndex())) {
    tab->SetShowRedNoti(isShow);
  }
}

void FramePages::SetShow(bool isShow) {
  PageOrigin::SetShow(isShow);
  // Hiding the page leaves its notice as it is.
  if (isShow) PageData().CheckShowRedNoti(true);
}

bool FramePages::GetIsUnlock() const {
  return PageData().IsUnlock;
}

const UnlockConditions_0* FramePages::GetUnlockConditions() const {
  return PageData().GetUnlockConditions();
}

void FramePages::SetShowRedNoti() {
  SetTabRedNoti(PageData().GetisShowRedNoti());
}

// --- Store ---

StorePages::StorePages(lanehold::Game& game, lanehold::Widget& parent)
    : FramePages(game, parent, "StorePage", "Store", 1574.06f) {}

GroupPageDatas::StorePages& StorePages::data() const {
  return DTCtr::GD().StorePage;
}

// Goes through data() instead of _originData, so the shared rules work before Ini has set that
// pointer.
GroupPageDatas::PageOrigin& StorePages::PageData() const {
  return data();
}

void StorePages::Ini() {
  _originData = &data();
}

}  // namespace GroupPageUis

}  // namespace lanehold
