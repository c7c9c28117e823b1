// lanehold-save: decode, encode and verify the game's stored files.

#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>
#include <string>
#include <tuple>

#include "progression/save_record.hpp"
#include "progression/save_tool.hpp"
#include "state/build_settings.hpp"

#ifndef LANEHOLD_DEFAULT_SETTINGS
#define LANEHOLD_DEFAULT_SETTINGS "assets/config/settings.json"
#endif

namespace {

int Run(int argc, char** argv) {
  CLI::App app{"Decode, encode and verify Lanehold's stored files (GC.jto, GD.jto, GS.jto)."};
  app.require_subcommand(1);

  std::string settingsFile = LANEHOLD_DEFAULT_SETTINGS;
  std::string key;
  std::string iv;
  std::string record;
  app.add_option("--settings", settingsFile, "Settings file holding saveKey and saveIv")
      ->capture_default_str();
  app.add_option("--key", key, "The 32-character save key (overrides the settings)");
  app.add_option("--iv", iv, "The 16-character save IV (overrides the settings)");
  app.add_option("--record", record, "Which record the file holds, when its name does not say")
      ->check(CLI::IsMember({"gc", "gd", "gs"}, CLI::ignore_case));

  std::string file;
  std::string jsonFile;
  auto* decode = app.add_subcommand("decode", "Print the record as indented JSON");
  decode->add_option("FILE", file, "Stored file")->required();
  auto* encode = app.add_subcommand("encode", "Write a JSON document as a stored file");
  encode->add_option("JSON", jsonFile, "JSON document")->required();
  encode->add_option("FILE", file, "Stored file to write")->required();
  auto* verify = app.add_subcommand("verify", "Check a stored file; name the failing step");
  verify->add_option("FILE", file, "Stored file")->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }

  // Checked here so that the message names the option rather than the variable it stands in for.
  for (const auto& [value, size, name] :
       {std::tuple{&key, size_t{32}, "--key"}, std::tuple{&iv, size_t{16}, "--iv"}}) {
    if (!value->empty() && value->size() != size) {
      std::cerr << "lanehold-save: " << name << " must be " << size
                << " printable ASCII characters (it has " << value->size() << " bytes)\n";
      return 2;
    }
  }

  lanehold::SaveKey saveKey;
  try {
    lanehold::BuildSettings settings =
        lanehold::LoadBuildSettings(settingsFile, [&](const char* n) {
          const std::string name(n);
          if (name == "LANEHOLD_SAVE_KEY" && !key.empty()) return key;
          if (name == "LANEHOLD_SAVE_IV" && !iv.empty()) return iv;
          return lanehold::ProcessEnv(n);
        });
    saveKey = settings.GetSaveKey();
  } catch (const std::exception& e) {
    std::cerr << "lanehold-save: " << e.what() << "\n";
    return 2;
  }

  std::optional<lanehold::SaveRecordKind> kind;
  if (!record.empty()) kind = lanehold::SaveRecordFromCode(record);
  const lanehold::SaveTool tool(saveKey, kind);
  lanehold::SaveToolResult result;
  if (*decode) {
    result = tool.Decode(file);
  } else if (*encode) {
    result = tool.Encode(jsonFile, file);
  } else {
    result = tool.Verify(file);
  }
  std::cout << result.out;
  if (!result.err.empty()) std::cerr << result.err << "\n";
  return result.exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  // What nothing below caught (running out of memory, say) still ends with a message.
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "lanehold-save: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "lanehold-save: stopped by an unknown error\n";
  }
  return 1;
}
