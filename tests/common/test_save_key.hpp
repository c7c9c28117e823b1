#pragma once

#include "state/save_codec.hpp"

namespace lanehold {

namespace test {

// The key the storage tests write with; the shipped settings hold another.
inline const SaveKey kTestSaveKey{"0123456789abcdefghijklmnopqrstuv", "IV-of-16-chars.."};

}  // namespace test

}  // namespace lanehold
