#include "frontend/window_session.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <thread>

#include "battle/main_games_ctr.hpp"
#include "frontend/drawing_digest.hpp"
#include "frontend/frontend_fonts.hpp"
#include "frontend/window_settings.hpp"
#include "platform/app_quit.hpp"
#include "platform/desktop/libnotify_notifications.hpp"
#include "platform/sdl/sdl_audio_device.hpp"
#include "platform/sdl/sdl_clipboard.hpp"
#include "platform/sdl/sdl_link_opener.hpp"
#include "util/log.hpp"

namespace lanehold {

namespace {

double Seconds(WindowSession::Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Processor seconds this thread has used.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// While the loading screen shows, engine frames run back to back for this long per shown
// frame: the boot is a few dozen polls, and pacing each to the display would keep the
// player waiting for nothing.
constexpr double kBootBurstSeconds = 0.012;

WindowSession::Clock::duration Period(double seconds) {
  return std::chrono::duration_cast<WindowSession::Clock::duration>(
      std::chrono::duration<double>(seconds));
}

// The cap asked for on the command line, else the one of the window settings file; 0: none.
int AskedFrameRateCap(const FrontendOptions& options) {
  if (options.frameRateCap > 0) return options.frameRateCap;
  try {
    return LoadWindowSettings(options.game.dataDir).frameRateCap;
  } catch (const WindowSettingsError& e) {
    log::Warning(std::string(e.what()) + "; the display's refresh rate caps the frames");
    return 0;
  }
}

SdlWindow OpenWindow(const FrontendOptions& options) {
  const FrontendFonts fonts = FindFrontendFonts(options.game.fontOverride);
  return SdlWindow(options.width, options.height, fonts.regular, fonts.bold);
}

// The game's own request to end closes the window as its close button does, so the quit
// reaches the game the same way.
class WindowAppQuit final : public AppQuit {
 public:
  WindowAppQuit(SdlWindow& window, bool& closeAsked) : window_(window), closeAsked_(closeAsked) {}
  void RequestQuit() override {
    if (!closeAsked_) window_.RequestClose();
    closeAsked_ = true;
  }

 private:
  SdlWindow& window_;
  bool& closeAsked_;
};

}  // namespace

WindowSession::WindowSession(const FrontendOptions& options)
    : start_(Clock::now()), window_(OpenWindow(options)) {
  std::string audioError;
  std::unique_ptr<AudioDevice> audio = SdlAudioDevice::Open(&audioError);
  if (!audio) log::Warning("no sound: " + audioError);

  GameSetup setup = options.game;
  setup.headless = false;
  // The canvas keeps the aspect of the window it opened with; later resizes letterbox it.
  const auto [width, height] = window_.Size();
  setup.screenWidth = width;
  setup.screenHeight = height;
  GameServices services;
  services.audioDevice = std::move(audio);
  services.linkOpener = std::make_unique<SdlLinkOpener>();
  services.clipboard = std::make_unique<SdlClipboard>();
  services.appQuit = std::make_unique<WindowAppQuit>(window_, closeAsked_);
  services.notifications = MakeLibnotifyNotifications("Lanehold");
  game_ = std::make_unique<Game>(setup, std::move(services));
  view_ = std::make_unique<GameView>(*game_);
  quit_ = view_->quitRequested.Subscribe([this] { RequestClose(); });
  const int refreshRate = window_.RefreshRate();
  const int asked = AskedFrameRateCap(options);
  frameRateCap_ = asked > 0 ? asked : refreshRate;
  pacedByDisplay_ = window_.IsVsynced() && frameRateCap_ >= refreshRate;
  log::Info(fmt::format("frames capped at {} a second (display {} Hz{})", frameRateCap_,
                        refreshRate, window_.IsVsynced() ? ", vsync" : ""));
  last_ = Clock::now();
  nextCompose_ = last_;
}

WindowSession::~WindowSession() {
  quit_.Reset();
  // The quit's save runs while the window's services are still there.
  if (!quitDelivered_) game_->appEvents().DeliverQuit();
  view_.reset();
  game_.reset();
}

void WindowSession::RequestClose() {
  if (!closeAsked_) window_.RequestClose();
  closeAsked_ = true;
}

double WindowSession::SecondsSinceStart() const {
  return Seconds(Clock::now() - start_);
}

bool WindowSession::Frame() {
  if (!window_.Pump(game_->input(), game_->appEvents())) {
    if (!quitDelivered_) game_->appEvents().DeliverQuit();
    quitDelivered_ = true;
    return false;
  }
  const double stepStart = ThreadSeconds();
  const Clock::time_point now = Clock::now();
  game_->engine().Frame(Seconds(now - last_));
  last_ = now;
  while (!game_->lctr().IsDone() && Seconds(Clock::now() - now) < kBootBurstSeconds) {
    const Clock::time_point t = Clock::now();
    game_->engine().Frame(Seconds(t - last_));
    last_ = t;
  }
  costs_.step += ThreadSeconds() - stepStart;

  const SdlWindow::Showing showing = window_.showing();
  if (showing != showing_) {
    // Back in view or in focus: the next frame is due at once.
    showing_ = showing;
    nextCompose_ = Clock::now();
  }
  const Clock::time_point step = Clock::now() + Period(kStepSeconds);
  if (showing == SdlWindow::Showing::Hidden) {
    WaitUntil(step, true);
    return true;
  }
  if (Clock::now() >= nextCompose_ || window_.NeedsRedraw()) {
    const bool focused = showing == SdlWindow::Showing::Focused;
    const Clock::duration period =
        Period(1.0 / (focused ? frameRateCap_ : kUnfocusedFramesPerSecond));
    const bool shown = ComposeAndShow();
    const Clock::time_point done = Clock::now();
    if (focused && pacedByDisplay_ && shown) {
      // Present waited for the display's refresh: the next frame is composed within half a
      // period, and its Present again waits for the refresh.
      nextCompose_ = done + period / 2;
    } else {
      // Late by more than a period (a stall, the boot's bursts): count afresh instead of
      // rushing to catch up.
      if (done > nextCompose_ + period) nextCompose_ = done;
      nextCompose_ += period;
    }
    if (firstBattleFrame_ < 0 && game_->lctr().IsDone()) {
      firstBattleFrame_ = SecondsSinceStart();
      log::Info(fmt::format("first battle frame {:.3f} s after the start", firstBattleFrame_));
    }
    if (battleStarted_ < 0 && MainGamesCtr::ins != nullptr && MainGamesCtr::ins->IsStarted()) {
      battleStarted_ = SecondsSinceStart();
    }
  }
  WaitUntil(std::min(nextCompose_, step), showing != SdlWindow::Showing::Focused);
  return true;
}

bool WindowSession::ComposeAndShow() {
  const double t0 = ThreadSeconds();
  view_->Compose(list_);
  const double t1 = ThreadSeconds();
  costs_.compose += t1 - t0;
  const bool same = digest_.SameAsShown(list_) && !window_.NeedsRedraw();
  const double t2 = ThreadSeconds();
  costs_.compare += t2 - t1;
  if (same) {
    ++unchanged_;
    return false;
  }
  window_.Present(list_);
  costs_.present += ThreadSeconds() - t2;
  digest_.Shown();
  ++frames_;
  return true;
}

void WindowSession::WaitUntil(Clock::time_point until, bool wakeOnEvent) {
  const Clock::duration left = until - Clock::now();
  if (left <= Clock::duration::zero()) return;
  if (wakeOnEvent) {
    window_.WaitForEvent(Seconds(left));
  } else {
    std::this_thread::sleep_for(left);
  }
}

}  // namespace lanehold
