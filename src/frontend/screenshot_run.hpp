#pragma once

#include <filesystem>

#include "frontend/frontend_options.hpp"

namespace lanehold {

// Plays a headless game for options.frames frames (boot included), opens options.page and
// renders the frame offscreen with the software renderer into a PNG of options.width ×
// options.height. Needs no display. Throws with a message when the game cannot start, the
// boot does not finish or the file cannot be written.
void RenderScreenshot(const FrontendOptions& options, const std::filesystem::path& file);

}  // namespace lanehold
