#pragma once

#include <memory>
#include <string>

#include "engine/widget.hpp"
#include "progression/page_origin.hpp"

namespace lanehold {

class UnlockConditions_0;

namespace GroupPageUis {

// The base of the five page UIs (store, army, battle, prestige, lab): the page's widget
// above the bottom bar, its optional scroll area, and the bar that gives the page its
// height. At most one page is shown at a time (the page manager decides).
class PageOrigin {
 public:
  PageOrigin() = default;
  virtual ~PageOrigin() = default;
  PageOrigin(const PageOrigin&) = delete;
  PageOrigin& operator=(const PageOrigin&) = delete;

  // Finds its widgets and binds its buttons.
  virtual void Ini() {}
  // Shows or hides the page; shown: red notice, redraw, scroll to the top.
  virtual void SetShow(bool isShow);
  // Redraws the page from its data.
  virtual void SetUi() {}
  virtual bool GetIsUnlock() const = 0;
  virtual const UnlockConditions_0* GetUnlockConditions() const = 0;
  // Shows the page's red notice on its tab.
  virtual void SetShowRedNoti() = 0;

  // The page's height (the bar's height), keeping its width.
  void SetHeight(float y);
  // 1 is the top of the scroll range, 0 the bottom; nothing without a scroll area.
  void SetScroll(float vl);
  bool GetIsShow() const { return _isShow; }

  lanehold::Widget* _box = nullptr;
  // May be null.
  lanehold::Widget* _boxScroll = nullptr;
  lanehold::Widget* _boxBarOrigin = nullptr;

 protected:
  // Makes the page's widget, covering `parent` at the page layer, and in it the bar of
  // `barSize`, whose height is the page's (`_box` and `_boxBarOrigin`); the page owns both.
  lanehold::Widget& BuildBox(lanehold::Engine& engine, lanehold::Widget& parent, std::string name,
                             std::string barName, lanehold::Vector2 barSize);

  bool _isShow = false;

 private:
  std::unique_ptr<lanehold::Widget> ownedBox_;
};

}  // namespace GroupPageUis

}  // namespace lanehold
