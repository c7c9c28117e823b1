/*
 * Runs the command line's save export and import around a temporary DTCtr. Both commands pass
 * their work to WithFolder, which prepares the save key and data folder, hands over a device clock
 * for the time stamp and turns the outcome into an exit code and a line.
 */
#include "app/shell/save_transfer.hpp"

#include <exception>
#include <optional>

#include "platform/system/data_dir.hpp"
#include "platform/system/system_device_clock.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/save_export.hpp"
#include "state/build_settings.hpp"
#include "version.hpp"

namespace lanehold {

namespace {

// A data controller of its own on the folder, with the build's save key: no game runs.
template <class Action>
SaveTransferResult WithFolder(const GameSetup& setup, Action&& action) {
  if (setup.dataDir.empty()) {
    return {2, "no data folder (set HOME or XDG_DATA_HOME, or pass --data-dir)"};
  }
  // A std::exception thrown from here on, by the settings or by the action, becomes exit code 1
  // with its text; code 2 is kept for a missing folder setting.
  try {
    const auto settingsFile = setup.settingsFile.empty()
                                  ? setup.assetsDir / "config" / "settings.json"
                                  : setup.settingsFile;
    // Lives until the action has returned, so the records are handled with the key and folder in
    // place.
    DTCtr dt;
    dt.SetSaveKey(LoadBuildSettings(settingsFile).GetSaveKey());
    dt.SetDataDir(setup.dataDir);
    const SystemDeviceClock clock;
    return {0, action(clock)};
  } catch (const std::exception& e) {
    return {1, e.what()};
  }
}

}  // namespace

SaveTransferResult ExportSaveCommand(const GameSetup& setup, const std::filesystem::path& file) {
  return WithFolder(setup, [&](const DeviceClock& clock) {
    WriteSaveExportFile(file, ComposeSaveExport(StoredSaveRecords(), clock.UtcNowTicks(),
                                                std::string("lanehold ") + kVersion));
    return "exported the save of " + setup.dataDir.string() + " to " + file.string();
  });
}

SaveTransferResult ImportSaveCommand(const GameSetup& setup, const std::filesystem::path& file) {
  return WithFolder(setup, [&](const DeviceClock& clock) {
    // Checked whole before the folder is touched.
    const SaveExportRecords records = ReadSaveExportFile(file);
    EnsureDataDir(setup.dataDir);
    const std::filesystem::path backup =
        ImportSaveRecords(records, SaveExportStamp(clock.UtcNowTicks()));
    // An empty backup path means there was no earlier save to copy aside.
    return "imported " + file.string() + " into " + setup.dataDir.string() +
           (backup.empty() ? " (it held no save)"
                           : "; the save before it is in " + backup.string());
  });
}

}  // namespace lanehold
