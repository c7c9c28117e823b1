#pragma once

#include <memory>

#include "engine/draw_list.hpp"
#include "engine/signal.hpp"
#include "platform/input_events.hpp"

namespace lanehold {

class UiCtr;
class ScreenScrollCtr;

class Game;
class BattlefieldView;
class LoadingScreenView;

// What the player sees of a running game and how their input reaches it: the battlefield,
// the pickups flying over it, the interface (top bar, pages, tabs, popups, notices) and the
// loading screen, composed into one draw list per frame; and the frame's input (pointer
// events to the widgets, then the keyboard shortcuts).
//
// Platform front ends (the window, the screenshot) own one next to their Game; tests build
// one on a headless Game and read the draw list.
class GameView {
 public:
  explicit GameView(Game& game);
  ~GameView();
  GameView(const GameView&) = delete;
  GameView& operator=(const GameView&) = delete;

  // The whole frame, on the game's current canvas.
  void Compose(DrawList& list);

  // Space pauses and resumes, 1-4 buy the battle upgrades, Esc closes the top popup; F12 and
  // the window's close are the front end's to answer.
  Signal<> screenshotRequested;
  Signal<> quitRequested;

  // Opens a bottom tab as a press would (0 store .. 4 lab); false when the page stayed shut.
  bool PressTab(int tab);

 private:
  void HandleInput();
  void HandleKey(InputKey key);

  Game& game_;
  std::unique_ptr<UiCtr> ui_;
  std::unique_ptr<BattlefieldView> battlefield_;
  std::unique_ptr<LoadingScreenView> loading_;
  std::unique_ptr<ScreenScrollCtr> scroll_;
  Subscription input_;
};

}  // namespace lanehold
