#include "frontend/window_run.hpp"

#include <fmt/format.h>

#include <sys/resource.h>

#include <chrono>
#include <iostream>

#include "app/shell/game.hpp"
#include "battle/main_games_ctr.hpp"
#include "engine/draw_list.hpp"
#include "frontend/frontend_fonts.hpp"
#include "platform/app_quit.hpp"
#include "platform/desktop/libnotify_notifications.hpp"
#include "platform/sdl/sdl_audio_device.hpp"
#include "platform/sdl/sdl_clipboard.hpp"
#include "platform/sdl/sdl_link_opener.hpp"
#include "platform/sdl/sdl_window.hpp"
#include "ui/shell/game_view.hpp"
#include "util/log.hpp"

namespace lanehold {

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// While the loading screen shows, engine frames run back to back for this long per shown
// frame: the boot is a few dozen polls, and pacing each to the display would keep the
// player waiting for nothing.
constexpr double kBootBurstSeconds = 0.012;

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

int RunWindow(const FrontendOptions& options) {
  const FrontendFonts fonts = FindFrontendFonts(options.game.fontOverride);
  const Clock::time_point start = Clock::now();
  SdlWindow window(options.width, options.height, fonts.regular, fonts.bold);

  std::string audioError;
  std::unique_ptr<AudioDevice> audio = SdlAudioDevice::Open(&audioError);
  if (!audio) log::Warning("no sound: " + audioError);

  GameSetup setup = options.game;
  setup.headless = false;
  // The canvas keeps the aspect of the window it opened with; later resizes letterbox it.
  const auto [width, height] = window.Size();
  setup.screenWidth = width;
  setup.screenHeight = height;
  GameServices services;
  services.audioDevice = std::move(audio);
  services.linkOpener = std::make_unique<SdlLinkOpener>();
  bool closeAsked = false;
  services.clipboard = std::make_unique<SdlClipboard>();
  services.appQuit = std::make_unique<WindowAppQuit>(window, closeAsked);
  services.notifications = MakeLibnotifyNotifications("Lanehold");
  Game game(setup, std::move(services));
  GameView view(game);

  bool screenshotWanted = false;
  const Subscription screenshotKey =
      view.screenshotRequested.Subscribe([&screenshotWanted] { screenshotWanted = true; });
  const Subscription quit = view.quitRequested.Subscribe([&window, &closeAsked] {
    if (!closeAsked) window.RequestClose();
    closeAsked = true;
  });

  DrawList list;
  Clock::time_point last = Clock::now();
  // Seconds from the start to the first frame that showed the battle screen (the loading
  // screen gone) and to the first with the battle running (the game starts it 0.2 s of game
  // time later); negative until then.
  double firstBattleFrame = -1;
  double battleStarted = -1;
  int64_t frames = 0;
  while (window.Pump(game.input(), game.appEvents())) {
    const Clock::time_point now = Clock::now();
    if (options.quitAfterSeconds > 0 && !closeAsked &&
        Seconds(now - start) >= options.quitAfterSeconds) {
      // Closed as the player would close it: through the window's close event.
      window.RequestClose();
      closeAsked = true;
    }
    game.engine().Frame(Seconds(now - last));
    last = now;
    while (!game.lctr().IsDone() && Seconds(Clock::now() - now) < kBootBurstSeconds) {
      const Clock::time_point t = Clock::now();
      game.engine().Frame(Seconds(t - last));
      last = t;
    }
    view.Compose(list);
    window.Present(list);
    ++frames;
    if (firstBattleFrame < 0 && game.lctr().IsDone()) {
      firstBattleFrame = Seconds(Clock::now() - start);
      log::Info(fmt::format("first battle frame {:.3f} s after the start", firstBattleFrame));
    }
    if (battleStarted < 0 && MainGamesCtr::ins != nullptr && MainGamesCtr::ins->IsStarted()) {
      battleStarted = Seconds(Clock::now() - start);
    }
    if (screenshotWanted) {
      screenshotWanted = false;
      const auto file =
          options.game.dataDir / fmt::format("screenshot-{}.png", game.engine().FrameCount());
      log::Attempt("screenshot failed", [&] {
        window.SaveScreenshot(file);
        log::Info("screenshot saved to " + file.string());
      });
    }
  }
  game.appEvents().DeliverQuit();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::cout << fmt::format(
      "window closed after {} frames, {:.1f} s; first battle frame after {:.3f} s, battle "
      "running after {:.3f} s; peak memory {:.1f} MB\n",
      frames, Seconds(Clock::now() - start), firstBattleFrame, battleStarted,
      static_cast<double>(usage.ru_maxrss) / 1024.0);
  return 0;
}

}  // namespace lanehold
