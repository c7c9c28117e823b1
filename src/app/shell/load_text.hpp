#pragma once

#include <string>
#include <string_view>

#include "app/shell/localization_ctr.hpp"
#include "app/shell/localization_observer.hpp"

namespace lanehold {

// What a text widget offers to LoadText: the text and the font it shows. The labels of
// the user interface implement it.
class TextTarget {
 public:
  virtual ~TextTarget() = default;
  virtual void SetText(std::string_view text) = 0;
  virtual void SetFont(const LocalizationCtr::Font& font) = 0;
};

// The component of a text widget with a fixed text: shows the text of textId in the
// current language and font. Registers with the language table on the widget's first
// activation and unregisters when destroyed.
class LoadText final : public LocalizationObserver {
 public:
  LoadText(TextTarget& target, std::string textId, bool isToUpper = false);
  ~LoadText() override;
  LoadText(const LoadText&) = delete;
  LoadText& operator=(const LoadText&) = delete;

  // The widget became active.
  void OnEnable();
  // Sets the current font and, when the table has a text for textId, that text (upper-cased
  // when asked). An empty or unknown id leaves the widget's text as it was; without any
  // font loaded the widget keeps its own.
  void OnLocalizationLoadDone() override;

  std::string textId;

 private:
  TextTarget& target_;
  bool _isToUpper;
  bool registered_ = false;
};

}  // namespace lanehold
