#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>

#include "engine/draw_list.hpp"
#include "engine/vector.hpp"
#include "engine/view_camera.hpp"
#include "platform/app_events.hpp"
#include "platform/input_events.hpp"
#include "platform/sdl/render/draw_renderer.hpp"

namespace lanehold {

class SoftwareDrawRenderer;

// The game's window: opens SDL's video, a resizable high-DPI window and a GPU renderer with
// vsync, turns SDL's events into the game's input and app events, tells how much of it the
// player sees, and shows draw lists when asked (its caller paces the frames). While it is
// open the screen is kept awake.
// The GPU renderer draws the frames through a GpuDrawRenderer. Without one (or with
// LANEHOLD_SOFTWARE_RENDER=1) frames are drawn in memory by a SoftwareDrawRenderer and copied
// to the window's surface.
class SdlWindow {
 public:
  struct WindowSize {
    int width;
    int height;
  };
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;
  static constexpr int kMinWidth = 270;
  static constexpr int kMinHeight = 480;
  // The refresh rate assumed when the display does not tell its own.
  static constexpr int kFramesPerSecond = 60;

  // How much of the window the player sees: all of it with the focus, all of it while another
  // window has the focus, or nothing (minimised or hidden).
  enum class Showing { Focused, Unfocused, Hidden };

  // Throws std::runtime_error when there is no display, no renderer or a font is missing.
  SdlWindow(int width, int height, const std::filesystem::path& regularFont,
            const std::filesystem::path& boldFont);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Moves the waiting SDL events into the queue (pointer positions in canvas units) and the
  // app events to their listeners. False once the window was asked to close: the close
  // arrives as an InputEvent::Quit, and every later call returns false as well.
  bool Pump(InputQueue& input, AppEventSource& appEvents);
  // Asks the window to close as if the player had closed it (the next Pump sees it).
  void RequestClose();

  // Waits until an event arrives or `seconds` pass, whichever comes first (at once when an
  // event waits already); the event stays queued for Pump.
  void WaitForEvent(double seconds);

  // Draws the list at the drawable's size and shows it, at once (the display's vsync may hold
  // it to the next refresh).
  void Present(const DrawList& list);
  // Draws the list last given to Present again (it must still be alive and unchanged, as
  // the frame loop's list is until its next frame) and writes what was drawn as a PNG.
  // Throws std::runtime_error with the path and the reason on failure.
  void SaveScreenshot(const std::filesystem::path& path);

  // The on-screen keyboard / IME for typed text.
  void SetTextInput(bool enabled);

  // The window's size in screen coordinates (what mouse positions are given in); the
  // canvas follows its aspect (ViewCamera::ForScreen).
  WindowSize Size() const;
  // The drawable's size in pixels (larger on high-DPI screens).
  WindowSize DrawableSize() const;
  // The window point (mouse coordinates) showing a canvas point, through the letterbox of the
  // current canvas.
  Vector2 WindowPoint(Vector2 canvasPoint) const;
  // SDL's id of the window (what its events carry).
  Uint32 Id() const { return SDL_GetWindowID(window_); }
  bool IsSoftwareRenderer() const { return software_ != nullptr; }
  // Present waits for the display's refresh.
  bool IsVsynced() const { return vsync_; }
  // The refresh rate of the display the window is on; kFramesPerSecond when it does not tell.
  int RefreshRate() const;
  // As the window's events last told.
  Showing showing() const;
  // The window's picture was lost or changed size since the last Present (exposed, resized,
  // shown again, or never shown): the next frame must be shown even if its drawing is the
  // last one's.
  bool NeedsRedraw() const { return needsRedraw_; }
  DrawRenderer& renderer() { return *draw_; }

 private:
  // Software: draws the list into frame_, made anew when the window surface changed.
  SDL_Surface* DrawSoftwareFrame(const DrawList& list);
  // How the current canvas sits in the window.
  Letterbox CurrentLetterbox() const;
  // Canvas point of a window point, through the letterbox of the current canvas.
  void PushPointer(InputQueue& input, InputEvent::Type type, float windowX, float windowY) const;

  SDL_Window* window_ = nullptr;
  // Null when drawing in software.
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<DrawRenderer> draw_;
  // draw_ when drawing in software, else null.
  SoftwareDrawRenderer* software_ = nullptr;
  // Software: the frame drawn (ARGB8888, the window surface's size): over the window
  // surface's own pixels when drawsOnScreen_, else in memory of its own.
  SDL_Surface* frame_ = nullptr;
  bool drawsOnScreen_ = false;
  bool quit_ = false;
  bool vsync_ = false;
  bool screenSaverWasEnabled_ = false;
  bool minimised_ = false;
  bool hidden_ = false;
  // Until a window event says otherwise, the window is taken to have the focus.
  bool focused_ = true;
  bool needsRedraw_ = true;
  // The finger that drives the pointer; other fingers are ignored while it is down.
  bool fingerDown_ = false;
  SDL_FingerID finger_ = 0;
  // Canvas size of the last frame shown (0 before the first).
  float canvasWidth_ = 0;
  float canvasHeight_ = 0;
  const DrawList* lastList_ = nullptr;
};

}  // namespace lanehold
