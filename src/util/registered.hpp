#pragma once

#include <stdexcept>
#include <string>

namespace lanehold {

// A controller's state reached while no controller of that kind is registered: a programming
// error (a test or a tool that did not build it), reported with the controller's name rather
// than by dereferencing null.
class NotRegisteredError : public std::logic_error {
 public:
  explicit NotRegisteredError(const std::string& controller)
      : std::logic_error(controller + " is not registered: nothing owns it at this point") {}
};

// The registered instance `ins` of the controller called `name`. The game's policy: an
// accessor that hands out a controller's state goes through here and throws
// NotRegisteredError without one; an operation that only acts (plays, saves, shows) does
// nothing without one, so that the rules also run with part of the game absent.
template <class T>
T& Registered(T* ins, const char* name) {
  if (ins == nullptr) [[unlikely]]
    throw NotRegisteredError(name);
  return *ins;
}

}  // namespace lanehold
