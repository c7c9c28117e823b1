/*
 * Draws simple placeholder pages for Store, Army, Prestige and Lab: a panel with a title and one
 * line of text, standing on the bottom edge of the parent. The shared base builds the widgets
 * hidden and lays them out, and the derived classes supply the title, the panel height and the
 * link to their own state. Ini stores the address of that state, SetShow(true) has it check its
 * red mark, and SetShowRedNoti copies the flag to the page's tab in the bottom bar.
 */
#include "ui/frame_pages.hpp"

#include "app/game.hpp"
#include "app/localization_ctr.hpp"
#include "app/ui_style.hpp"
#include "state/army_pages.hpp"
#include "state/dt_ctr.hpp"
#include "state/lab_pages.hpp"
#include "state/prestige_pages.hpp"
#include "state/store_pages.hpp"
#include "ui/ui_ctr.hpp"

namespace GroupPageUis {

namespace {

// The colour comes by value, so the caller's style constant stays as it is; an alpha of 0.5 on a
// colour with alpha 0.8 gives 0.4.
lanehold::Color Faded(lanehold::Color c, float alpha) {
  c.a *= alpha;
  return c;
}

// The line under the title until the page's contents exist.
std::string ComingSoonText() {
  // Looked up on each draw, so a text that changes shows on the next one.
  std::string text = LocalizationCtr::GetText("tx68");
  return text.empty() ? std::string("Coming soon!") : text;
}

}  // namespace

FramePages::FramePages(lanehold::Game& game, lanehold::Widget& parent, std::string name,
                       std::string title, float height)
    : game_(game), title_(std::move(title)) {
  // The page owns the box through ownedBox_, and _box is a plain pointer to the same widget.
  ownedBox_ = std::make_unique<lanehold::Widget>(game.engine(), std::move(name), &parent);
  _box = ownedBox_.get();
  _box->size = parent.size;
  _box->SetOrder(UiStyle::kOrderPage);

  lanehold::Widget& bar = _box->Add("BarOrigin", {}, {parent.size.x, height});
  bar.fill = UiStyle::kPanel;
  bar.cornerRadius = UiStyle::kCorner * 2;
  // The panel takes the touches over it, so nothing under the page reacts.
  bar.raycastTarget = true;
  // The title and the line follow the panel's height, so they are laid out when drawn.
  bar.paint = [this](lanehold::DrawList& list, const lanehold::DrawRect& rect, float alpha) {
    // The title strip leaves 40 units free on both sides, so a bar 1080 wide gets a strip of 1000.
    const lanehold::DrawRect head{rect.x + 40, rect.y + 24, rect.w - 80, 90};
    list.Rect(head, Faded(UiStyle::kPanelLight, alpha), UiStyle::kCorner);
    list.Text(title_, head, UiStyle::kTextTitle, Faded(UiStyle::kText, alpha),
              lanehold::TextAlign::Center, true, Faded(UiStyle::kTextOutline, alpha));
    // The text box is 80 high and centred on the panel: with a height of 1574.06 it runs from
    // 747.03 to 827.03 below the top.
    const lanehold::DrawRect line{rect.x + 40, rect.y + rect.h / 2 - 40, rect.w - 80, 80};
    list.Text(ComingSoonText(), line, UiStyle::kTextLarge, Faded(UiStyle::kTextDim, alpha),
              lanehold::TextAlign::Center, false, lanehold::Color{0, 0, 0, 0});
  };
  // Must be set before Reanchor, which reads the bar's height through it.
  _boxBarOrigin = &bar;
  Reanchor();
  _box->SetActive(false);
}

FramePages::~FramePages() = default;

// Positions are centre to centre with y growing downwards, so half the box height minus half the
// bar height joins the two bottom edges: a box of 1920 and a bar of 1574.06 give 960 - 787.03 =
// 172.97.
void FramePages::Reanchor() {
  if (_box->parent() != nullptr) _box->size = _box->parent()->size;
  _box->SetPosition({});
  const float h = _boxBarOrigin->size.y;
  _boxBarOrigin->size.x = _box->size.x;
  _boxBarOrigin->SetPosition({0, _box->size.y / 2 - h / 2});
}

void FramePages::SetTabRedNoti(bool isShow) {
  if (UiCtr::ins == nullptr) return;
  if (auto* tab = UiCtr::_UiBottom()._TabManager().GetBtTab(TabIndex())) {
    tab->SetShowRedNoti(isShow);
  }
}

// --- Store ---

StorePages::StorePages(lanehold::Game& game, lanehold::Widget& parent)
    : FramePages(game, parent, "StorePage", "Store", 1574.06f) {}

GroupPageDatas::StorePages& StorePages::data() const {
  return DTCtr::GD().StorePage;
}

void StorePages::Ini() {
  // data() looks the state up on each call, but the base keeps this address, so the state object
  // must stay in place.
  _originData = &data();
}

void StorePages::SetShow(bool isShow) {
  PageOrigin::SetShow(isShow);
  // The state checks its red mark when the page opens, not when it closes.
  if (isShow) data().CheckShowRedNoti(true);
}

bool StorePages::GetIsUnlock() const {
  return data().IsUnlock;
}

const UnlockConditions_0* StorePages::GetUnlockConditions() const {
  return data().GetUnlockConditions();
}

void StorePages::SetShowRedNoti() {
  SetTabRedNoti(data().GetisShowRedNoti());
}

// --- Army ---

ArmyPages::ArmyPages(lanehold::Game& game, lanehold::Widget& parent)
    : FramePages(game, parent, "ArmyPage", "Army", 1591.11f) {}

GroupPageDatas::ArmyPages& ArmyPages::data() const {
  return DTCtr::GD().ArmyPage;
}

void ArmyPages::Ini() {
  _originData = &data();
}

void ArmyPages::SetShow(bool isShow) {
  PageOrigin::SetShow(isShow);
  if (isShow) data().CheckShowRedNoti(true);
}

void ArmyPages::SetUi() {
  // The frame has nothing of its own to redraw; the contents will redraw here while shown.
  if (!_isShow) return;
}

bool ArmyPages::GetIsUnlock() const {
  return data().IsUnlock;
}

const UnlockConditions_0* ArmyPages::GetUnlockConditions() const {
  return data().GetUnlockConditions();
}

void ArmyPages::SetShowRedNoti() {
  SetTabRedNoti(data().GetisShowRedNoti());
}

// --- Prestige ---

PrestigePages::PrestigePages(lanehold::Game& game, lanehold::Widget& parent)
    : FramePages(game, parent, "PrestigePage", "Prestige", 1501.37f) {}

GroupPageDatas::PrestigePages& PrestigePages::data() const {
  return DTCtr::GD().PrestigePage;
}

void PrestigePages::Ini() {
  _originData = &data();
}

void PrestigePages::SetShow(bool isShow) {
  PageOrigin::SetShow(isShow);
  if (isShow) data().CheckShowRedNoti(true);
}

bool PrestigePages::GetIsUnlock() const {
  return data().IsUnlock;
}

const UnlockConditions_0* PrestigePages::GetUnlockConditions() const {
  return data().GetUnlockConditions();
}

void PrestigePages::SetShowRedNoti() {
  SetTabRedNoti(data().GetisShowRedNoti());
}

// --- Lab ---

LabPages::LabPages(lanehold::Game& game, lanehold::Widget& parent)
    : FramePages(game, parent, "LabPage", "Lab", 1573.51f) {}

GroupPageDatas::LabPages& LabPages::data() const {
  return DTCtr::GD().LabPage;
}

void LabPages::Ini() {
  _originData = &data();
}

void LabPages::SetShow(bool isShow) {
  PageOrigin::SetShow(isShow);
  if (isShow) data().CheckShowRedNoti(true);
}

void LabPages::SetUi() {
  if (!_isShow) return;
}

bool LabPages::GetIsUnlock() const {
  return data().IsUnlock;
}

const UnlockConditions_0* LabPages::GetUnlockConditions() const {
  return data().GetUnlockConditions();
}

void LabPages::SetShowRedNoti() {
  SetTabRedNoti(data().GetisShowRedNoti());
}

}  // namespace GroupPageUis
