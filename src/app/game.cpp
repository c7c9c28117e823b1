/*
 * Assembles a complete game from a GameSetup and takes it apart again. The constructor builds the
 * clocks and services first, then the saved state and its settings, the controllers, the backend,
 * the optional boot sequence and finally the interface. Controllers reach one another largely
 * through callbacks installed here, many of which look up a static `ins` pointer only when called.
 * WireBattle adds the callbacks between battle, troops and progression, and SetScreenSize fits
 * camera and interface root to the window. The destructor flushes uploads and withdraws the hook
 * tables that live inside this object.
 */
#include "app/game.hpp"

#include <fmt/format.h>

#include <random>

#include "app/ob_flys_ctr.hpp"
#include "app/sound_bank.hpp"
#include "battle/army_troops_ctr.hpp"
#include "battle/tower_mangers.hpp"
#include "online/backend_client_factory.hpp"
#include "platform/device_id.hpp"
#include "platform/headless/silent_audio_device.hpp"
#include "platform/headless/simulated_advert_network.hpp"
#include "state/build_settings.hpp"
#include "state/game_configs_loader.hpp"
#include "util/log.hpp"

namespace lanehold {

namespace {

// An id for a run without a data folder: it cannot be kept, so each run is a new device.
std::string EphemeralDeviceId() {
  // Four draws, each padded to eight hex digits, give an id of 32 characters whatever the values.
  std::random_device rd;
  return fmt::format("{:08x}{:08x}{:08x}{:08x}", rd(), rd(), rd(), rd());
}

// The loading screen's line about the backend, in the player's language.
std::string BackendStatusText(const PlayfabCtr::BackendStatus& status) {
  if (status.textId.empty()) return {};
  const std::string text = LocalizationCtr::GetText(status.textId);
  // A text id without a translation is shown as it stands, so the status line is not left blank.
  if (text.empty()) return status.textId;
  try {
    // The translation is the format string, so it decides where the argument goes: "Retry {}" with
    // 3 gives "Retry 3". A text without a placeholder comes out unchanged, and one with a
    // malformed placeholder is shown raw by the handler below.
    return fmt::format(fmt::runtime(text), status.arg);
  } catch (const fmt::format_error&) {
    return text;
  }
}

}  // namespace

Game::Game(const GameSetup& setup, std::unique_ptr<AudioDevice> audioDevice)
    : Game(setup, GameServices{std::move(audioDevice), nullptr}) {}

Game::Game(const GameSetup& setup, GameServices services)
    : skeletons_(setup.assetsDir / "skeletons") {
  std::unique_ptr<AudioDevice> audioDevice = std::move(services.audioDevice);
  // The raw pointers to the manual clock and the recorder are taken before ownership moves to the
  // base-class members. They own nothing and stay null outside headless runs.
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
  engine_.onError = [](const std::string& message) { log::Error(message); };
  audioDevice_ = audioDevice ? std::move(audioDevice) : std::make_unique<SilentAudioDevice>();

  fscript_ = std::make_unique<FScript>(*deviceClock_, setup.seed, setup.assetsDir);
  // The choice has to be made before AttachRuntime and the connectivity gate, because both
  // dereference activeReachability_ during construction and would not notice the pointer changing
  // later. Offline takes precedence over the system check, even with a window.
  if (setup.offline) {
    reachability_.reachable = false;
  } else if (!setup.headless) {
    activeReachability_ = &systemReachability_;
  }
  fscript_->AttachRuntime(engine_, *haptics_, *activeReachability_);

  dt_ = std::make_unique<DTCtr>();
  dt_->SetDeviceClock(deviceClock_.get());
  // The shipped file is read once and serves twice: as the default to fall back on and as the
  // first active configuration.
  const auto shipped = LoadGameConfigsFile(setup.assetsDir / "config" / "GameConfigs.json");
  dt_->SetDefaultConfig(shipped);
  DTCtr::SetGC(std::make_unique<ConfigDatas::GameConfigs>(shipped));
  std::string storeLink = setup.storeLink;
  // The settings file is read only when there is a data folder, so a run without one needs no save
  // key.
  if (!setup.dataDir.empty()) {
    const auto settingsFile = setup.settingsFile.empty()
                                  ? setup.assetsDir / "config" / "settings.json"
                                  : setup.settingsFile;
    const BuildSettings settings = LoadBuildSettings(settingsFile);
    dt_->SetSaveKey(settings.GetSaveKey());
    dt_->SetDataDir(setup.dataDir);
    // A link given in the setup wins over the one in the settings file.
    if (storeLink.empty()) storeLink = settings.storeLink;
  }
  fscript_->isVibrateOn = [] { return DTCtr::GS().IsOnVibrate; };

  localization_ = std::make_unique<LocalizationCtr>(LocalizationCtr::FindFonts(setup.fontOverride));
  dt_->hooks.languageCount = [l = localization_.get()] { return l->numberOfLanguages; };
  dt_->hooks.applyLanguage = [l = localization_.get()] { l->AddOrChangeLibrary(); };

  audio_ =
      std::make_unique<AudioCtr>(*audioDevice_, SoundBank::Synthesize().Register(*audioDevice_));
  dt_->hooks.setMute = [](bool isMute) { AudioCtr::SetMute(isMute); };
  engine_.AddUpdate(engine_.Root(), [a = audio_.get()](float deltaTime) { a->Update(deltaTime); });

  pools_ = std::make_unique<PoolManagersCtr>(engine_);
  RegisterPickupTemplates(*pools_);
  layout_ = LoadBattlefieldLayout(setup.assetsDir / "layout" / "battlefield.json");
  // The battle is given the layout as well as the engine, so the layout file must be loaded first.
  // SetScreenSize reads the same layout for the camera.
  battle_ = std::make_unique<MainGamesCtr>(engine_, skeletons_, layout_);

  mctr_ = std::make_unique<MCtr>(engine_);
  // Without a data folder the game keeps its state in memory only.
  if (!setup.dataDir.empty()) {
    mctr_->saveAllGameData = [](bool isSaveTimeQuit) { DTCtr::SaveAllGameData(isSaveTimeQuit); };
  }
  mctr_->ConnectAppEvents(appEvents_);

  // The connectivity gate: only a remote backend needs the network.
  connection_ =
      std::make_unique<PCheckConnectionCtr>(*activeReachability_, !setup.backendUrl.empty());
  // The result tells whether this call paused the game. Resuming returns false, and so does a
  // pause request while the game is already inactive, which leaves the existing state untouched.
  connection_->pauseGame = [](bool isPause) {
    if (!isPause) {
      MCtr::SetGamePause(false);
      return false;
    }
    if (!MCtr::CheckGameIsActive()) return false;
    MCtr::SetGamePause(true);
    return true;
  };
  connection_->setMute = [](bool isMute) { AudioCtr::SetMute(isMute); };
  mctr_->checkConnectionPopup = [] { return PCheckConnectionCtr::Show(); };
  dt_->hooks.connectionBlocked = [] { return PCheckConnectionCtr::Show(); };

  // Analytics and adverts.
  analytics_ = std::make_unique<JsonLinesAnalytics>(
      setup.dataDir.empty() ? std::filesystem::path() : setup.dataDir / "analytics.jsonl",
      [] { return FScript::ins ? FScript::GetCurrentTime() : int64_t{0}; });
  adverts_ = std::make_unique<SimulatedAdvertNetwork>();
  plugins_ = std::make_unique<PluginManagersCtr>(*analytics_, *adverts_);
  plugins_->gameRuntimeTicks = [] { return MCtr::GetGameRuntime(); };
  mctr_->reportPlayTime = [] { PluginManagersCtr::SetTrackingPlayTime(); };
  mctr_->isPlayVideo = [p = plugins_.get()] { return p->isPlayVideo; };
  mctr_->clearCheckVideo = [p = plugins_.get()] { p->checkVideo = false; };

  // The backend.
  if (!setup.backendUrl.empty() || !setup.dataDir.empty()) {
    // A backend URL selects the HTTP client, even when a data folder is set. A data folder alone
    // selects the embedded client. With neither, playfab_ stays null, and the boot steps and hooks
    // that depend on it are not installed.
    backend_ = setup.backendUrl.empty() ? MakeEmbeddedBackendClient(setup.dataDir, setup.assetsDir)
                                        : MakeHttpBackendClient(setup.backendUrl);
    const std::string deviceId =
        setup.dataDir.empty() ? EphemeralDeviceId() : LoadOrCreateDeviceId(setup.dataDir);
    playfab_ = std::make_unique<PlayfabCtr>(engine_, *backend_, deviceId, setup.backendOptions);
    // The loading controller is created further down, and only when booting, so it is looked up at
    // call time and may be absent.
    playfab_->setTxPlayerId = [](const std::string&) {
      if (LCtr::ins) LCtr::ins->SetTxPlayerId();
    };
    playfab_->checkConnectionPopup = [] { return PCheckConnectionCtr::Show(); };
    dt_->hooks.uploadGameData = [] { PlayfabCtr::SaveCloudData(); };
    dt_->hooks.sendLeaderboardProfile = [] { PlayfabCtr::SaveProfileLeadboard(); };
    mctr_->checkLocalTimeOffset = [](std::function<void(bool ok)> done) {
      PlayfabCtr::CheckLocalTimeOffset(std::move(done));
    };
  }

  // Review prompt and deep links.
  if (services.linkOpener) {
    linkOpener_ = std::move(services.linkOpener);
  } else {
    // Without an opener from the caller, links go to a recorder, which recordingLinks_ keeps
    // reachable after ownership has moved.
    auto links = std::make_unique<RecordingLinkOpener>();
    recordingLinks_ = links.get();
    linkOpener_ = std::move(links);
  }
  appReview_ = std::make_unique<AppReviewCtr>(engine_);
  review_ = std::make_unique<PReviewCtr>(*linkOpener_, storeLink);
  deepLinks_ = std::make_unique<ProcessDeepLinkMngr>(setup.link);
  deepLinks_->AutoGoTabTarget();

  gctr_ = std::make_unique<GCtr>(engine_);
  // GCtr::StartGame runs iniBattle at once, while playBattle waits for DelayLoad, 0.2 s of game
  // time later.
  gctr_->iniBattle = [] { MainGamesCtr::Ini(); };
  gctr_->playBattle = [] { MainGamesCtr::PlayBattle(); };
  WireBattle();

  // How the progression rules reach the controllers.
  progressionHooks_.checkUnlockFunctions = [](bool forceUlock) {
    if (GCtr::ins) GCtr::ins->CheckUnlockFunctions(forceUlock);
  };
  progressionHooks_.setGameSpeed = [](float speed) { MCtr::SetGameSpeed(speed); };
  progressionHooks_.playSound = [](int soundId) {
    AudioCtr::Plays(static_cast<SoundId>(soundId), 1);
  };
  progressionHooks_.createGoldsOnScreen = [](double quantity) {
    GCtr::SetCreateGoldsOnScreen(true, quantity, {}, {}, true, OrderLayerType::CreateFromPopup);
  };
  progressionHooks_.trackPassStage = [](int stage) {
    PluginManagersCtr::SetTrackingPassStage(stage);
  };
  // The table is a member, so callbacks assigned after this point, such as quickNotice, are also
  // seen through the pointer.
  ProgressionHooks::ins = &progressionHooks_;
  // The lab's speed-up waits on the main loop in real time. No advert can be shown yet, so
  // the advert speed-up answers as with no advert loaded.
  labServices_.delayRealSeconds = [this](float seconds, std::function<void()> action) {
    engine_.DelayedCall(engine_.Root(), seconds, TimeKind::Real, std::move(action));
  };
  LabServices::ins = &labServices_;

  if (setup.boot) {
    lctr_ = std::make_unique<LCtr>(engine_, setup.screenWidth, setup.screenHeight);
    LCtr& l = *lctr_;
    // The last three places belong to the backend: they stay null without one and are filled below
    // when playfab_ exists. Inserting a step before them means changing the indexes 6 to 8 as
    // well.
    l.workSteps = {
        [] { return PluginManagersCtr::CheckLoadFirebase(); },
        [] { return PluginManagersCtr::CheckLoadAd(); },
        [] { return DTCtr::CheckLoadSetting(); },
        [loc = localization_.get()] { return loc->CheckLoadLocalization(); },
        [] { return DTCtr::CheckLoadConfig(); },
        [] { return DTCtr::CheckLoadData(); },
        nullptr,
        nullptr,
        nullptr,
    };
    if (playfab_) {
      l.workSteps[6] = [] { return PlayfabCtr::CheckLoadLogin(); };
      l.workSteps[7] = [] { return PlayfabCtr::CheckLoadConfig(); };
      l.workSteps[8] = [] { return PlayfabCtr::CheckLoadData(); };
      l.statusText = [p = playfab_.get()] { return BackendStatusText(p->Status()); };
    }
    // A step waits while the popup is up, not only on the poll that raised it.
    l.connectionBlocked = [] {
      return PCheckConnectionCtr::Show() || PCheckConnectionCtr::_isShow;
    };
    l.playBattleMusic = [] { AudioCtr::PlayBgrMusic(MusicId::BgrPlaybattle); };
    l.startGame = [] {
      if (GCtr::ins) GCtr::ins->StartGame();
    };
  } else {
    // Without a boot there is no LCtr to construct, but GCtr::SetLoadUi still reads CM to choose
    // between its two page layouts, so the flag is set here.
    LCtr::CM = LCtr::AspectFlag(setup.screenWidth, setup.screenHeight);
  }

  // The root comes before SetScreenSize, which writes its size and position, and before the
  // popups, notices and floating texts that hang under it.
  uiRoot_ = std::make_unique<Widget>(engine_, "UiRoot");
  canvas_ = std::make_unique<UiCanvas>(*uiRoot_);
  SetScreenSize(setup.screenWidth, setup.screenHeight);
  gctr_->camera = &camera_;
  popups_ = std::make_unique<CommonPopups>(engine_, *uiRoot_, canvas_.get());
  notices_ = std::make_unique<QuickNotiOnScreen>(engine_, *uiRoot_);
  progressionHooks_.quickNotice = [](int noticeId, int color) {
    QuickNotiOnScreen::Show(noticeId, static_cast<uint8_t>(color));
  };
  textFx_ = std::make_unique<TextFX>(engine_, *uiRoot_, camera_);
  fxText_ = std::make_unique<FxTextCtr>(engine_, *uiRoot_, camera_);

  // manualDevice_ is set only in the headless branch, which also creates the ManualMonotonicClock,
  // so this test is what makes the cast below valid.
  if (manualDevice_) {
    driver_ = std::make_unique<HeadlessDriver>(
        engine_, static_cast<ManualMonotonicClock&>(*monotonic_), manualDevice_);
  }
}

// Fills the hook tables that let troops, progression and battle code call the controllers, then
// publishes two of them through their `ins` pointers. The callbacks capture nothing and find their
// targets when called.
void Game::WireBattle() {
  using ArmyTroops = ArmyUnitHooks::ArmyTroops;
  // A slot id with no position node yields the origin.
  armyUnitHooks_.slotPosition = [](int idSlot) {
    const Node* pos = MainGamesCtr::GetStageManagers()._slotPosManager.GetSlotPosWithId(idSlot);
    return pos != nullptr ? pos->position() : Vector3{};
  };
  // Troops get units once the battle runs; the first battle start places every serving one.
  armyUnitHooks_.createArmyOb = [](ArmyTroops& troop, Vector3 pos) -> ArmyTroopsCtr* {
    if (!MainGamesCtr::ins->IsStarted()) return nullptr;
    // Pool names for troops follow the numeric troop type from 1001 on: type 0 gives 1001 and type
    // 3 gives 1004. Both enums must keep the same order.
    const auto name = static_cast<PoolObjName>(1001 + static_cast<int>(troop.Type));
    auto* unit = PoolManagersCtr::CallObjAs<ArmyTroopsCtr>(PoolType::ArmyTroops, name, pos, {1, 1});
    if (unit != nullptr) unit->SetLoad(troop);
    return unit;
  };
  armyUnitHooks_.destroyArmyOb = [](ArmyTroopsCtr* unit, const ArmyTroops* troop) {
    // After a defeat the pool has taken every unit back and may have handed this one to
    // another troop already.
    if (!unit->node().activeSelf() || unit->_armyTroopsBase != troop) return;
    // A unit whose life root is already inactive is not destroyed a second time.
    if (unit->_life._root->CheckIsActive()) unit->_life._root->SetDestroy();
  };
  armyUnitHooks_.healAllArmyTroops = [] { MainGamesCtr::GetCharManagers().SetHealAllArmyTroops(); };
  ArmyUnitHooks::ins = &armyUnitHooks_;

  progressionHooks_.reloadBattleWall = [] {
    // Before the battle has started there is no reload; the call is simply dropped.
    if (MainGamesCtr::ins->IsStarted()) MainGamesCtr::GetTowers().SetLoad();
  };
  progressionHooks_.endBattle = [](bool isForce) { MainGamesCtr::CheckSetEndBattle(isForce); };

  battleHooks_.isGameActive = [] { return MCtr::CheckGameIsActive(); };
  battleHooks_.playSound = [](SoundId sound, float volume) { AudioCtr::Plays(sound, volume); };
  // Rewards dropped in battle start at the given place, make no pickup sound and pass the
  // battlefield layer, unlike the progression rewards, which play the sound and pass the popup
  // layer.
  battleHooks_.createGoldsOnScreen = [](double quantity, Vector3 from) {
    GCtr::SetCreateGoldsOnScreen(false, quantity, from, {}, false, OrderLayerType::CreateFromChar);
  };
  battleHooks_.createGemsOnScreen = [](double quantity, Vector3 from) {
    GCtr::SetCreateGemsOnScreen(false, quantity, from, {}, false, OrderLayerType::CreateFromChar);
  };
  BattleHooks::ins = &battleHooks_;
}

// May be called again after a resize, once layout_ and uiRoot_ exist. The camera is overwritten in
// place, so the pointer held by GCtr and the reference held by TextFX see the new values. A canvas
// of 1080 by 1920 puts the root at (540, 960).
void Game::SetScreenSize(int width, int height) {
  camera_ = ViewCamera::ForScreen(width, height, layout_.camera.x, layout_.camera.y,
                                  layout_.camera.height);
  uiRoot_->size = {camera_.canvasWidth, camera_.canvasHeight};
  uiRoot_->SetPosition({camera_.canvasWidth / 2, camera_.canvasHeight / 2});
}

Game::~Game() {
  // The save made on quitting is uploaded before the backend client goes.
  if (playfab_) playfab_->FlushUploads();
  // Each pointer is cleared only if it still refers to this object's table, so a Game built later
  // keeps its own registration. This runs before the members are destroyed, so no pointer is left
  // to a dead table.
  if (ProgressionHooks::ins == &progressionHooks_) ProgressionHooks::ins = nullptr;
  if (LabServices::ins == &labServices_) LabServices::ins = nullptr;
  if (ArmyUnitHooks::ins == &armyUnitHooks_) ArmyUnitHooks::ins = nullptr;
  if (BattleHooks::ins == &battleHooks_) BattleHooks::ins = nullptr;
}

}  // namespace lanehold
