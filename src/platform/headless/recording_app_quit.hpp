#pragma once

#include "platform/app_quit.hpp"

namespace lanehold {

// Remembers that the app asked to end; a headless run stops at the next frame.
class RecordingAppQuit final : public AppQuit {
 public:
  void RequestQuit() override { ++requests; }
  bool Requested() const { return requests > 0; }
  int requests = 0;
};

}  // namespace lanehold
