#pragma once

namespace lanehold {

// The tracking-transparency controller: created with the game and registered as
// AttCtr::ins, with nothing to do on this platform.
class AttCtr {
 public:
  AttCtr() { ins = this; }
  ~AttCtr() {
    if (ins == this) ins = nullptr;
  }
  AttCtr(const AttCtr&) = delete;
  AttCtr& operator=(const AttCtr&) = delete;

  static inline AttCtr* ins = nullptr;
};

}  // namespace lanehold
