#include "app/shell/screen_scroll_ctr.hpp"

#include <gtest/gtest.h>

#include "app/shell/game.hpp"
#include "common/test_game_setup.hpp"
#include "util/date_time.hpp"

namespace lanehold {

namespace {

struct ScreenScrollCtrTest : ::testing::Test {
  static GameSetup MakeSetup() {
    GameSetup setup = test::TestGameSetup();
    setup.boot = false;
    return setup;
  }
  ScreenScrollCtrTest() {
    // The frame's input phase takes the queue, as the game view does.
    takeInput =
        game.engine().AddPhaseHook(Engine::Phase::Input, [q = &game.input()] { q->Take(); });
    area = &game.uiRoot().Add("PageArea", {0, 300}, {1080, 1200});
    scroll = std::make_unique<ScreenScrollCtr>(game.engine(), *area, game.input(),
                                               game.camera().PixelsPerUnit());
  }
  ~ScreenScrollCtrTest() override { scroll.reset(); }
  void Frame(InputEvent::Type type, float y) {
    game.input().Push(InputEvent::Pointer(type, 540, y));
    game.driver()->Step();
  }

  Game game{MakeSetup()};
  Subscription takeInput;
  Widget* area = nullptr;
  std::unique_ptr<ScreenScrollCtr> scroll;
};

TEST_F(ScreenScrollCtrTest, FollowsTheDragScaledByFrameTimeWithinTheRange) {
  const float ppu = game.camera().PixelsPerUnit();
  // The press only notes the pointer, wherever it is.
  Frame(InputEvent::Type::PointerDown, 1500);
  EXPECT_FLOAT_EQ(area->Position().y, 300);
  // 60 units up in one frame: 60 × 0.5 × frame time world units up.
  Frame(InputEvent::Type::PointerMove, 1440);
  const float dt = game.engine().DeltaTime();
  EXPECT_NEAR(scroll->Offset(), 60 * 0.5f * dt, 1e-4);
  EXPECT_NEAR(area->Position().y, 300 - 60 * 0.5f * dt * ppu, 1e-2);

  // A long drag up stops at the top limit, a long drag down at the bottom one.
  for (int i = 0; i < 40; ++i) Frame(InputEvent::Type::PointerMove, 1440 - 400.0f * (i + 1));
  EXPECT_NEAR(scroll->Offset(), 4, 1e-4);
  for (int i = 0; i < 40; ++i) Frame(InputEvent::Type::PointerMove, 400.0f * (i + 1));
  EXPECT_NEAR(scroll->Offset(), -0.5f, 1e-4);

  // Released, the pointer moves nothing; a new press does not jump to it.
  Frame(InputEvent::Type::PointerUp, 900);
  Frame(InputEvent::Type::PointerMove, 100);
  Frame(InputEvent::Type::PointerDown, 1800);
  EXPECT_NEAR(scroll->Offset(), -0.5f, 1e-4);

  ScreenScrollCtr::SetResetPos();
  EXPECT_FLOAT_EQ(area->Position().y, 300);
}

TEST_F(ScreenScrollCtrTest, LockedWhileAPopupIsOpen) {
  Frame(InputEvent::Type::PointerDown, 1500);
  ScreenScrollCtr::SetLockScroll(true);
  for (int i = 0; i < 10; ++i) Frame(InputEvent::Type::PointerMove, 1500 - 100.0f * i);
  EXPECT_FLOAT_EQ(area->Position().y, 300);
  ScreenScrollCtr::SetLockScroll(false);
  Frame(InputEvent::Type::PointerMove, 500);
  EXPECT_GT(scroll->Offset(), 0);
}

}  // namespace

}  // namespace lanehold
