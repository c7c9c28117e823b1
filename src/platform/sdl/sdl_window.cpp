#include "platform/sdl/sdl_window.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/view_camera.hpp"
#include "platform/environment.hpp"
#include "platform/sdl/render/gpu_draw_renderer.hpp"
#include "platform/sdl/render/software_draw_renderer.hpp"

namespace lanehold {

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

InputKey KeyOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_SPACE:
      return InputKey::Space;
    case SDLK_1:
    case SDLK_KP_1:
      return InputKey::Digit1;
    case SDLK_2:
    case SDLK_KP_2:
      return InputKey::Digit2;
    case SDLK_3:
    case SDLK_KP_3:
      return InputKey::Digit3;
    case SDLK_4:
    case SDLK_KP_4:
      return InputKey::Digit4;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:  // a phone's back button
      return InputKey::Escape;
    case SDLK_F12:
      return InputKey::F12;
    case SDLK_BACKSPACE:
      return InputKey::Backspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return InputKey::Enter;
    default:
      return InputKey::None;
  }
}

}  // namespace

SdlWindow::SdlWindow(int width, int height, const std::filesystem::path& regularFont,
                     const std::filesystem::path& boldFont) {
  if (SDL_InitSubSystem(kSubsystems) != 0) {
    throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
  }
  if (width <= 0) width = kDefaultWidth;
  if (height <= 0) height = kDefaultHeight;
  window_ = SDL_CreateWindow("Lanehold", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(width, kMinWidth), std::max(height, kMinHeight),
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) {
    const std::string error = SDL_GetError();
    SDL_QuitSubSystem(kSubsystems);
    throw std::runtime_error("cannot open the window: " + error);
  }
  SDL_SetWindowMinimumSize(window_, kMinWidth, kMinHeight);

  const bool forceSoftware = ProcessEnv("LANEHOLD_SOFTWARE_RENDER") == "1";
  if (!forceSoftware) {
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  }
  const bool software = renderer_ == nullptr;
  // The window's surface straight on the window system's shared memory: left to itself, SDL
  // shows a window surface through an OpenGL texture, which loads the whole GL driver (some
  // 60 MB) and spends a core's share on uploading each frame.
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (software && SDL_GetWindowSurface(window_) == nullptr) {
    const std::string error = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(kSubsystems);
    throw std::runtime_error("cannot draw into the window: " + error);
  }
  try {
    if (software) {
      auto drawer = std::make_unique<SoftwareDrawRenderer>(regularFont, boldFont);
      software_ = drawer.get();
      draw_ = std::move(drawer);
    } else {
      draw_ = std::make_unique<GpuDrawRenderer>(renderer_, regularFont, boldFont);
    }
  } catch (...) {
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(kSubsystems);
    throw;
  }
  // Typed text only while a text field asks for it.
  SDL_StopTextInput();
  // The screen stays awake while the game plays (SDL's own default, unless the environment
  // allows the screensaver); the setting found is put back on close.
  screenSaverWasEnabled_ = SDL_IsScreenSaverEnabled() == SDL_TRUE;
  SDL_DisableScreenSaver();
  // A vsynced renderer's Present waits for the display; the caller paces anything else.
  SDL_RendererInfo info{};
  vsync_ = renderer_ != nullptr && SDL_GetRendererInfo(renderer_, &info) == 0 &&
           (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  // Touches arrive as finger events, each finger on its own (the first one down drives the
  // pointer); the mouse events SDL makes from them are dropped in Pump, and the mouse makes no
  // touches of its own.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

SdlWindow::~SdlWindow() {
  // Textures and fonts, then the renderer they belong to, then the window, then SDL.
  draw_.reset();
  if (frame_ != nullptr) SDL_FreeSurface(frame_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  if (screenSaverWasEnabled_) SDL_EnableScreenSaver();
  SDL_QuitSubSystem(kSubsystems);
}

int SdlWindow::RefreshRate() const {
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) {
    return mode.refresh_rate;
  }
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    return mode.refresh_rate;
  }
  return kFramesPerSecond;
}

SdlWindow::Showing SdlWindow::showing() const {
  if (minimised_ || hidden_) return Showing::Hidden;
  return focused_ ? Showing::Focused : Showing::Unfocused;
}

void SdlWindow::WaitForEvent(double seconds) {
  const int ms = static_cast<int>(seconds * 1000.0);
  if (ms <= 0) return;
  SDL_WaitEventTimeout(nullptr, ms);
}

SdlWindow::WindowSize SdlWindow::Size() const {
  WindowSize s{0, 0};
  SDL_GetWindowSize(window_, &s.width, &s.height);
  return s;
}

SdlWindow::WindowSize SdlWindow::DrawableSize() const {
  WindowSize s{0, 0};
  if (renderer_ == nullptr) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return Size();
    return {surface->w, surface->h};
  }
  if (SDL_GetRendererOutputSize(renderer_, &s.width, &s.height) != 0) return Size();
  return s;
}

