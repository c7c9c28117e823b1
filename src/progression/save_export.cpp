/*
 * Turns the three save records (configuration, game data, settings) into one checksummed text and
 * back, and installs such a text as the current save. An export takes its records from memory or
 * from the stored files, composes the text and writes it. An import reads and checks the text
 * first, then backs up the current files before replacing them. Between these steps the records
 * travel as plain JSON texts in an array indexed by SaveRecordKind; they are encrypted and framed
 * only for the game's own files.
 */
#include "progression/save_export.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "state/json_fields.hpp"
#include "state/save_file_store.hpp"
#include "util/date_time.hpp"
#include "util/log.hpp"
#include "util/registered.hpp"

namespace lanehold {

namespace {

// ImportSaveRecords replaces the files in this order and, after a failure, uses the same order to
// find the ones to put back.
constexpr std::array<SaveRecordKind, 3> kKinds{SaveRecordKind::GameConfig, SaveRecordKind::GameData,
                                               SaveRecordKind::GameSetting};
constexpr std::string_view kExtension = ".lhexport";

// The result indexes arrays of three, so the kinds must keep the values 0 to 2.
size_t Index(SaveRecordKind kind) {
  return static_cast<size_t>(kind);
}

std::string Sha256Hex(std::string_view bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1) {
    throw SaveExportError("the checksum could not be computed");
  }
  std::string hex;
  hex.reserve(static_cast<size_t>(size) * 2);
  // Two lowercase digits per byte, so byte 10 gives "0a" and the 32 bytes of SHA-256 give 64
  // characters. ParseSaveExport compares the sums as text, so the letter case matters.
  for (unsigned int i = 0; i < size; ++i) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    hex += pair;
  }
  return hex;
}

// The next line of `text` from `pos` (without its end), moving `pos` past it; nothing when no
// line end is left.
std::optional<std::string_view> NextLine(std::string_view text, size_t& pos) {
  const size_t end = text.find('\n', pos);
  // A last line without its line end counts as missing, so a header cut off in the middle is not
  // taken for a whole one.
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view line = text.substr(pos, end - pos);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  pos = end + 1;
  return line;
}

// ImportSaveRecords writes this file and TakeSaveImportMark deletes it; both must use the same
// name.
std::filesystem::path ImportMarkPath(const std::filesystem::path& dataDir) {
  return dataDir / "import-pending";
}

DTCtr& Dt() {
  return Registered(DTCtr::ins, "DTCtr");
}

std::filesystem::path FileOf(SaveRecordKind kind) {
  return Dt().DataDir() / SaveFileName(kind);
}

}  // namespace

std::string ComposeSaveExport(const SaveExportRecords& records, int64_t utcTicks,
                              std::string_view build) {
  const std::string stamp = SaveExportStamp(utcTicks);
  json::Json payload = json::Json::object();
  // The stamp has fixed offsets: year at 0, month at 4, day at 6, a hyphen at 8, then hour, minute
  // and second at 9, 11 and 13. A change to SaveExportStamp's layout must be followed here.
  payload["exported"] = stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) +
                        "T" + stamp.substr(9, 2) + ":" + stamp.substr(11, 2) + ":" +
                        stamp.substr(13, 2) + "Z";
  payload["build"] = build;
  json::Json& out = payload["records"] = json::Json::object();
  for (const SaveRecordKind kind : kKinds) {
    // Parsed rather than stored as text, so that the record becomes a nested object, which
    // ParseSaveExport demands.
    out[std::string(SaveFileName(kind))] = json::Json::parse(records[Index(kind)]);
  }
  // Indented, so that a person can read and compare exports; the checksum covers these bytes.
  const std::string body =
      payload.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  // The sum covers the body with its final line end, but neither of the two header lines.
  return std::string(kSaveExportFormat) + " " + std::to_string(kSaveExportVersion) + "\nsha256 " +
         Sha256Hex(body) + "\n" + body;
}

