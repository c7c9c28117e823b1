#pragma once

#include <algorithm>
#include <vector>

namespace lanehold {

// What the operating system tells the app about its place on screen. A phone sends focus and
// pause changes on every trip to the background (in either order, sometimes only one of
// them); a desktop window sends focus changes and the quit.
class AppEvents {
 public:
  virtual ~AppEvents() = default;
  virtual void OnApplicationFocus(bool hasFocus) = 0;
  // pauseStatus true: the app went to the background; false: it is back.
  virtual void OnApplicationPause(bool pauseStatus) = 0;
  virtual void OnApplicationQuit() = 0;
};

// Hands the platform's events to the listeners, in the order they were added. A listener
// removes itself before it dies; one added or removed during a delivery takes effect from
// the next event.
class AppEventSource {
 public:
  void AddListener(AppEvents* listener) {
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
      listeners_.push_back(listener);
  }
  void RemoveListener(AppEvents* listener) { std::erase(listeners_, listener); }

  void DeliverFocus(bool hasFocus) {
    for (AppEvents* l : Snapshot()) l->OnApplicationFocus(hasFocus);
  }
  void DeliverPause(bool pauseStatus) {
    for (AppEvents* l : Snapshot()) l->OnApplicationPause(pauseStatus);
  }
  void DeliverQuit() {
    for (AppEvents* l : Snapshot()) l->OnApplicationQuit();
  }

 private:
  std::vector<AppEvents*> Snapshot() const { return listeners_; }
  std::vector<AppEvents*> listeners_;
};

}  // namespace lanehold
