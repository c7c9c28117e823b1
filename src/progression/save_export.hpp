#pragma once

// A portable copy of the player's progress: the configuration, the game data and the
// settings in one file that another device (with another save key) can take in. The file is
// text: a line naming the format and its version, a line with the SHA-256 of what follows,
// then the records as plain JSON (format in docs/records.md).
//
// Reading an export checks everything before anything is written: the format, the version,
// the checksum, the JSON and each record the way a load checks its file. Taking one in first
// copies the current files aside, byte for byte, then replaces each file atomically.
//
// The operations that touch the data folder go through DTCtr (its folder and its key), so the
// game and the command line share them.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "progression/save_record.hpp"

namespace lanehold {

inline constexpr std::string_view kSaveExportFormat = "lanehold-save-export";
// Files of a later version are refused: they may hold what this build cannot keep.
inline constexpr int kSaveExportVersion = 1;

// An export that cannot be written or read, or a folder it cannot be taken into. The message
// is one line for the player, naming the file and what is wrong with it.
class SaveExportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The records' JSON texts, indexed by SaveRecordKind.
using SaveExportRecords = std::array<std::string, 3>;

// The text of an export of `records` (each must be a JSON object). The time it was made
// (written as "2026-12-25T14:20:00Z") and `build` are there for the reader only.
std::string ComposeSaveExport(const SaveExportRecords& records, int64_t utcTicks,
                              std::string_view build);
// The records of an export, each checked by its record's reader; throws SaveExportError
// naming the export as `name` ("NAME is damaged: ...", "NAME comes from a newer build ...").
SaveExportRecords ParseSaveExport(std::string_view text, std::string_view name);

// "20261225-142000": sorts by time and is safe in a file name.
std::string SaveExportStamp(int64_t utcTicks);
// The data folder's exports/, and "lanehold-<stamp>.lhexport" in it.
std::filesystem::path SaveExportFolder(const std::filesystem::path& dataDir);
std::filesystem::path SaveExportPath(const std::filesystem::path& dataDir, std::string_view stamp);
// The newest "*.lhexport" in `folder` by name (the names carry their time), or nothing.
std::optional<std::filesystem::path> NewestSaveExport(const std::filesystem::path& folder);

// --- Through DTCtr's data folder and key ---
// The records as they stand in memory (the running game's progress).
SaveExportRecords CurrentSaveRecords();
// The records as the folder's files hold them, read without changing anything; a missing
// or unreadable file is a SaveExportError naming it.
SaveExportRecords StoredSaveRecords();

// Writes `text` to `file` (creating its folder), atomically. Throws SaveExportError.
void WriteSaveExportFile(const std::filesystem::path& file, std::string_view text);
// Reads and checks an export file. Throws SaveExportError.
SaveExportRecords ReadSaveExportFile(const std::filesystem::path& file);

// Copies the current GC.jto, GD.jto and GS.jto of the data folder to a new folder
// "backups/backup-<stamp>" in it ("-2", "-3"... when taken), then writes the records to
// their files, each checked as a save is and replaced atomically. Returns the backup folder,
// or an empty path when the folder held no save.
// Nothing is written before the backup is complete and every record's new bytes have read
// back; a write that fails puts back the files already replaced. Throws SaveExportError.
// It also leaves the import mark (below).
std::filesystem::path ImportSaveRecords(const SaveExportRecords& records, std::string_view stamp);

// The mark an import leaves in the data folder ("import-pending") until the next start has
// read it: that start keeps the imported game data over a cloud copy that is further along
// (an older export of the same account), since the player chose it. True when the mark was
// there; it is gone afterwards.
bool TakeSaveImportMark(const std::filesystem::path& dataDir);

}  // namespace lanehold
