/*
 * Composes a frame from the game's views and turns the frame's input into widget presses and
 * keyboard shortcuts. Compose clears the list, then adds the battlefield, the flying pickups and
 * the canvas, with the pause veil last. A hook on the Input phase runs HandleInput, which offers
 * an event to the canvas before HandleKey sees it.
 */
#include "ui/shell/game_view.hpp"

#include "app/feedback/ob_flys_ctr.hpp"
#include "app/popups/popup.hpp"
#include "app/shell/game.hpp"
#include "app/shell/m_ctr.hpp"
#include "app/shell/screen_scroll_ctr.hpp"
#include "ui/pages/battle_pages.hpp"
#include "ui/shell/ui_ctr.hpp"
#include "ui/style/ui_style.hpp"
#include "ui/views/battlefield_view.hpp"
#include "ui/views/loading_screen_view.hpp"

namespace lanehold {

// Members are initialized in declaration order, and scroll_ needs ui_->PagesArea(), so ui_ must
// stay declared before scroll_.
GameView::GameView(Game& game)
    : game_(game),
      ui_(std::make_unique<UiCtr>(game)),
      battlefield_(std::make_unique<BattlefieldView>()),
      loading_(std::make_unique<LoadingScreenView>(game)),
      scroll_(std::make_unique<ScreenScrollCtr>(game.engine(), ui_->PagesArea(), game.input(),
                                                game.camera().PixelsPerUnit())),
      input_(game_.engine().AddPhaseHook(Engine::Phase::Input, [this] { HandleInput(); })) {
  battlefield_->TakePresses(game.engine(), game.uiRoot(), game.camera());
}

// Defined here, where the types held by unique_ptr are complete.
GameView::~GameView() = default;

void GameView::Compose(DrawList& list) {
  const ViewCamera& camera = game_.camera();
  list.Clear(camera.canvasWidth, camera.canvasHeight);
  battlefield_->Draw(list, camera);
  obFlysCtr::DrawAll(list, camera);
  game_.canvas().Draw(list);
  if (MCtr::ins != nullptr && MCtr::ins->isPauseGame && game_.lctr().IsDone() &&
      !POPUP::AnyOpen()) {
    // The pause of the space key: a veil over the battlefield and the word.
    list.SetOrder(UiStyle::kOrderQuickNotice - 1);
    list.Rect({0, 0, camera.canvasWidth, camera.canvasHeight}, UiStyle::Hex(0x000000, 0.35f));
    list.Text("Paused", {0, camera.canvasHeight * 0.3f, camera.canvasWidth, 120},
              UiStyle::kTextTitle, UiStyle::kText, TextAlign::Center, true, UiStyle::kTextOutline);
  }
}

bool GameView::PressTab(int tab) {
  if (tab < 0 || tab > 4 || UiCtr::ins == nullptr) return false;
  // tab counts from 0 and TabType from 1, so 2 asks for BattleTab. The change can be refused,
  // hence the look at _tabType afterwards.
  UiCtr::UiBottom_().TabManager_().BtSetChangeTab(static_cast<TabType>(tab + 1));
  return UiCtr::UiBottom_().TabManager_()._tabType == static_cast<TabType>(tab + 1);
}

void GameView::HandleInput() {
  for (const InputEvent& e : game_.input().Take()) {
    if (e.type == InputEvent::Type::Quit) {
      quitRequested.Emit();
      continue;
    }
    // A key the canvas has consumed does not also act as a shortcut.
    if (game_.canvas().Dispatch(e)) continue;
    if (e.type == InputEvent::Type::Key) HandleKey(e.key);
  }
}

void GameView::HandleKey(InputKey key) {
  switch (key) {
    case InputKey::F12:
      screenshotRequested.Emit();
      return;
    case InputKey::Escape:
      if (!POPUP::CloseTop() && UiCtr::ins != nullptr) UiCtr::ins->BackOut();
      return;
    default:
      break;
  }
  // The rest plays the game: only once it runs and no popup is in the way.
  if (MCtr::ins == nullptr || !MCtr::ins->isPlayGame) return;
  if (POPUP::AnyOpen()) return;
  switch (key) {
    case InputKey::Space:
      MCtr::SetGamePause(!MCtr::ins->isPauseGame);
      break;
    case InputKey::Digit1:
    case InputKey::Digit2:
    case InputKey::Digit3:
    case InputKey::Digit4:
      if (MCtr::ins->isPauseGame) break;
      // The distance from Digit1 is the upgrade index: Digit3 buys index 2. This needs the four
      // digit values to be consecutive.
      UiCtr::UiBottom_().PageManager_().BattlePage_().BuyUpgradeByIndex(
          static_cast<int>(key) - static_cast<int>(InputKey::Digit1));
      break;
    default:
      break;
  }
}

}  // namespace lanehold
