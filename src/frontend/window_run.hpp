#pragma once

#include "frontend/frontend_options.hpp"

namespace lanehold {

// The game in a window until the player closes it (or options.quitAfterSeconds pass, which
// closes the window the same way). Returns the process exit code. Throws with a message when
// no window can be opened.
int RunWindow(const FrontendOptions& options);

}  // namespace lanehold
