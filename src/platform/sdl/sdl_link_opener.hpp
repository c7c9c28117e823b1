#pragma once

#include "platform/link_opener.hpp"

namespace lanehold {

// Hands the link to the desktop through SDL.
class SdlLinkOpener final : public LinkOpener {
 public:
  bool OpenURL(const std::string& url) override;
  // SDL's reason for the last refusal.
  std::string lastError;
};

}  // namespace lanehold
