#pragma once

#include <functional>
#include <string>

namespace lanehold {

// Looks up an environment variable; an empty result counts as unset. Injectable so that
// tests decide what the environment holds.
using EnvLookup = std::function<std::string(const char* name)>;

// The process environment.
std::string ProcessEnv(const char* name);

}  // namespace lanehold
