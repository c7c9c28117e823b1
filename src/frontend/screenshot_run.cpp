#include "frontend/screenshot_run.hpp"

#include <fmt/format.h>

#include <iterator>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

#include "app/popups/p_quich_packs_ctr.hpp"
#include "app/popups/popup.hpp"
#include "app/shell/game.hpp"
#include "battle/fly_stickman_ctr.hpp"
#include "battle/main_games_ctr.hpp"
#include "engine/draw_list.hpp"
#include "frontend/frontend_fonts.hpp"
#include "frontend/headless_run.hpp"
#include "frontend/widget_click.hpp"
#include "platform/device_clock.hpp"
#include "platform/sdl/render/sdl_offscreen.hpp"
#include "platform/system/data_dir.hpp"
#include "platform/system/system_device_clock.hpp"
#include "ui/shell/game_view.hpp"

namespace lanehold {

namespace {

// A folder of its own for a picture of a fresh game, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            fmt::format("lanehold-screenshot-{:08x}{:08x}", rd(), rd());
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

int TabIndex(const std::string& page) {
  static constexpr const char* kTabs[] = {"store", "army", "battle", "prestige", "lab"};
  for (int i = 0; i < static_cast<int>(std::size(kTabs)); ++i) {
    if (page == kTabs[i]) return i;
  }
  throw std::invalid_argument("unknown page \"" + page + "\"");
}

// "QuickPacks" opens the quick offer of the Starter pack, "QuickPacks1" to "QuickPacks3" the
// offer of that pack type.
std::optional<PackType> QuickPackOf(const std::string& name) {
  if (name == "QuickPacks") return PackType::StarterPack;
  for (const PackType tp :
       {PackType::UnstoppablePack, PackType::StarterPack, PackType::ExpertPack}) {
    if (name == "QuickPacks" + std::to_string(static_cast<int>(tp))) return tp;
  }
  return std::nullopt;
}

// Frames after the tab press, so that the page's change effect has settled.
constexpr int kSettleFrames = 45;
// The boot on the embedded backend takes a few dozen frames; this many means it is stuck.
constexpr int kBootFrameLimit = 60 * 60;

}  // namespace

void RenderScreenshot(const FrontendOptions& options, const std::filesystem::path& file) {
  const int tab = TabIndex(options.page);
  std::optional<ScratchDir> scratch;
  GameSetup setup = options.game;
  setup.headless = true;
  setup.headlessStartTicks = SystemDeviceClock().LocalNowTicks();
  if (setup.dataDir.empty()) {
    scratch.emplace();
    setup.dataDir = scratch->path();
  } else {
    EnsureDataDir(setup.dataDir);
  }
  setup.screenWidth = options.width;
  setup.screenHeight = options.height;

  const FrontendFonts fonts = FindFrontendFonts(setup.fontOverride);
  {
    Game game(setup);
    GameView view(game);
    int frames = 0;
    while (!game.lctr().IsDone() && frames < kBootFrameLimit) {
      StepHeadlessBootFrame(game);
      ++frames;
    }
    if (!game.lctr().IsDone()) {
      throw std::runtime_error("the game did not finish loading (" +
                               std::string(game.lctr().MessageText()) + ")");
    }
    // What the start opened on top (the change log of a new version) is closed first: the
    // picture shows the page asked for.
    // Each close animates for a while (and a popup still opening refuses to close).
    int settled = 0;
    for (int i = 0; i < 8 && POPUP::AnyOpen(); ++i) {
      game.driver()->Step(kSettleFrames);
      POPUP::CloseTop();
      settled += kSettleFrames;
    }
    if (settled > 0) {
      game.driver()->Step(kSettleFrames);
      settled += kSettleFrames;
    }
    if (options.startFlight && FlyStickmanCtr::ins != nullptr) {
      // After the battle's start, which schedules the first flight in its place.
      for (int i = 0; i < kBootFrameLimit && !MainGamesCtr::ins->IsStarted(); ++i) {
        game.driver()->Step(1);
        ++settled;
      }
      FlyStickmanCtr::ins->SetStartFly();
    }
    const int left = options.frames - frames - settled;
    if (left > 0) game.driver()->Step(left);
    if (tab != 2) {
      view.PressTab(tab);
      game.driver()->Step(kSettleFrames);
    }
    for (const std::string& name : options.clicks) {
      // The quick-pack offer has no button of its own: its name opens it.
      if (const std::optional<PackType> pack = QuickPackOf(name)) {
        PQuichPacksCtr::Show(true, *pack);
        game.driver()->Step(kSettleFrames);
        continue;
      }
      const Widget* widget = FindActiveWidget(game.uiRoot(), name);
      if (widget == nullptr) {
        throw std::runtime_error("--click: no widget named \"" + name + "\" is on screen");
      }
      QueueTap(game.input(), *widget);
      game.driver()->Step(kSettleFrames);
    }
    DrawList list;
    view.Compose(list);
    SdlOffscreen offscreen(options.width, options.height, fonts.regular, fonts.bold);
    offscreen.Render(list);
    offscreen.SavePng(file);
    game.appEvents().DeliverQuit();
  }
}

}  // namespace lanehold
