#include "platform/sdl/sdl_clipboard.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace lanehold {

namespace {

TEST(SdlClipboard, CopiedTextIsWhatTheClipboardHolds) {
  // Never a real display in tests; the dummy driver keeps SDL's own clipboard.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SdlClipboard clipboard;
  EXPECT_TRUE(clipboard.SetText("8F3A21C0DE")) << clipboard.lastError;
  char* held = SDL_GetClipboardText();
  EXPECT_EQ(std::string(held), "8F3A21C0DE");
  SDL_free(held);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(SdlClipboard, WithoutVideoItRefusesWithSdlsReason) {
  SdlClipboard clipboard;
  EXPECT_FALSE(clipboard.SetText("x"));
  EXPECT_FALSE(clipboard.lastError.empty());
}

}  // namespace

}  // namespace lanehold
