#pragma once

#include <string>
#include <vector>

#include "platform/clipboard.hpp"

namespace lanehold {

// Keeps what was copied instead of reaching a system clipboard: headless runs and tests.
class RecordingClipboard final : public Clipboard {
 public:
  bool SetText(const std::string& text) override {
    copied.push_back(text);
    return true;
  }
  // The clipboard's content: the last text copied.
  std::string Text() const { return copied.empty() ? std::string() : copied.back(); }
  std::vector<std::string> copied;
};

}  // namespace lanehold
