#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.hpp"
#include "engine/engine.hpp"
#include "engine/vector.hpp"
#include "engine/widget.hpp"

namespace lanehold {

// The base of every dialog: a widget covering the canvas whose first child is a black
// backdrop and whose second is the dialog box, with the round close button as the box's
// first child. Opening fades the backdrop in and scales the box in with a bounce; closing
// reverses it. Both animations run in real time, so they play the same while the game is
// paused or sped up, and requests that arrive while one runs are dropped, not queued.
//
// A popup is closed → opening (locked) → open and closable → closing (locked) → closed.
// The newest popup draws above the others (its order comes from MCtr::GetPopupOrder). While
// any popup is open the page area does not scroll.
//
// Concrete popups build their content in their constructors, fill it in CallBackWhenShow
// and react in CallBackWhenHiden; BtBack is the close request of the backdrop, the close
// button and the Esc key, so a popup may refuse or add to closing.
class POPUP : public lanehold::Widget {
 public:
  static constexpr float _bgrBlackAlpha = 0.95f;
  static constexpr float kOpenFadeSeconds = 0.5f;
  static constexpr float kOpenScaleSeconds = 0.3f;
  static constexpr float kCloseScaleSeconds = 0.3f;
  static constexpr float kCloseFadeSeconds = 0.6f;
  static constexpr float kHiddenScale = 0.5f;
  // The order of a popup that is not showing.
  static constexpr int kClosedOrder = 5110;
  static constexpr float kCloseButtonSize = 96;

  // A popup under `parent` (the interface root), as big as it, with a box of `boxSize`.
  POPUP(lanehold::Engine& engine, std::string name, lanehold::Widget& parent,
        lanehold::Vector2 boxSize);
  ~POPUP() override;
  POPUP(const POPUP&) = delete;
  POPUP& operator=(const POPUP&) = delete;

  // Opens or closes with the animation (see the class comment for when it is ignored).
  void SetShow(bool isShow);
  // The instant state: box transparent at half scale; backdrop and box shown, and the box
  // taking input, exactly when isShow.
  void SetOnOff(bool isShow);
  // The close request: SetShow(false) and the button sound.
  virtual void BtBack();

  // The Esc key: BtBack on the topmost open popup. False when no popup is open.
  static bool CloseTop();
  // Some popup is open or opening.
  static bool AnyOpen();

  bool IsLock() const { return _lock; }
  bool IsOpen() const { return _isOpen; }
  // The open animation has finished, so the popup may be closed.
  bool IsClosable() const { return _isClosed; }
  bool IsAct() const { return act; }
  bool IsShowCM() const { return _isShowCM; }
  // The box's buttons answer (false while closed and closing).
  bool IsBoxInteractive() const { return boxInteractive_; }
  lanehold::Widget& backdrop() const { return *_imgBgrBlack; }
  lanehold::Widget& box() const { return *_box; }
  lanehold::Widget& closeButton() const { return *_btClosed; }

 protected:
  // Fills the widgets; called while opening.
  virtual void CallBackWhenShow() {}
  // Called once closing has finished.
  virtual void CallBackWhenHiden() {}

  // The text of `id` in the player's language; `fallback` while the table has no such id.
  static std::string Tx(std::string_view id, std::string_view fallback = {});

  // Closes now, or once the open animation has finished when it is still running: a
  // button that acts during the opening still gets its popup closed.
  void CloseWhenReady();

  // --- Building blocks with the popups' common look ---
  // The title line at the top of the box.
  lanehold::Widget& AddTitle(const std::string& title);
  // A text line under `parent`.
  lanehold::Widget& AddText(lanehold::Widget& parent, std::string name, lanehold::Vector2 pos,
                            lanehold::Vector2 sz, float fontSize,
                            lanehold::TextAlign align = lanehold::TextAlign::Center);
  // A rounded button whose click runs `action` while the box takes input.
  lanehold::Widget& AddButton(lanehold::Widget& parent, std::string name, lanehold::Vector2 pos,
                              lanehold::Vector2 sz, lanehold::Color fill,
                              std::function<void()> action);

  lanehold::Engine& engine_;
  lanehold::Widget* _imgBgrBlack = nullptr;
  lanehold::Widget* _box = nullptr;
  lanehold::Widget* _btClosed = nullptr;

  bool _lock = false;
  bool _isClosed = false;
  bool _isOpen = false;
  bool _isShowCM = false;
  bool act = false;

 private:
  void OnOpened();
  void OnClosed();
  void KillAnimations();
  static std::vector<POPUP*>& Registry();

  lanehold::UpdateHandle follow_;
  bool boxInteractive_ = false;
  bool closeWhenOpened_ = false;
  // Opening count at the last SetShow(true): breaks ties between equal orders.
  uint64_t openedStamp_ = 0;
};

}  // namespace lanehold
