/*
 * Puts text on the clipboard, keeping SDL's reason on failure and clearing it on success.
 */
#include "platform/sdl/sdl_clipboard.hpp"

#include <SDL.h>

namespace lanehold {

bool SdlClipboard::SetText(const std::string& text) {
  if (SDL_SetClipboardText(text.c_str()) == 0) {
    lastError.clear();
    return true;
  }
  lastError = SDL_GetError();
  return false;
}

}  // namespace lanehold