Letterbox SdlWindow::CurrentLetterbox() const {
  const WindowSize window = Size();
  float cw = canvasWidth_;
  float ch = canvasHeight_;
  if (cw <= 0 || ch <= 0) {
    const ViewCamera camera = ViewCamera::ForScreen(window.width, window.height, 0, 0, 1);
    cw = camera.canvasWidth;
    ch = camera.canvasHeight;
  }
  // Mouse and finger positions are in window coordinates, whatever the drawable's density.
  return Letterbox::Fit(cw, ch, window.width, window.height);
}

Vector2 SdlWindow::WindowPoint(Vector2 canvasPoint) const {
  return CurrentLetterbox().CanvasToWindow(canvasPoint.x, canvasPoint.y);
}

void SdlWindow::PushPointer(InputQueue& input, InputEvent::Type type, float windowX,
                            float windowY) const {
  const Vector2 p = CurrentLetterbox().WindowToCanvas(windowX, windowY);
  input.Push(InputEvent::Pointer(type, p.x, p.y));
}

bool SdlWindow::Pump(InputQueue& input, AppEventSource& appEvents) {
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_QUIT:
        if (!quit_) input.Push(InputEvent{.type = InputEvent::Type::Quit});
        quit_ = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Touches arrive as finger events; their synthesised mouse copies are dropped.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        PushPointer(input,
                    e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown
                                                  : InputEvent::Type::PointerUp,
                    static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        PushPointer(input, InputEvent::Type::PointerMove, static_cast<float>(e.motion.x),
                    static_cast<float>(e.motion.y));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        InputEvent::Type type = InputEvent::Type::PointerMove;
        if (e.type == SDL_FINGERDOWN) {
          if (fingerDown_) break;
          fingerDown_ = true;
          finger_ = e.tfinger.fingerId;
          type = InputEvent::Type::PointerDown;
        } else {
          if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
          if (e.type == SDL_FINGERUP) {
            fingerDown_ = false;
            type = InputEvent::Type::PointerUp;
          }
        }
        const WindowSize window = Size();
        PushPointer(input, type, e.tfinger.x * static_cast<float>(window.width),
                    e.tfinger.y * static_cast<float>(window.height));
        break;
      }
      case SDL_KEYDOWN: {
        const InputKey key = KeyOf(e.key.keysym.sym);
        // Held keys repeat only for deleting text.
        if (key == InputKey::None || (e.key.repeat != 0 && key != InputKey::Backspace)) break;
        input.Push(InputEvent::Key(key));
        break;
      }
      case SDL_TEXTINPUT:
        input.Push(InputEvent::Typed(e.text.text));
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            appEvents.DeliverFocus(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            appEvents.DeliverFocus(false);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            if (!minimised_) appEvents.DeliverPause(true);
            minimised_ = true;
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            if (minimised_) appEvents.DeliverPause(false);
            minimised_ = false;
            needsRedraw_ = true;
            break;
          case SDL_WINDOWEVENT_HIDDEN:
            hidden_ = true;
            break;
          case SDL_WINDOWEVENT_SHOWN:
            hidden_ = false;
            needsRedraw_ = true;
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            needsRedraw_ = true;
            break;
          default:
            break;
        }
        break;
      // A phone sends these on every trip to the background and back.
      case SDL_APP_DIDENTERBACKGROUND:
        if (!minimised_) appEvents.DeliverPause(true);
        minimised_ = true;
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        if (minimised_) appEvents.DeliverPause(false);
        minimised_ = false;
        break;
      default:
        break;
    }
  }
  return !quit_;
}

