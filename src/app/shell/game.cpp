#include "app/shell/game.hpp"

#include <fmt/format.h>

#include <random>

#include "app/audio/sound_bank.hpp"
#include "app/feedback/ob_flys_ctr.hpp"
#include "online/backend/backend_client_factory.hpp"
#include "platform/headless/recording_haptics.hpp"
#include "platform/headless/recording_link_opener.hpp"
#include "platform/headless/silent_audio_device.hpp"
#include "platform/headless/simulated_advert_network.hpp"
#include "platform/system/device_id.hpp"
#include "platform/system/no_haptics.hpp"
#include "progression/config/game_configs_loader.hpp"
#include "state/build_settings.hpp"
#include "util/log.hpp"

namespace lanehold {

namespace {

// An id for a run without a data folder: it cannot be kept, so each run is a new device.
std::string EphemeralDeviceId() {
  std::random_device rd;
  return fmt::format("{:08x}{:08x}{:08x}{:08x}", rd(), rd(), rd(), rd());
}

}  // namespace

Game::Game(const GameSetup& setup, std::unique_ptr<AudioDevice> audioDevice)
    : Game(setup, GameServices{std::move(audioDevice), nullptr, nullptr}) {}

Game::Game(const GameSetup& setup, GameServices services)
    : skeletons_(setup.assetsDir / "skeletons") {
  std::unique_ptr<AudioDevice> audioDevice = std::move(services.audioDevice);
  if (setup.headless) {
    auto device = std::make_unique<ManualDeviceClock>(setup.headlessStartTicks);
    manualDevice_ = device.get();
    deviceClock_ = std::move(device);
    monotonic_ = std::make_unique<ManualMonotonicClock>();
    auto haptics = std::make_unique<RecordingHaptics>();
    recordingHaptics_ = haptics.get();
    haptics_ = std::move(haptics);
  } else {
    deviceClock_ = std::make_unique<SystemDeviceClock>();
    monotonic_ = std::make_unique<SystemMonotonicClock>();
    haptics_ = std::make_unique<NoHaptics>();
  }
  settingsHaptics_ = std::make_unique<SettingsHaptics>(*haptics_);
  wiring_.push_back(
      engine_.errors.Subscribe([](const std::string& message) { log::Error(message); }));
  audioDevice_ = audioDevice ? std::move(audioDevice) : std::make_unique<SilentAudioDevice>();
  ProgressionEvents::ins = &progressionEvents_;

  fscript_ = std::make_unique<FScript>(*deviceClock_, setup.seed, setup.assetsDir);
  if (setup.offline) {
    reachability_.reachable = false;
  } else if (!setup.headless) {
    activeReachability_ = &systemReachability_;
  }
  fscript_->AttachRuntime(engine_, *settingsHaptics_, *activeReachability_);

  dt_ = std::make_unique<DTCtr>();
  dt_->SetDeviceClock(deviceClock_.get());
  const auto shipped = LoadGameConfigsFile(setup.assetsDir / "config" / "GameConfigs.json");
  dt_->SetDefaultConfig(shipped);
  DTCtr::SetGC(std::make_unique<ConfigDatas::GameConfigs>(shipped));
  std::string storeLink = setup.storeLink;
  if (!setup.dataDir.empty()) {
    const auto settingsFile = setup.settingsFile.empty()
                                  ? setup.assetsDir / "config" / "settings.json"
                                  : setup.settingsFile;
    const BuildSettings settings = LoadBuildSettings(settingsFile);
    dt_->SetSaveKey(settings.GetSaveKey());
    dt_->SetDataDir(setup.dataDir);
    if (storeLink.empty()) storeLink = settings.storeLink;
  }

  localization_ = std::make_unique<LocalizationCtr>(LocalizationCtr::FindFonts(setup.fontOverride));
  audio_ =
      std::make_unique<AudioCtr>(*audioDevice_, SoundBank::Synthesize().Register(*audioDevice_));
  engine_.AddUpdate(engine_.Root(), [a = audio_.get()](float deltaTime) { a->Update(deltaTime); });

  pools_ = std::make_unique<PoolManagersCtr>(engine_);
  RegisterPickupTemplates(*pools_);
  layout_ = LoadBattlefieldLayout(setup.assetsDir / "layout" / "battlefield.json");
  battle_ = std::make_unique<MainGamesCtr>(engine_, skeletons_, layout_, progressionEvents_);

  mctr_ = std::make_unique<MCtr>(engine_);
  mctr_->ConnectAppEvents(appEvents_);

  // The connectivity gate: only a remote backend needs the network.
  connection_ =
      std::make_unique<PCheckConnectionCtr>(*activeReachability_, !setup.backendUrl.empty());

  // Analytics and adverts.
  analytics_ = std::make_unique<JsonLinesAnalytics>(
      setup.dataDir.empty() ? std::filesystem::path() : setup.dataDir / "analytics.jsonl",
      [] { return FScript::ins ? FScript::GetCurrentTime() : int64_t{0}; });
  adverts_ = std::make_unique<SimulatedAdvertNetwork>();
  plugins_ = std::make_unique<PluginManagersCtr>(*analytics_, *adverts_);

  // The backend.
  if (!setup.backendUrl.empty() || !setup.dataDir.empty()) {
    backend_ = setup.backendUrl.empty() ? MakeEmbeddedBackendClient(setup.dataDir, setup.assetsDir)
                                        : MakeHttpBackendClient(setup.backendUrl);
    const std::string deviceId =
        setup.dataDir.empty() ? EphemeralDeviceId() : LoadOrCreateDeviceId(setup.dataDir);
    playfab_ = std::make_unique<PlayfabCtr>(engine_, *backend_, deviceId, setup.backendOptions);
  }

  // Review prompt and deep links.
  if (services.linkOpener) {
    linkOpener_ = std::move(services.linkOpener);
  } else {
    auto links = std::make_unique<RecordingLinkOpener>();
    recordingLinks_ = links.get();
    linkOpener_ = std::move(links);
  }
  appReview_ = std::make_unique<AppReviewCtr>(engine_);
  review_ = std::make_unique<PReviewCtr>(*linkOpener_, storeLink);
  deepLinks_ = std::make_unique<ProcessDeepLinkMngr>(setup.link);
  deepLinks_->AutoGoTabTarget();

  // Local notifications.
  if (services.notifications) {
    notifications_ = std::move(services.notifications);
  } else {
    auto recording = std::make_unique<RecordingNotifications>();
    recordingNotifications_ = recording.get();
    notifications_ = std::move(recording);
  }
  notiManager_ = std::make_unique<NotiManager_Android>(engine_, *notifications_);
  notiCtr_ = std::make_unique<NotiCtr>(*notiManager_);

  uiRoot_ = std::make_unique<Widget>(engine_, "UiRoot");
  canvas_ = std::make_unique<UiCanvas>(*uiRoot_);
  SetScreenSize(setup.screenWidth, setup.screenHeight);
  gctr_ = std::make_unique<GCtr>(engine_, camera_);
  if (setup.boot) {
    lctr_ = std::make_unique<LCtr>(engine_, setup.screenWidth, setup.screenHeight);
  } else {
    LCtr::CM = LCtr::AspectFlag(setup.screenWidth, setup.screenHeight);
  }

  popups_ = std::make_unique<CommonPopups>(engine_, *uiRoot_, canvas_.get());
  notices_ = std::make_unique<QuickNotiOnScreen>(engine_, *uiRoot_);
  textFx_ = std::make_unique<TextFX>(engine_, *uiRoot_, camera_);
  fxText_ = std::make_unique<FxTextCtr>(engine_, *uiRoot_, camera_);

  if (manualDevice_) {
    driver_ = std::make_unique<HeadlessDriver>(
        engine_, static_cast<ManualMonotonicClock&>(*monotonic_), manualDevice_);
  }

  WireBattle();
  WireRules();
  WireOnline();
  WireNotifications();
  if (lctr_) WireBoot();
}

void Game::SetScreenSize(int width, int height) {
  camera_ = ViewCamera::ForScreen(width, height, layout_.camera.x, layout_.camera.y,
                                  layout_.camera.height);
  uiRoot_->size = {camera_.canvasWidth, camera_.canvasHeight};
  uiRoot_->SetPosition({camera_.canvasWidth / 2, camera_.canvasHeight / 2});
}

Game::~Game() {
  wiring_.clear();
  // The save made on quitting is uploaded before the backend client goes.
  if (playfab_) playfab_->FlushUploads();
  if (ProgressionEvents::ins == &progressionEvents_) ProgressionEvents::ins = nullptr;
}

}  // namespace lanehold
