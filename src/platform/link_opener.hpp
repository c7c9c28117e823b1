#pragma once

#include <string>
#include <vector>

namespace lanehold {

// Opens a web or store link in the platform's browser or store app.
class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  // False when the platform refused the link.
  virtual bool OpenURL(const std::string& url) = 0;
};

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
