#include "app/game.hpp"

#include "app/sound_bank.hpp"
#include "platform/headless/silent_audio_device.hpp"
#include "state/build_settings.hpp"
#include "state/game_configs_loader.hpp"
#include "util/log.hpp"

namespace lanehold {

Game::Game(const GameSetup& setup, std::unique_ptr<AudioDevice> audioDevice) {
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
  fscript_->AttachRuntime(engine_, *haptics_, reachability_);

  dt_ = std::make_unique<DTCtr>();
  dt_->SetDeviceClock(deviceClock_.get());
  const auto shipped = LoadGameConfigsFile(setup.assetsDir / "config" / "GameConfigs.json");
  dt_->SetDefaultConfig(shipped);
  DTCtr::SetGC(std::make_unique<ConfigDatas::GameConfigs>(shipped));
  if (!setup.dataDir.empty()) {
    const auto settingsFile = setup.settingsFile.empty()
                                  ? setup.assetsDir / "config" / "settings.json"
                                  : setup.settingsFile;
    dt_->SetSaveKey(LoadBuildSettings(settingsFile).GetSaveKey());
    dt_->SetDataDir(setup.dataDir);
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

  mctr_ = std::make_unique<MCtr>(engine_);
  // Without a data folder the game keeps its state in memory only.
  if (!setup.dataDir.empty()) {
    mctr_->saveAllGameData = [](bool isSaveTimeQuit) { DTCtr::SaveAllGameData(isSaveTimeQuit); };
  }
  mctr_->ConnectAppEvents(appEvents_);

  if (manualDevice_) {
    driver_ = std::make_unique<HeadlessDriver>(
        engine_, static_cast<ManualMonotonicClock&>(*monotonic_), manualDevice_);
  }
}

Game::~Game() = default;

}  // namespace lanehold
