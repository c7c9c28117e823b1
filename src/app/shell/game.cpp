/*
 * Builds a whole game from one setup and takes it down again. The constructor runs in dependency
 * order: clocks, haptics and reachability first, then configuration and settings, then the
 * services and controllers that use them, then the interface under its root widget, and last the
 * wiring that subscribes them to one another. Two choices steer most branches: headless or
 * windowed, and with or without a data folder. Some controllers are also reached through static
 * pointers, so the destructor first ends the subscriptions, then flushes uploads, and only then
 * lets the members go.
 */
#include "app/shell/game.hpp"

#include <fmt/format.h>

#include <random>

#include "app/audio/sound_bank.hpp"
#include "app/feedback/ob_flys_ctr.hpp"
#include "online/backend/backend_client_factory.hpp"
#include "platform/headless/recording_haptics.hpp"
#include "platform/headless/recording_link_opener.hpp"
#include "platform/headless/silent_audio_device.hpp"
#include "platform/system/data_dir.hpp"
#include "platform/system/device_id.hpp"
#include "platform/system/no_haptics.hpp"
#include "progression/config/game_configs_loader.hpp"
#include "state/build_settings.hpp"
#include "util/log.hpp"

namespace lanehold {

namespace {

// An id for a run without a data folder: it cannot be kept, so each run is a new device.
std::string EphemeralDeviceId() {
  // Four draws, each padded to at least eight hex digits, give a fixed-width id: a draw of 0x1f
  // becomes 0000001f, and with 32-bit draws the id has 32 characters.
  std::random_device rd;
  return fmt::format("{:08x}{:08x}{:08x}{:08x}", rd(), rd(), rd(), rd());
}

// The service the front end gave, or else a recording one, which `recording` then points to.
template <class Service, class Recording>
std::unique_ptr<Service> GivenOrRecording(std::unique_ptr<Service> given, Recording*& recording) {
  // `recording` is left untouched here, so the member passed in keeps its null initial value,
  // which tells callers that a real service is in use.
  if (given) return given;
  auto made = std::make_unique<Recording>();
  // Taken before the object is returned as a plain Service. The pointer owns nothing and is valid
  // only as long as the returned service lives.
  recording = made.get();
  return made;
}

// The store's products as the settings give them.
StorePurchasesCtr::Catalogue MakeCatalogue(const PurchasesSettings& settings) {
  StorePurchasesCtr::Catalogue catalogue;
  for (const StoreProduct product : kStoreProducts) {
    const PurchaseProductSettings* given = settings.Find(StoreProductKey(product));
    PurchaseProduct& entry = catalogue[static_cast<size_t>(product)];
    // A product the settings don't list still gets an entry, with its default id and price.
    if (given != nullptr) {
      entry.id = given->id;
      entry.price = given->price;
    }
    // Set outside the check because it follows from the product itself, not from the settings.
    entry.oneTime = IsOneTimeProduct(product);
  }
  return catalogue;
}

// The store account's file: the option, the setting, else the per-user one of a window.
std::filesystem::path StoreAccountFile(const GameSetup& setup, const PurchasesSettings& settings) {
  if (!setup.storeAccountFile.empty()) return setup.storeAccountFile;
  if (!settings.accountFile.empty()) return settings.accountFile;
  // An empty path means no file, so a headless run never picks up the per-user account by
  // accident.
  if (setup.headless) return {};
  const std::filesystem::path dataDir = DefaultDataDir();
  if (dataDir.empty()) return {};
  // A sibling of the data folder, not a child: /a/lanehold gives /a/lanehold-store/account.json,
  // so wiping the saves leaves the purchases in place.
  return dataDir.parent_path() / "lanehold-store" / "account.json";
}

}  // namespace

Game::Game(const GameSetup& setup, std::unique_ptr<AudioDevice> audioDevice)
    : Game(setup, [&audioDevice] {
        // The lambda is called on the spot, while the parameter it captures by reference is still
        // alive. The services it leaves null get their headless versions in the other constructor.
        GameServices services;
        services.audioDevice = std::move(audioDevice);
        return services;
      }()) {}

Game::Game(const GameSetup& setup, GameServices services)
    : skeletons_(setup.assetsDir / "skeletons") {
  std::unique_ptr<AudioDevice> audioDevice = std::move(services.audioDevice);
  if (setup.headless) {
    auto device = std::make_unique<ManualDeviceClock>(setup.headlessStartTicks);
    // The typed pointer is kept before ownership moves to the base pointer. From here on, a
    // non-null manualDevice_ marks a headless run.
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
  // Subscribed this early so that errors the engine reports during the rest of construction are
  // logged too.
  wiring_.push_back(
      engine_.errors.Subscribe([](const std::string& message) { log::Error(message); }));
  audioDevice_ = audioDevice ? std::move(audioDevice) : std::make_unique<SilentAudioDevice>();
  ProgressionEvents::ins = &progressionEvents_;

  fscript_ = std::make_unique<FScript>(*deviceClock_, setup.seed, setup.assetsDir);
  // Offline wins over windowed: the fixed answer stays active and says unreachable. A headless run
  // that is not offline also keeps the fixed answer; only a windowed online run asks the system.
  // The choice must be made before AttachRuntime and the connection controller receive the active
  // one.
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
  const auto settingsFile = setup.settingsFile.empty()
                                ? setup.assetsDir / "config" / "settings.json"
                                : setup.settingsFile;
  // The advert account and rates come from the settings in every run.
  BuildSettings settings = LoadBuildSettings(settingsFile);
  // Must come before the advert network's options are filled, which read the rates from these
  // settings.
  if (!setup.advertFailures.empty()) settings.adverts.ApplyOverride(setup.advertFailures);
  if (!setup.dataDir.empty()) {
    dt_->SetSaveKey(settings.GetSaveKey());
    dt_->SetDataDir(setup.dataDir);
    // A link in the setup wins over the settings' one. Without a data folder the settings' link is
    // not taken, and an empty link stays empty.
    if (storeLink.empty()) storeLink = settings.storeLink;
  }

  localization_ = std::make_unique<LocalizationCtr>(LocalizationCtr::FindFonts(setup.fontOverride));
  audio_ =
      std::make_unique<AudioCtr>(*audioDevice_, SoundBank::Synthesize().Register(*audioDevice_));
  // The update holds a bare pointer to the audio controller, which goes before the engine does, so
  // the engine must not be stepped once teardown has begun.
  engine_.AddUpdate(engine_.Root(), [a = audio_.get()](float deltaTime) { a->Update(deltaTime); });

  pools_ = std::make_unique<PoolManagersCtr>(engine_);
  RegisterPickupTemplates(*pools_);
  // Loaded before the battle, which is given this layout, and before SetScreenSize, which reads
  // its camera.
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
      [] { return FScript::ins ? FScript::GetCurrentTime() : int64_t{0}; },
      JsonLinesAnalytics::Consent::Awaited);
  {
    SimulatedAdvertNetwork::Options options;
    options.mode = setup.watchedAdverts ? SimulatedAdvertNetwork::Mode::Watched
                                        : SimulatedAdvertNetwork::Mode::Instant;
    options.rates = {settings.adverts.loadFails, settings.adverts.showFails,
                     settings.adverts.noFill, settings.adverts.closedEarly};
    options.watchSeconds = static_cast<float>(settings.adverts.watchSeconds);
    options.seed = setup.seed;
    auto network = std::make_unique<SimulatedAdvertNetwork>(engine_, options);
    // Kept because adverts_ only knows the base type, while the advert screen needs the simulated
    // network itself.
    simulatedAdverts_ = network.get();
    adverts_ = std::move(network);
  }
  plugins_ = std::make_unique<PluginManagersCtr>(engine_, *analytics_, *adverts_,
                                                 settings.GetAdvertSettings());

  // The backend.
  if (!setup.backendUrl.empty() || !setup.dataDir.empty()) {
    // An address wins over the embedded backend. With both an address and a data folder, the
    // remote client is used with the id stored in that folder; with an address alone the id lasts
    // for this run; with neither, backend_ and playfab_ stay null.
    backend_ = setup.backendUrl.empty() ? MakeEmbeddedBackendClient(setup.dataDir, setup.assetsDir)
                                        : MakeHttpBackendClient(setup.backendUrl);
    const std::string deviceId =
        setup.dataDir.empty() ? EphemeralDeviceId() : LoadOrCreateDeviceId(setup.dataDir);
    playfab_ = std::make_unique<PlayfabCtr>(engine_, *backend_, deviceId, setup.backendOptions);
  }

  // Purchases through the simulated store.
  {
    SimulatedPurchaseService::Options options;
    options.accountFile = StoreAccountFile(setup, settings.purchases);
    const auto answer = SimulatedPurchaseService::ParseAutoAnswer(
        setup.purchaseAnswer.empty() ? std::string_view("ask") : setup.purchaseAnswer);
    // An unknown word stops construction with an error instead of falling back to asking.
    if (!answer) {
      throw BuildSettingsError("purchase answer \"" + setup.purchaseAnswer +
                               "\" must be ask, confirm, cancel or fail");
    }
    options.autoAnswer = *answer;
    options.failRate = settings.purchases.failRate;
    options.seed = setup.seed;
    catalogue_ = MakeCatalogue(settings.purchases);
    simulatedPurchases_ = std::make_unique<SimulatedPurchaseService>(
        engine_, options, [](const std::string& message) { log::Error(message); });
    storePurchases_ = std::make_unique<StorePurchasesCtr>(*simulatedPurchases_, catalogue_);
  }

  // Review prompt and deep links.
  linkOpener_ = GivenOrRecording(std::move(services.linkOpener), recordingLinks_);
  appReview_ = std::make_unique<AppReviewCtr>(engine_);
  review_ = std::make_unique<PReviewCtr>(*linkOpener_, storeLink);
  deepLinks_ = std::make_unique<ProcessDeepLinkMngr>(setup.link);
  deepLinks_->AutoGoTabTarget();

  // Settings services (the clipboard and the app's own quit) and local notifications.
  clipboard_ = GivenOrRecording(std::move(services.clipboard), recordingClipboard_);
  appQuit_ = GivenOrRecording(std::move(services.appQuit), recordingAppQuit_);
  notifications_ = GivenOrRecording(std::move(services.notifications), recordingNotifications_);
  notiManager_ = std::make_unique<NotiManager_Android>(engine_, *notifications_);
  notiCtr_ = std::make_unique<NotiCtr>(*notiManager_);

  uiRoot_ = std::make_unique<Widget>(engine_, "UiRoot");
  canvas_ = std::make_unique<UiCanvas>(*uiRoot_);
  // Needs both layout_ and uiRoot_. It comes before the controllers and effects that are handed
  // camera_.
  SetScreenSize(setup.screenWidth, setup.screenHeight);
  gctr_ = std::make_unique<GCtr>(engine_, camera_);
  if (setup.boot) {
    lctr_ = std::make_unique<LCtr>(engine_, setup.screenWidth, setup.screenHeight);
  } else {
    // LCtr's constructor sets this flag itself, so a run without a boot must do it here. At 540 ×
    // 960 the limit is about 1014 pixels, so the flag is 1; at 540 × 1170 it is 0.
    LCtr::CM = LCtr::AspectFlag(setup.screenWidth, setup.screenHeight);
  }

  popups_ =
      std::make_unique<CommonPopups>(engine_, *uiRoot_, *clipboard_, *appQuit_, canvas_.get());
  notices_ = std::make_unique<QuickNotiOnScreen>(engine_, *uiRoot_);
  textFx_ = std::make_unique<TextFX>(engine_, *uiRoot_, camera_);
  fxText_ = std::make_unique<FxTextCtr>(engine_, *uiRoot_, camera_);
  processingOverlay_ = std::make_unique<ProcessingOverlay>(engine_, *uiRoot_);
  if (setup.watchedAdverts) {
    advertScreen_ = std::make_unique<AdvertScreen>(engine_, *uiRoot_, *simulatedAdverts_);
  }
  // Army popups.
  troopsInfo_ = std::make_unique<PTroopsInfoCtr>();
  troopsInfoPopup_ = std::make_unique<PTroopsInfoPopup>(engine_, *uiRoot_, *troopsInfo_);
  showSummon_ = std::make_unique<PShowSummonCtr>(engine_, *uiRoot_);

  // Consent: the answer is kept in a file of its own in the data folder; the popup asks in a
  // window, a set answer headless. A stored answer rules the analytics from the start.
  if (setup.consentAnswer) {
    headlessConsent_ = std::make_unique<HeadlessConsentDialog>(*setup.consentAnswer);
  }
  // The cast gives both branches one type. popups_ must already exist, since its consent popup is
  // the fallback.
  ConsentDialog& consentDialog =
      headlessConsent_ ? static_cast<ConsentDialog&>(*headlessConsent_) : popups_->consent();
  consent_ = std::make_unique<LocalConsentService>(
      setup.dataDir.empty() ? std::filesystem::path()
                            : setup.dataDir / LocalConsentService::kFileName,
      consentDialog, [](const std::string& message) { log::Warning(message); });
  gdpr_ = std::make_unique<GdprCtr>(*consent_);
  att_ = std::make_unique<AttCtr>();
  // A stored answer comes first. The setup's answer counts directly only when there is no boot to
  // ask the question; otherwise analytics stay in the Awaited state they were created with.
  if (consent_->GetConsentStatus() == ConsentStatus::Obtained) {
    analytics_->SetConsent(consent_->Accepted());
  } else if (!lctr_ && setup.consentAnswer) {
    analytics_->SetConsent(*setup.consentAnswer);
  }

  if (manualDevice_) {
    // The downcast is valid because the headless branch that set manualDevice_ also created the
    // manual monotonic clock.
    driver_ = std::make_unique<HeadlessDriver>(
        engine_, static_cast<ManualMonotonicClock&>(*monotonic_), manualDevice_);
  }

  // The wiring comes after all the controllers are built, so it can subscribe any of them to any
  // other. The boot is wired only when its controller exists.
  WireBattle();
  WireRules();
  WireOnline();
  WireAdverts();
  WireNotifications();
  WireArmy();
  WirePurchases();
  if (lctr_) WireBoot();
  WireSettings();
}

void Game::SetScreenSize(int width, int height) {
  // Assigned in place, so holders of a reference to camera_ see the new size after a resize.
  camera_ = ViewCamera::ForScreen(width, height, layout_.camera.x, layout_.camera.y,
                                  layout_.camera.height);
  uiRoot_->size = {camera_.canvasWidth, camera_.canvasHeight};
  // The root is placed by its centre: a 1080 × 1920 canvas puts it at (540, 960).
  uiRoot_->SetPosition({camera_.canvasWidth / 2, camera_.canvasHeight / 2});
}

Game::~Game() {
  // Cleared by hand although wiring_ is the last member: members go only after this body, and the
  // flush below must not reach listeners.
  wiring_.clear();
  // The save made on quitting is uploaded before the backend client goes.
  if (playfab_) playfab_->FlushUploads();
  // Cleared only if it still points here, so a game built later keeps its own registration when an
  // earlier one is destroyed.
  if (ProgressionEvents::ins == &progressionEvents_) ProgressionEvents::ins = nullptr;
}

}  // namespace lanehold