SaveExportRecords ParseSaveExport(std::string_view text, std::string_view name) {
  const std::string who(name);
  const auto damaged = [&who](const std::string& why) {
    return SaveExportError(who + " is damaged: " + why);
  };
  size_t pos = 0;
  const auto header = NextLine(text, pos);
  const std::string prefix = std::string(kSaveExportFormat) + " ";
  if (!header || !header->starts_with(prefix)) {
    throw SaveExportError(who + " is not a Lanehold save export");
  }
  const std::string_view number = header->substr(prefix.size());
  int version = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), version);
  // from_chars stops at the first character that is no digit, so "1x" yields 1 but leaves the end
  // short and is refused, as are an empty number, 0 and -2.
  if (ec != std::errc() || end != number.data() + number.size() || version < 1) {
    throw damaged("its format version '" + std::string(number) + "' is not a number");
  }
  // Judged before the checksum and the records, whose layout a newer version may have changed, so
  // the player is told to update and not that the file is damaged.
  if (version > kSaveExportVersion) {
    throw SaveExportError(who + " comes from a newer build (export version " +
                          std::to_string(version) + "; this build reads up to " +
                          std::to_string(kSaveExportVersion) + "): update the game to import it");
  }
  const auto sum = NextLine(text, pos);
  if (!sum || !sum->starts_with("sha256 ")) throw damaged("its checksum line is missing");
  const std::string_view body = text.substr(pos);
  // Skips the 7 characters of "sha256 ". The body starts right after that line's end, at the same
  // byte where ComposeSaveExport began hashing.
  if (sum->substr(7) != Sha256Hex(body)) {
    throw damaged("its checksum does not match (the file was cut short or changed)");
  }

  json::Json payload;
  try {
    payload = json::Json::parse(body);
  } catch (const nlohmann::json::exception& e) {
    throw damaged(std::string("its records are not JSON (") + e.what() + ")");
  }
  if (!payload.is_object() || !payload.contains("records") || !payload["records"].is_object()) {
    throw damaged("it holds no records");
  }
  const json::Json& in = payload["records"];
  SaveExportRecords records;
  for (const SaveRecordKind kind : kKinds) {
    const std::string file(SaveFileName(kind));
    const auto it = in.find(file);
    if (it == in.end() || !it->is_object()) throw damaged("it holds no " + file + " record");
    std::string record = it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    try {
      // The checksum only shows that the bytes are unchanged; this finds a record that the game
      // could not load.
      CheckRecordShape(kind, record);
    } catch (const SaveFormatError& e) {
      throw damaged(file + " does not load (" + e.what() + ")");
    }
    records[Index(kind)] = std::move(record);
  }
  return records;
}

std::string SaveExportStamp(int64_t utcTicks) {
  const CivilDate date = DateFromTicks(utcTicks);
  // The remainder of the day in whole seconds: 25689 gives 25689 / 3600 = 7, 428 % 60 = 8 and
  // 25689 % 60 = 9, written as 070809.
  const int64_t second = (utcTicks % kTicksPerDay) / kTicksPerSecond;
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", date.year, date.month, date.day,
                static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60),
                static_cast<int>(second % 60));
  return text;
}

std::filesystem::path SaveExportFolder(const std::filesystem::path& dataDir) {
  return dataDir / "exports";
}

std::filesystem::path SaveExportPath(const std::filesystem::path& dataDir, std::string_view stamp) {
  return SaveExportFolder(dataDir) / ("lanehold-" + std::string(stamp) + std::string(kExtension));
}

std::optional<std::filesystem::path> NewestSaveExport(const std::filesystem::path& folder) {
  std::error_code ec;
  std::optional<std::filesystem::path> newest;
  // A folder that does not exist sets ec and gives an empty walk, so the result is empty instead
  // of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::filesystem::path& p = entry.path();
    if (p.extension() != kExtension || !entry.is_regular_file(ec)) continue;
    // The stamp is zero-padded and runs from year to second, so the greatest name is the latest
    // export. File times play no part.
    if (!newest || p.filename() > newest->filename()) newest = p;
  }
  return newest;
}

SaveExportRecords CurrentSaveRecords() {
  // Filled by position, so the order must match the values of SaveRecordKind. These are the
  // records in memory, which may be ahead of the files that StoredSaveRecords reads.
  return {json::ToText(DTCtr::GC()), json::ToText(DTCtr::GD()), json::ToText(DTCtr::GS())};
}

SaveExportRecords StoredSaveRecords() {
  SaveExportRecords records;
  for (const SaveRecordKind kind : kKinds) {
    const std::filesystem::path path = FileOf(kind);
    try {
      // One missing or unreadable file fails the whole call, so a caller gets all three records or
      // none.
      const std::optional<std::string> bytes = ReadSaveFile(path);
      if (!bytes)
        throw SaveExportError(path.string() + " does not exist: there is no save to export");
      // Undoes the steps of ImportSaveRecords in reverse: the frame comes off first, then the
      // encryption.
      std::string record = DTCtr::AESDecryption(UnframeText(*bytes));
      CheckRecordShape(kind, record);
      records[Index(kind)] = std::move(record);
    } catch (const SaveFormatError& e) {
      throw SaveExportError(path.string() + " cannot be read (" + e.what() + ")");
    } catch (const SaveFileError& e) {
      throw SaveExportError(e.what());
    }
  }
  return records;
}

void WriteSaveExportFile(const std::filesystem::path& file, std::string_view text) {
  std::error_code ec;
  // The error code is not looked at here; a folder that could not be made is left for the write
  // below to report.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  try {
    WriteSaveFile(file, text, false);
  } catch (const SaveFileError& e) {
    throw SaveExportError(e.what());
  }
}

