/*
 * Passes a URL to SDL; lastError holds the latest failure, emptied by success.
 */
#include "platform/sdl/sdl_link_opener.hpp"

#include <SDL.h>

namespace lanehold {

bool SdlLinkOpener::OpenURL(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) == 0) {
    lastError.clear();
    return true;
  }
  lastError = SDL_GetError();
  return false;
}

}  // namespace lanehold
