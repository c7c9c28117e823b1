#include "frontend/window_session.hpp"

#include <fmt/format.h>

#include <string>

#include "battle/main_games_ctr.hpp"
#include "frontend/frontend_fonts.hpp"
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

// While the loading screen shows, engine frames run back to back for this long per shown
// frame: the boot is a few dozen polls, and pacing each to the display would keep the
// player waiting for nothing.
constexpr double kBootBurstSeconds = 0.012;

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
  last_ = Clock::now();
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
  const Clock::time_point now = Clock::now();
  game_->engine().Frame(Seconds(now - last_));
  last_ = now;
  while (!game_->lctr().IsDone() && Seconds(Clock::now() - now) < kBootBurstSeconds) {
    const Clock::time_point t = Clock::now();
    game_->engine().Frame(Seconds(t - last_));
    last_ = t;
  }
  view_->Compose(list_);
  window_.Present(list_);
  ++frames_;
  if (firstBattleFrame_ < 0 && game_->lctr().IsDone()) {
    firstBattleFrame_ = SecondsSinceStart();
    log::Info(fmt::format("first battle frame {:.3f} s after the start", firstBattleFrame_));
  }
  if (battleStarted_ < 0 && MainGamesCtr::ins != nullptr && MainGamesCtr::ins->IsStarted()) {
    battleStarted_ = SecondsSinceStart();
  }
  return true;
}

}  // namespace lanehold
