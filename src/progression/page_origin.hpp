#pragma once

namespace lanehold {

class UnlockConditions_0;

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
  // The page widget binds itself when it initialises.
  virtual void SetOriginUi() {}
  // The stage threshold shown on the locked tab; null when the page has none.
  virtual const UnlockConditions_0* GetUnlockConditions() const { return nullptr; }
  // Whether the page may open now: its threshold has been passed. A page without a threshold
  // never opens by progress.
  virtual bool UnlockConditions() const;
  // Updates the notice from the page's own cause; a press on the page lowers it.
  virtual void CheckShowRedNoti(bool isBtClick) {
    if (isBtClick) _isShowRedNoti = false;
  }

  // Opens the page once its condition holds, or at once with forceUlock: raises the notice,
  // runs the page's own unlock reaction and asks the tab bar to redraw its locks. Does
  // nothing once open.
  void CheckSetUnlock(bool forceUlock);

  bool GetisShowRedNoti() const { return _isShowRedNoti; }

 protected:
  // The page's own reaction to being opened.
  virtual void CallBackWhenUnclok() {}

  bool _isShowRedNoti = false;
};

}  // namespace GroupPageDatas

}  // namespace lanehold
