#pragma once

// The commands of the lanehold-save program, apart from its command line so that they can be
// run in tests: decode a stored file to indented JSON, encode JSON into a stored file, and
// verify a stored file step by step.

#include <filesystem>
#include <istream>
#include <optional>
#include <string>

#include "progression/save_record.hpp"
#include "state/save_codec.hpp"

namespace lanehold {

// What a command prints and its exit status.
struct SaveToolResult {
  int exitCode = 0;
  std::string out;
  // One line naming what failed, for a non-zero exit.
  std::string err;
};

class SaveTool {
 public:
  // `record` forces the record kind; otherwise a command takes it from the file name
  // (GC, GD, GS) where it needs one.
  SaveTool(SaveKey key, std::optional<SaveRecordKind> record)
      : key_(std::move(key)), record_(record) {}

  // The record as indented JSON.
  SaveToolResult Decode(const std::filesystem::path& file) const;
  // Checks the JSON document against the record, then writes it as a stored file (keeping
  // the file it replaces as a backup).
  SaveToolResult Encode(const std::filesystem::path& jsonFile,
                        const std::filesystem::path& file) const;
  // The same from a stream (standard input, say); `source` names it in messages.
  SaveToolResult Encode(std::istream& json, const std::string& source,
                        const std::filesystem::path& file) const;
  // Exit 0 with "ok" for a good file; 1 with "<file>: <step>: <detail>" for a bad one.
  SaveToolResult Verify(const std::filesystem::path& file) const;

 private:
  std::optional<SaveRecordKind> KindFor(const std::filesystem::path& file) const;

  SaveKey key_;
  std::optional<SaveRecordKind> record_;
};

}  // namespace lanehold
