#pragma once

#include <string>
#include <vector>

#include "platform/link_opener.hpp"

namespace lanehold {

// Keeps the links instead of opening them: headless runs and tests.
class RecordingLinkOpener final : public LinkOpener {
 public:
  bool OpenURL(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  std::vector<std::string> opened;
};

}  // namespace lanehold
