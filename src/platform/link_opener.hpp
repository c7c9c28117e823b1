#pragma once

#include <string>

namespace lanehold {

// Opens a web or store link in the platform's browser or store app.
class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  // False when the platform refused the link.
  virtual bool OpenURL(const std::string& url) = 0;
};

}  // namespace lanehold
