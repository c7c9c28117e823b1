#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/audio_ctr.hpp"
#include "app/localization_ctr.hpp"
#include "app/m_ctr.hpp"
#include "app/pool_managers_ctr.hpp"
#include "platform/app_events.hpp"
#include "platform/audio_device.hpp"
#include "platform/device_clock.hpp"
#include "platform/engine.hpp"
#include "platform/haptics.hpp"
#include "platform/headless/headless_driver.hpp"
#include "platform/headless/manual_device_clock.hpp"
#include "platform/headless/manual_monotonic_clock.hpp"
#include "platform/monotonic_clock.hpp"
#include "platform/reachability.hpp"
#include "state/dt_ctr.hpp"
#include "util/f_script.hpp"

namespace lanehold {

// How a Game is put together.
struct GameSetup {
  // Headless: manual clocks stepped by the HeadlessDriver, recorded haptics; otherwise the
  // machine's clocks.
  bool headless = true;
  // Start of the headless calendar, in ticks of local time (UTC offset 0).
  int64_t headlessStartTicks = 0;
  uint64_t seed = 1;
  std::filesystem::path assetsDir;
  // The folder of the save files; empty leaves storage unset (nothing is read or written).
  std::filesystem::path dataDir;
  // The settings file with the save key; empty means assets/config/settings.json.
  std::filesystem::path settingsFile;
  // A font file that replaces the system font.
  std::filesystem::path fontOverride;
};

// Owns every controller of a running game and registers their `ins` pointers; destroying it
// clears them. Each test builds its own, so nothing leaks from one run to the next. The
// members are declared in the order they must be built: the clocks and the engine first,
// the controllers after them, so that everything owning a node dies before the engine.
class Game {
 public:
  // `audioDevice` plays the sounds; null plays nothing (headless runs and machines without
  // sound). Throws lanehold::BuildSettingsError or lanehold::ConfigError when the settings
  // or the shipped configuration cannot be read.
  Game(const GameSetup& setup, std::unique_ptr<AudioDevice> audioDevice = nullptr);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  Engine& engine() { return engine_; }
  AppEventSource& appEvents() { return appEvents_; }
  // Headless runs only (null otherwise).
  HeadlessDriver* driver() { return driver_.get(); }
  ManualDeviceClock* manualDeviceClock() { return manualDevice_; }
  RecordingHaptics* recordingHaptics() { return recordingHaptics_; }
  FixedReachability& reachability() { return reachability_; }
  AudioDevice& audioDevice() { return *audioDevice_; }

  FScript& fscript() { return *fscript_; }
  DTCtr& dt() { return *dt_; }
  LocalizationCtr& localization() { return *localization_; }
  AudioCtr& audio() { return *audio_; }
  PoolManagersCtr& pools() { return *pools_; }
  MCtr& mctr() { return *mctr_; }

 private:
  std::unique_ptr<DeviceClock> deviceClock_;
  ManualDeviceClock* manualDevice_ = nullptr;
  std::unique_ptr<MonotonicClock> monotonic_;
  Engine engine_;
  std::unique_ptr<Haptics> haptics_;
  RecordingHaptics* recordingHaptics_ = nullptr;
  FixedReachability reachability_;
  AppEventSource appEvents_;
  std::unique_ptr<AudioDevice> audioDevice_;

  std::unique_ptr<FScript> fscript_;
  std::unique_ptr<DTCtr> dt_;
  std::unique_ptr<LocalizationCtr> localization_;
  std::unique_ptr<AudioCtr> audio_;
  std::unique_ptr<PoolManagersCtr> pools_;
  std::unique_ptr<MCtr> mctr_;
  std::unique_ptr<HeadlessDriver> driver_;
};

}  // namespace lanehold
