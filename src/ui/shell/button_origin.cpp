/*
 * Binds a lockable button to its widgets and switches its red dot and lock picture as callers ask.
 * Ini walks down from _box, so _box must be set before it runs; without it nothing is bound, and
 * the other methods skip whatever is null.
 */
#include "ui/shell/button_origin.hpp"

#include "app/audio/audio_ctr.hpp"

namespace lanehold {

namespace GroupPageUis {

void ButtonOrigin::Ini() {
  if (_box == nullptr) return;
  _bt = _box->Child(0);
  _iconRedNoti = _bt != nullptr ? _bt->Child(0) : nullptr;
  _iconLocked = _box->Child(1);
  if (_bt != nullptr) {
    _bt->raycastTarget = true;
    _bt->onClick = [this] { BtClick(); };
  }
  if (_iconLocked != nullptr) {
    // A locked feature still answers a touch, on the press itself.
    _iconLocked->raycastTarget = true;
    // Both bindings call the virtual BtClick, so a derived button answers either press with its
    // own override.
    _iconLocked->Keep(_iconLocked->pointerDown.Subscribe([this] { BtClick(); }));
    _iconLocked->SetActive(false);
  }
}

void ButtonOrigin::SetShowRedNoti(bool isShow) {
  if (_iconRedNoti != nullptr) _iconRedNoti->SetActive(isShow);
}

void ButtonOrigin::CheckSetUnLock(bool isShow) {
  if (_bt != nullptr) _bt->SetActive(isShow);
  if (_iconLocked != nullptr) _iconLocked->SetActive(!isShow);
}

void ButtonOrigin::BtClick() {
  AudioCtr::PlaySoundButton(SOUND_BUTTON_TYPE::Normal);
}

lanehold::Vector2 ButtonOrigin::GetPosIconLocked() const {
  if (_iconLocked != nullptr) return _iconLocked->CanvasCentre();
  return _box != nullptr ? _box->CanvasCentre() : lanehold::Vector2{};
}

}  // namespace GroupPageUis

}  // namespace lanehold
