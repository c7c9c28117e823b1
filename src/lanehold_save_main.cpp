// lanehold-save: decode, encode and verify the game's stored files.

#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>
#include <string>
#include <tuple>

#include "cli/bash_completion.hpp"
#include "cli/parse_error.hpp"
#include "platform/system/program_assets.hpp"
#include "progression/save_record.hpp"
#include "progression/save_tool.hpp"
#include "state/build_settings.hpp"
#include "version.hpp"

namespace {

// Everything the command line sets.
struct CommandLine {
  std::string settingsFile;
  std::string key;
  std::string iv;
  std::string record;
  // All three commands bind their FILE argument here; since one command runs, only one of them
  // writes it.
  std::string file;
  std::string jsonFile;
  // Owned by the CLI::App; each converts to true once its command was parsed, which is how Run
  // picks the work.
  CLI::App* decode = nullptr;
  CLI::App* encode = nullptr;
  CLI::App* verify = nullptr;
};

// The option table: the parser and the bash completion both read it. The options may stand
// before or after the command (each command falls through to them).
void AddOptions(CLI::App& app, CommandLine& line) {
  // Exactly one command has to be given; a command line without one ends as a parse error.
  app.require_subcommand(1);
  app.fallthrough();
  app.set_version_flag("--version", std::string("lanehold-save ") + lanehold::kVersion,
                       "Print the version and exit");
  app.add_option("--settings", line.settingsFile,
                 "Settings file holding saveKey and saveIv (default: the installed game's "
                 "config/settings.json)")
      ->type_name("FILE");
  app.add_option("--key", line.key, "The 32-character save key (overrides the settings)");
  app.add_option("--iv", line.iv, "The 16-character save IV (overrides the settings)");
  app.add_option("--record", line.record, "Which record the file holds, when its name does not say")
      ->check(CLI::IsMember({"gc", "gd", "gs"}, CLI::ignore_case));

  line.decode = app.add_subcommand("decode", "Print the record as indented JSON");
  line.decode->add_option("FILE", line.file, "Stored file")->required()->type_name("FILE");
  line.encode = app.add_subcommand("encode", "Write a JSON document as a stored file");
  line.encode->add_option("JSON", line.jsonFile, "JSON document, or - for standard input")
      ->required()
      ->type_name("FILE");
  line.encode->add_option("FILE", line.file, "Stored file to write")->required()->type_name("FILE");
  line.verify = app.add_subcommand("verify", "Check a stored file; name the failing step");
  line.verify->add_option("FILE", line.file, "Stored file")->required()->type_name("FILE");
  lanehold::cli::AddBashCompletionFlag(app, "lanehold-save");
}

// Parses the command line, settles the key and IV, then hands the chosen command to SaveTool,
// whose exit code becomes the program's. Bad arguments and unusable settings end the run before
// any stored file is touched.
int Run(int argc, char** argv) {
  CLI::App app{"Decode, encode and verify Lanehold's stored files (GC.jto, GD.jto, GS.jto)."};
  CommandLine line;
  AddOptions(app, line);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version also arrive here, since CLI11 reports them as exceptions derived from
    // ParseError.
    return lanehold::cli::ReportParseError(app, e, "lanehold-save");
  }
  const std::string& key = line.key;
  const std::string& iv = line.iv;
  const std::string& file = line.file;
  std::string settingsFile = line.settingsFile;
  if (settingsFile.empty()) {
    settingsFile = (lanehold::ProgramAssetsDir() / "config" / "settings.json").string();
  }

  // Checked here so that the message names the option rather than the variable it stands in for.
  for (const auto& [value, size, name] :
       {std::tuple{&key, size_t{32}, "--key"}, std::tuple{&iv, size_t{16}, "--iv"}}) {
    // The length counts bytes, so a --key of 31 characters is refused, while an empty one passes
    // and leaves the choice to the lookup below. Accented letters take several bytes in UTF-8 and
    // count as such.
    if (!value->empty() && value->size() != size) {
      std::cerr << "lanehold-save: " << name << " must be " << size
                << " printable ASCII characters (it has " << value->size() << " bytes)\n";
      return lanehold::cli::kBadArguments;
    }
  }

  lanehold::SaveKey saveKey;
  try {
    lanehold::BuildSettings settings =
        lanehold::LoadBuildSettings(settingsFile, [&](const char* n) {
          // The loader asks for values by variable name. A key or IV from the command line answers
          // in place of the environment; any other name, or an option left empty, goes on to
          // ProcessEnv.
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
  // Left empty without --record, in which case the file's name has to tell the record.
  if (!line.record.empty()) kind = lanehold::SaveRecordFromCode(line.record);
  const lanehold::SaveTool tool(saveKey, kind);
  lanehold::SaveToolResult result;
  if (*line.decode) {
    result = tool.Decode(file);
  } else if (*line.encode) {
    // A JSON argument of - has no file name, so a label is passed along with the stream.
    result = line.jsonFile == "-" ? tool.Encode(std::cin, "standard input", file)
                                  : tool.Encode(line.jsonFile, file);
  } else {
    // With decode and encode ruled out, verify is the only command that can reach this branch.
    result = tool.Verify(file);
  }
  std::cout << result.out;
  // err gets its line end here, while out is printed exactly as the tool made it.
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