SaveExportRecords ReadSaveExportFile(const std::filesystem::path& file) {
  std::optional<std::string> text;
  try {
    text = ReadSaveFile(file);
  } catch (const SaveFileError& e) {
    throw SaveExportError(e.what());
  }
  if (!text) throw SaveExportError(file.string() + " does not exist");
  return ParseSaveExport(*text, file.string());
}

// Works in four steps: encode all records, back up the current files, replace them, leave the
// mark. The save files are not touched until the first two have succeeded. Returns the backup
// folder, or an empty path when there was no save.
std::filesystem::path ImportSaveRecords(const SaveExportRecords& records, std::string_view stamp) {
  const std::filesystem::path dataDir = Dt().DataDir();
  if (dataDir.empty()) throw SaveExportError("no data folder has been set");

  // Every new file's bytes first, read back as the next load reads them.
  std::array<std::string, 3> bytes;
  for (const SaveRecordKind kind : kKinds) {
    const std::string file(SaveFileName(kind));
    try {
      bytes[Index(kind)] = FrameText(DTCtr::AESEncryption(records[Index(kind)]));
      CheckRecordShape(kind, DTCtr::AESDecryption(UnframeText(bytes[Index(kind)])));
    } catch (const SaveFormatError& e) {
      throw SaveExportError("the imported " + file + " does not read back (" + e.what() +
                            "); nothing was changed");
    }
  }

  // The current files, byte for byte, in a folder of their own.
  const std::filesystem::path base = dataDir / "backups" / ("backup-" + std::string(stamp));
  std::filesystem::path backup = base;
  std::error_code ec;
  // If the folder for this stamp exists, the next tries end in -2, -3 and so on, so an earlier
  // backup is not overwritten.
  for (int n = 2; std::filesystem::exists(backup, ec); ++n) {
    backup = base.string() + "-" + std::to_string(n);
  }
  std::array<std::optional<std::string>, 3> old;
  try {
    // All three are read before the first one is replaced. The copies in memory also serve to put
    // files back if a later write fails.
    for (const SaveRecordKind kind : kKinds) old[Index(kind)] = ReadSaveFile(FileOf(kind));
    // A folder with no save needs no backup.
    if (std::none_of(old.begin(), old.end(), [](const auto& bytes) { return bytes.has_value(); })) {
      // The empty path is also what the caller gets, and it keeps the backup's place out of the
      // error message below.
      backup.clear();
    } else {
      std::filesystem::create_directories(backup);
    }
    for (const SaveRecordKind kind : kKinds) {
      if (old[Index(kind)]) {
        WriteSaveFile(backup / SaveFileName(kind), *old[Index(kind)], false);
      }
    }
  } catch (const std::exception& e) {
    throw SaveExportError(std::string("the current save could not be backed up (") + e.what() +
                          "); nothing was imported");
  }

  // Declared outside the try so that the handler knows how far the loop came: if the third write
  // fails, it is 2 and the first two files are put back.
  size_t written = 0;
  try {
    for (; written < kKinds.size(); ++written) {
      WriteSaveFile(FileOf(kKinds[written]), bytes[Index(kKinds[written])]);
    }
  } catch (const SaveFileError& e) {
    std::string why = e.what();
    // The files replaced so far go back to what they were, so the folder stays one save.
    for (size_t i = 0; i < written; ++i) {
      const SaveRecordKind kind = kKinds[i];
      try {
        if (old[Index(kind)]) {
          WriteSaveFile(FileOf(kind), *old[Index(kind)]);
        } else {
          // There was no such file before the import, so putting it back means deleting the new
          // one.
          std::filesystem::remove(FileOf(kind), ec);
        }
      } catch (const SaveFileError&) {
        // Noted instead of thrown, so the remaining files still get their turn and the final
        // message names each one that failed.
        why += "; " + std::string(SaveFileName(kind)) + " could not be put back";
      }
    }
    throw SaveExportError("the import could not be written (" + why + ")" +
                          (backup.empty() ? "" : "; the save before it is in " + backup.string()));
  }
  try {
    // Written last, so the mark appears only once all three files are in place. It holds the
    // backup's path, or an empty line when there was none.
    WriteSaveFile(ImportMarkPath(dataDir), backup.string() + "\n", false);
  } catch (const SaveFileError& e) {
    // The import stands; only a cloud copy further along may win at the next start.
    lanehold::log::Warning(std::string("the import mark could not be written: ") + e.what());
  }
  return backup;
}

bool TakeSaveImportMark(const std::filesystem::path& dataDir) {
  std::error_code ec;
  // remove returns true only when it deleted a file, so each mark is reported once; a missing mark
  // or an error gives false.
  return !dataDir.empty() && std::filesystem::remove(ImportMarkPath(dataDir), ec);
}

}  // namespace lanehold
