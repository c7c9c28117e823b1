/*
 * Copies an environment variable into a string; unset and empty look alike.
 */
#include "platform/environment.hpp"

#include <cstdlib>

namespace lanehold {

std::string ProcessEnv(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace lanehold
