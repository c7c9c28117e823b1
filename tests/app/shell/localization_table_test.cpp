// Checks the shipped text tables against the code that reads them.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/shell/localization_ctr.hpp"
#include "platform/headless/manual_device_clock.hpp"
#include "progression/dt_ctr.hpp"
#include "state/save_notice.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace {

namespace fs = std::filesystem;

// Ids a source text asks for: "tx<digits>" literals and the literal arguments of GetText.
std::set<std::string> CollectTextIds(const std::string& source) {
  // The closing quote must follow the digits directly, so "tx12a" and "tx" do not match. Both
  // patterns are static because the function runs once per source file and building a regex is
  // slow.
  static const std::regex txLiteral(R"re("(tx[0-9]+)")re");
  // Spaces around the opening bracket's argument are allowed, but the argument must start with a
  // literal. An id passed in a variable, as in GetText(textId), is not collected.
  static const std::regex getText(R"re(GetText\(\s*"([^"\\]+)")re");
  std::set<std::string> ids;
  for (const auto* pattern : {&txLiteral, &getText}) {
    for (std::sregex_iterator it(source.begin(), source.end(), *pattern), end; it != end; ++it) {
      // Group 1 leaves out the quotes. An id found by both patterns, such as GetText("tx2"), is
      // stored once because the result is a set.
      ids.insert((*it)[1].str());
    }
  }
  return ids;
}

std::string ReadAll(const fs::path& path) {
  // Binary mode keeps carriage returns as they are in the file, so the trimming in ReadRows sees
  // the same bytes on any platform.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// id -> (first line number, fields) of every data row of a shipped table.
struct Row {
  int line;
  std::vector<std::string> fields;
};
// A multimap keeps the rows of a repeated id side by side, which is what lets the tests below
// detect duplicates; a plain map would hide them.
std::multimap<std::string, Row> ReadRows(const std::string& name) {
  std::multimap<std::string, Row> rows;
  const auto lines =
      FScript::LoadFileOnl(ReadAll(fs::path(LANEHOLD_TEST_ASSETS_DIR) / "text" / (name + ".csv")));
  for (size_t j = 0; j < lines.size(); ++j) {
    std::string line = lines[j];
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    // Runs after the trimming, so a line of spaces or a lone carriage return counts as empty here.
    if (line.empty() || line.starts_with("//")) continue;
    auto fields = FScript::SplitLine(line);
    if (fields.empty()) continue;
    // The index starts at zero and the line shown in failure messages at one.
    rows.emplace(fields[0], Row{static_cast<int>(j + 1), fields});
  }
  return rows;
}

TEST(LocalizationTableFiles, CollectsIdsFromSource) {
  const std::string sample =
      "auto a = LocalizationCtr::GetText(\"SAVE_RESET_DEFAULTS\");\n"
      "const char* keys[] = {\"tx171\", \"tx185\"};\n"
      "GetText( \"tx2\" ); GetText(textId); \"txt9\"; \"tx\"; \"tx12a\";\n";
  // The variable argument, "txt9", "tx" and "tx12a" from the sample must all be absent, so the
  // check covers what is left out as well as what is found.
  EXPECT_EQ(CollectTextIds(sample),
            (std::set<std::string>{"SAVE_RESET_DEFAULTS", "tx171", "tx185", "tx2"}));
}

TEST(LocalizationTableFiles, EveryIdTheCodeAsksForHasAText) {
  lanehold::ManualDeviceClock clock;
  // Pointing the script at the shipped assets makes CheckLoadLocalization below read the real
  // table.
  FScript script{clock, 1, LANEHOLD_TEST_ASSETS_DIR};
  DTCtr dt;
  LocalizationCtr loc;
  ASSERT_TRUE(loc.CheckLoadLocalization());

  std::map<std::string, std::string> askedBy;  // id -> first file asking for it
  // Only the game's sources are scanned; ids that tests invent, such as "tx404", need no text.
  const fs::path src = fs::path(LANEHOLD_SOURCE_DIR) / "src";
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".hpp" && ext != ".cpp")) continue;
    for (const auto& id : CollectTextIds(ReadAll(entry.path()))) {
      // emplace does nothing for an id already present, so the file named in a failure is the
      // first one the directory walk met.
      askedBy.emplace(id, fs::relative(entry.path(), src).string());
    }
  }
  // The storage's notices are ids kept as constants.
  for (const char* id : {lanehold::kSaveRestoredBackup, lanehold::kSaveResetDefaults,
                         lanehold::kSettingsRestoredBackup, lanehold::kSettingsResetDefaults,
                         lanehold::kSaveDamagedKept}) {
    askedBy.emplace(id, "state/save_notice.hpp");
  }
  for (const auto& [id, file] : askedBy) {
    EXPECT_FALSE(LocalizationCtr::GetText(id).empty()) << id << " (asked for in " << file << ")";
  }
}

