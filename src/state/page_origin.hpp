#pragma once

namespace GroupPageDatas {

// Base of the page records: the page's lock and its red notice. IsUnlock is stored by each
// derived record as its first member; the notice is rebuilt at every start.
class PageOrigin {
 public:
  PageOrigin() = default;
  PageOrigin(const PageOrigin&) = default;
  PageOrigin(PageOrigin&&) = default;
  PageOrigin& operator=(const PageOrigin&) = default;
  PageOrigin& operator=(PageOrigin&&) = default;
  virtual ~PageOrigin() = default;

  // The page is open; once true it never returns to false.
  bool IsUnlock = false;

  // First initialisation at game start, before the battle and the widgets exist.
  virtual void Ini() {}
  // Re-initialisation after the widgets are bound.
  virtual void ReIni() { CheckShowRedNoti(false); }
  // Updates the notice from the page's own cause; a press on the page lowers it.
  virtual void CheckShowRedNoti(bool isBtClick) {
    if (isBtClick) _isShowRedNoti = false;
  }

  bool GetisShowRedNoti() const { return _isShowRedNoti; }

 protected:
  bool _isShowRedNoti = false;
};

}  // namespace GroupPageDatas
