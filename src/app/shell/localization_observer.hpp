#pragma once

namespace lanehold {

// Anything that shows texts of the language table and must redraw when a language is
// applied. Registered with LocalizationCtr::AddTextObject; whoever registers an observer
// unregisters it (DelTextObject) before destroying it.
class LocalizationObserver {
 public:
  virtual ~LocalizationObserver() = default;
  virtual void OnLocalizationLoadDone() = 0;
};

}  // namespace lanehold
