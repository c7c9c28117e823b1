#pragma once

#include "engine/vector.hpp"
#include "engine/widget.hpp"

namespace lanehold {

namespace GroupPageUis {

// The base of every page button that can be locked or carry a red notice: the button, its
// red dot and the lock picture shown in its place while the feature is locked. A press on
// the lock picture answers like the button (usually with the unlock-conditions notice).
class ButtonOrigin {
 public:
  ButtonOrigin() = default;
  virtual ~ButtonOrigin() = default;
  ButtonOrigin(const ButtonOrigin&) = delete;
  ButtonOrigin& operator=(const ButtonOrigin&) = delete;

  // Finds `_bt` (first child of `_box`), `_iconRedNoti` (first child of `_bt`) and
  // `_iconLocked` (second child of `_box`); binds the button's click and the lock picture's
  // press-down to BtClick; hides the lock picture.
  virtual void Ini();
  virtual void SetUi() {}
  virtual void SetShowRedNoti(bool isShow);
  // true: the button shows and the lock picture hides; false the other way round.
  virtual void CheckSetUnLock(bool isShow);
  // Plays the normal button sound.
  virtual void BtClick();
  // Where unlock effects start: the lock picture's canvas centre.
  lanehold::Vector2 GetPosIconLocked() const;

  lanehold::Widget* _box = nullptr;
  lanehold::Widget* _bt = nullptr;
  lanehold::Widget* _iconRedNoti = nullptr;
  lanehold::Widget* _iconLocked = nullptr;
};

}  // namespace GroupPageUis

}  // namespace lanehold
