/*
 * Runs the save commands and reports their outcome as a SaveToolResult, turning exceptions from
 * reading, decoding, checking and writing into exit code 1 with a message. Decode and Verify read
 * a stored file and decode it with key_; Encode goes the other way.
 */
#include "progression/save_tool.hpp"

#include <fstream>
#include <sstream>

#include "state/json_fields.hpp"
#include "state/save_file_store.hpp"

namespace lanehold {

namespace {

SaveToolResult Fail(const std::filesystem::path& file, const std::string& why) {
  return SaveToolResult{1, "", file.string() + ": " + why};
}

std::string KindHelp(const std::filesystem::path& file) {
  return "cannot tell the record from the name " + file.filename().string() +
         "; name it GC, GD or GS, or pass --record gc|gd|gs";
}

}  // namespace

std::optional<SaveRecordKind> SaveTool::KindFor(const std::filesystem::path& file) const {
  // A forced record wins over the name: with gs forced, GD.jto is checked as settings.
  if (record_) return record_;
  return SaveRecordFromPath(file);
}

SaveToolResult SaveTool::Decode(const std::filesystem::path& file) const {
  try {
    const auto bytes = ReadSaveFile(file);
    if (!bytes) return Fail(file, "no such file");
    // The record kind is not looked up or checked here, so JSON that does not fit its record can
    // still be printed.
    const json::Json j = ParseSaveJson(DecodeSaveFile(*bytes, key_));
    return SaveToolResult{0, j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n",
                          ""};
  } catch (const std::exception& e) {
    return Fail(file, e.what());
  }
}

SaveToolResult SaveTool::Encode(const std::filesystem::path& jsonFile,
                                const std::filesystem::path& file) const {
  std::ifstream in(jsonFile, std::ios::binary);
  if (!in) return Fail(jsonFile, "cannot be opened");
  return Encode(in, jsonFile.string(), file);
}

SaveToolResult SaveTool::Encode(std::istream& json, const std::string& source,
                                const std::filesystem::path& file) const {
  // The kind comes from the target's name, and is settled before the stream is consumed.
  const auto kind = KindFor(file);
  if (!kind) return Fail(file, KindHelp(file));
  std::ostringstream text;
  // Empty input leaves text empty, which the JSON parser refuses below.
  text << json.rdbuf();
  if (json.bad()) return Fail(source, "cannot be read");
  try {
    const json::Json j = ParseSaveJson(text.str());
    // Stored compact, as the game writes it; the game reads any member order.
    const std::string compact = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // The argument is evaluated before the call, so a record that fails its check throws before
    // WriteSaveFile runs.
    WriteSaveFile(file, EncodeRecordFile(*kind, compact, key_));
  } catch (const SaveFormatError& e) {
    // A format failure is blamed on the JSON source, other failures on the target file.
    return Fail(source, e.what());
  } catch (const std::exception& e) {
    return Fail(file, e.what());
  }
  return SaveToolResult{0, "wrote " + file.string() + "\n", ""};
}

SaveToolResult SaveTool::Verify(const std::filesystem::path& file) const {
  try {
    const auto bytes = ReadSaveFile(file);
    if (!bytes) return Fail(file, "no such file");
    // Looked up after the read, so a missing file is reported ahead of an unclear name.
    const auto kind = KindFor(file);
    if (!kind) return Fail(file, KindHelp(file));
    CheckRecordShape(*kind, DecodeSaveFile(*bytes, key_));
  } catch (const std::exception& e) {
    return Fail(file, e.what());
  }
  return SaveToolResult{0, "ok\n", ""};
}

}  // namespace lanehold
