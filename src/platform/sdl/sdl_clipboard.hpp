#pragma once

#include <string>

#include "platform/clipboard.hpp"

namespace lanehold {

// The desktop's clipboard through SDL; SDL's video must be initialised (the window is).
class SdlClipboard final : public Clipboard {
 public:
  bool SetText(const std::string& text) override;
  // SDL's reason for the last refusal.
  std::string lastError;
};

}  // namespace lanehold