TEST(LocalizationTableFiles, ShippedTablesAreWellFormed) {
  for (const char* name : {"Localization", "Changelog"}) {
    const auto rows = ReadRows(name);
    EXPECT_FALSE(rows.empty()) << name;
    for (const auto& [id, row] : rows) {
      EXPECT_EQ(rows.count(id), 1u) << name << " repeats " << id;
      // A fatal check, because the next statement reads fields[1]. The three arguments given to
      // the format call cover {0} to {2}: a text using {3} fails, while one using fewer passes
      // since fmt ignores spare arguments.
      ASSERT_GE(row.fields.size(), 2u) << name << " line " << row.line << " has no text";
      // Texts are runtime format strings: a stray brace would throw when shown.
      EXPECT_NO_THROW((void)fmt::format(fmt::runtime(row.fields[1]), 1, 2, 3))
          << name << " line " << row.line;
    }
  }
}

TEST(LocalizationTableFiles, TextsCarryThePlaceholdersTheirCallersFill) {
  const auto rows = ReadRows("Localization");
  // Each count is the number of values the text must have room for. With 2 the loop looks for {0}
  // and {1} in any order, so a translation may swap them.
  const struct {
    const char* id;
    int placeholders;
  } formats[] = {
      {"tx2", 2},
      {"tx21", 2},
      {"tx49", 1},
      {"tx62", 1},
      {"tx114", 1},
      {"tx151", 1},
      {"tx166", 1},
      {"tx190", 1},
      {"tx198", 1},
      {"tx202", 1},
      {"tx222", 1},
      {"tx224", 1},
      {"SAVE_DAMAGED_KEPT", 1},
  };
  for (const auto& f : formats) {
    const auto row = rows.find(f.id);
    // Stops the test on an absent id before the row is dereferenced.
    ASSERT_NE(row, rows.end()) << f.id;
    const std::string& text = row->second.fields[1];
    for (int k = 0; k < f.placeholders; ++k) {
      EXPECT_NE(text.find("{" + std::to_string(k) + "}"), std::string::npos)
          << f.id << " lacks {" << k << "}: " << text;
    }
  }
}

TEST(LocalizationTableFiles, ChangelogHoldsTheShownEntries) {
  const auto rows = ReadRows("Changelog");
  for (int n = 1; n <= 2; ++n) {
    for (const std::string key : {"CHANGELOG_TITLE", "SUMMARY"}) {
      const auto row = rows.find(key + std::to_string(n));
      ASSERT_NE(row, rows.end()) << key << n;
      ASSERT_GE(row->second.fields.size(), 2u);
      // A summary becomes one line per underscore-separated piece; none may be empty.
      std::stringstream pieces(row->second.fields[1]);
      // Splits at each underscore: "A_B" gives two pieces, while "A__B" gives an empty one in the
      // middle and fails.
      for (std::string piece; std::getline(pieces, piece, '_');) {
        EXPECT_FALSE(piece.empty()) << key << n;
      }
    }
  }
}

}  // namespace

}  // namespace lanehold