void SdlWindow::RequestClose() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

SDL_Surface* SdlWindow::DrawSoftwareFrame(const DrawList& list) {
  SDL_Surface* screen = SDL_GetWindowSurface(window_);
  if (screen == nullptr || screen->w <= 0 || screen->h <= 0) return nullptr;
  // A window surface of 32-bit pixels in ARGB order (the alpha byte unused or not) is drawn
  // into directly, through a surface over its pixels: no frame of our own, no copy, and its
  // pixels still show the last frame, so the kept bands hold. Any other is drawn into a
  // frame of our own and copied.
  const Uint32 format = screen->format->format;
  drawsOnScreen_ = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
  const bool current =
      frame_ != nullptr && frame_->w == screen->w && frame_->h == screen->h &&
      (!drawsOnScreen_ || (frame_->pixels == screen->pixels && frame_->pitch == screen->pitch));
  if (!current) {
    if (frame_ != nullptr) SDL_FreeSurface(frame_);
    frame_ =
        drawsOnScreen_
            ? SDL_CreateRGBSurfaceWithFormatFrom(screen->pixels, screen->w, screen->h, 32,
                                                 screen->pitch, SDL_PIXELFORMAT_ARGB8888)
            : SDL_CreateRGBSurfaceWithFormat(0, screen->w, screen->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (frame_ == nullptr) return nullptr;
  }
  software_->Draw(list, frame_);
  return frame_;
}

void SdlWindow::Present(const DrawList& list) {
  canvasWidth_ = list.Width();
  canvasHeight_ = list.Height();
  lastList_ = &list;
  const bool whole = needsRedraw_;
  needsRedraw_ = false;
  if (renderer_ == nullptr) {
    SDL_Surface* frame = DrawSoftwareFrame(list);
    if (frame == nullptr) return;
    if (!drawsOnScreen_) {
      SDL_Surface* screen = SDL_GetWindowSurface(window_);
      if (screen == nullptr) return;
      SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(frame, nullptr, screen, nullptr);
    }
    // Only the rows that changed go to the display, unless it lost the window's picture.
    const std::vector<SDL_Rect>& rows = software_->ChangedRows();
    if (whole || !drawsOnScreen_) {
      SDL_UpdateWindowSurface(window_);
    } else if (!rows.empty()) {
      SDL_UpdateWindowSurfaceRects(window_, rows.data(), static_cast<int>(rows.size()));
    }
    return;
  }
  draw_->Draw(list);
  SDL_RenderPresent(renderer_);
}

void SdlWindow::SaveScreenshot(const std::filesystem::path& path) {
  if (lastList_ == nullptr) {
    throw std::runtime_error("cannot write '" + path.string() + "': no frame was shown yet");
  }
  if (renderer_ == nullptr) {
    SDL_Surface* frame = DrawSoftwareFrame(*lastList_);
    if (frame == nullptr || IMG_SavePNG(frame, path.c_str()) != 0) {
      throw std::runtime_error("cannot write PNG '" + path.string() + "': " + SDL_GetError());
    }
    return;
  }
  // The back buffer's content is undefined once presented: draw the frame again and read it
  // before anything else is shown.
  draw_->Draw(*lastList_);
  const WindowSize drawable = DrawableSize();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, drawable.width, drawable.height, 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) {
    throw std::runtime_error("cannot write '" + path.string() + "': " + SDL_GetError());
  }
  std::string error;
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels,
                           surface->pitch) != 0 ||
      IMG_SavePNG(surface, path.c_str()) != 0) {
    error = SDL_GetError();
  }
  SDL_FreeSurface(surface);
  if (!error.empty()) {
    throw std::runtime_error("cannot write PNG '" + path.string() + "': " + error);
  }
}

void SdlWindow::SetTextInput(bool enabled) {
  if (enabled) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

}  // namespace lanehold
