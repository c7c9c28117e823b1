/*
 * Takes a saved game through export, parsing and import, and checks that bad exports are refused
 * with a reason. The fixture saves configuration, game data and settings into a temporary folder;
 * StoredSaveRecords reads them back, ComposeSaveExport turns them into one text, and
 * ParseSaveExport returns the records. ImportSaveRecords then replaces the stored files after
 * copying the old ones to a backup folder. The helpers in between build exports with a correct
 * checksum, so that a test can reach the later checks.
 */
#include "progression/save_export.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/sample_game_datas.hpp"
#include "common/temp_dir.hpp"
#include "common/test_save_key.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/config/game_configs_loader.hpp"
#include "progression/dt_ctr.hpp"
#include "state/json_fields.hpp"
#include "state/save_file_store.hpp"

namespace lanehold {

namespace {

namespace fs = std::filesystem;

// A data folder with a played game in its three files, held by a DTCtr of its own.
class SaveExportFolder : public ::testing::Test {
 protected:
  // The folder and key are set before anything is saved, and the three Save calls come last so
  // that the files hold the configuration, game data and settings prepared above them.
  void SetUp() override {
    dt.SetDataDir(tmp.path());
    dt.SetSaveKey(test::kTestSaveKey);
    DTCtr::SetGC(std::make_unique<ConfigDatas::GameConfigs>(
        LoadGameConfigsFile(fs::path(LANEHOLD_TEST_ASSETS_DIR) / "config" / "GameConfigs.json")));
    DTCtr::SetGD(std::make_unique<ClientDatas::GameDatas>(test::MakePlayedGameDatas()));
    DTCtr::GS().IdLanguage = 0;
    DTCtr::GS().IsOnMusic = false;
    DTCtr::SaveLocalConfig();
    DTCtr::SaveLocalData();
    DTCtr::SaveSetting();
  }

  // A file that cannot be read gives the text (missing), so a failed comparison prints something
  // readable.
  std::string Bytes(const std::string& name) const {
    return ReadSaveFile(tmp / name).value_or("(missing)");
  }

  // dt comes after tmp and is therefore destroyed first, while the folder object still exists.
  test::TempDir tmp{"lanehold-export"};
  DTCtr dt;
};

// A record text the way an export's own reader gives it back, for comparison.
std::string Canon(const std::string& json) {
  // Parsing and dumping again drops indentation and spacing, so records laid out differently still
  // compare equal.
  return json::Json::parse(json).dump();
}

TEST_F(SaveExportFolder, StoredRecordsComeBackFromTheirExportUnchanged) {
  const SaveExportRecords stored = StoredSaveRecords();
  const std::string text = ComposeSaveExport(stored, 0, "lanehold test");
  EXPECT_TRUE(text.starts_with("lanehold-save-export 1\nsha256 "));
  const SaveExportRecords back = ParseSaveExport(text, "the export");
  for (size_t i = 0; i < back.size(); ++i) EXPECT_EQ(Canon(back[i]), Canon(stored[i])) << i;
  // Index 1 holds the game data; the import test below relies on the same position.
  EXPECT_EQ(json::FromText<ClientDatas::GameDatas>(back[1]).Statistical.EnemyKillCount, 12345);
}

std::string Sha256Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
  std::string hex;
  // Two digits with a leading zero for each byte: 10 becomes 0a, and the 32 byte digest gives 64
  // characters.
  for (unsigned int i = 0; i < size; ++i) hex += fmt::format("{:02x}", digest[i]);
  return hex;
}

// An export of version `version` whose body is `body`, with its checksum right, so that the
// checks after the checksum are reached.
std::string Export(const std::string& body, const std::string& version = "1") {
  // The checksum covers the body alone, so the version in the first line can be changed without
  // breaking it.
  return "lanehold-save-export " + version + "\nsha256 " + Sha256Hex(body) + "\n" + body;
}

// The body of a good export with `edit` applied to its parsed payload.
template <class Edit>
std::string EditedBody(const std::string& good, Edit&& edit) {
  // The payload starts at the first line that opens with a brace; adding 1 skips the newline that
  // find matched.
  json::Json payload = json::Json::parse(good.substr(good.find("\n{") + 1));
  edit(payload["records"]);
  return payload.dump(1);
}

TEST_F(SaveExportFolder, DamagedOrNewerExportsAreRefusedNamingWhy) {
  const std::string good = ComposeSaveExport(StoredSaveRecords(), 0, "lanehold test");
  std::string flipped = good;
  // The replacement differs from whatever stood there: a 1 becomes 2 and any other character
  // becomes 1. The length stays the same, so only the checksum can give the change away at this
  // stage.
  flipped[good.size() - 40] = flipped[good.size() - 40] == '1' ? '2' : '1';
  // The rows go deeper step by step: header, checksum, version, JSON, presence of the records, and
  // last whether a record loads. Rows from the version on use Export, because a wrong checksum
  // would be reported first and hide the reason under test.
  const struct {
    const char* damage;
    std::string text;
    const char* says;
  } cases[] = {
      {"empty", "", "the export is not a Lanehold save export"},
      {"another file", "{\"Gold\":1}", "the export is not a Lanehold save export"},
      {"cut short", good.substr(0, good.size() / 2), "is damaged: its checksum does not match"},
      {"cut after the header", good.substr(0, good.find('\n') + 1),
       "is damaged: its checksum line is missing"},
      {"one byte changed", flipped, "is damaged: its checksum does not match"},
      {"not a version", Export("{}", "one"), "is damaged: its format version 'one'"},
      {"newer version", Export("{}", "2"),
       "comes from a newer build (export version 2; this build reads up to 1)"},
      {"not JSON", Export("{\"records\": {"), "is damaged: its records are not JSON"},
      {"no records", Export("{\"build\": \"x\"}"), "is damaged: it holds no records"},
      {"a record missing", Export(EditedBody(good, [](json::Json& r) { r.erase("GD.jto"); })),
       "is damaged: it holds no GD.jto record"},
      {"game data of the wrong shape",
       Export(EditedBody(good, [](json::Json& r) { r["GD.jto"]["Gold"] = "lots"; })),
       "is damaged: GD.jto does not load (record shape:"},
      {"a configuration that fails its checks",
       Export(EditedBody(good, [](json::Json& r) { r["GC.jto"] = json::Json::object(); })),
       "is damaged: GC.jto does not load (record shape:"},
  };
  for (const auto& c : cases) {
    try {
      ParseSaveExport(c.text, "the export");
      // Reached only when parsing did not throw. An exception of another type is not caught here
      // and fails the test by itself.
      ADD_FAILURE() << c.damage << ": accepted";
    } catch (const SaveExportError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos)
          << c.damage << ": " << e.what();
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << "one line";
    }
  }
}

TEST_F(SaveExportFolder, ImportKeepsTheCurrentFilesAsideThenWritesTheImportedRecords) {
  // The bytes are read before the import so that the backup can be compared with the files as they
  // were on disk.
  const std::string gd = Bytes("GD.jto");
  const std::string gs = Bytes("GS.jto");
  const std::string gc = Bytes("GC.jto");
  SaveExportRecords records = StoredSaveRecords();
  auto imported = json::FromText<ClientDatas::GameDatas>(records[1]);
  // Changing one value gives the import a visible result: the stored file must differ, and the
  // reloaded game must show 4242 gems.
  imported.Gem.GemValue = 4242;
  records[1] = json::ToText(imported);

  const fs::path backup = ImportSaveRecords(records, "20261225-142000");
  EXPECT_EQ(backup, tmp / "backups" / "backup-20261225-142000");
  EXPECT_EQ(ReadSaveFile(backup / "GD.jto"), gd);
  EXPECT_EQ(ReadSaveFile(backup / "GS.jto"), gs);
  EXPECT_EQ(ReadSaveFile(backup / "GC.jto"), gc);
  EXPECT_NE(Bytes("GD.jto"), gd);
  DTCtr::LoadLocalData();
  EXPECT_EQ(DTCtr::GD().Gem.GemValue, 4242);
  EXPECT_TRUE(dt.PendingNotices().empty()) << "the imported file loads as it is";
  // Taking the mark also removes it, so the first call returns true and the second false.
  EXPECT_TRUE(TakeSaveImportMark(tmp.path())) << "the next start keeps it over the cloud's";
  EXPECT_FALSE(TakeSaveImportMark(tmp.path())) << "once";

  // A second import in the same second gets a folder of its own.
  EXPECT_EQ(ImportSaveRecords(records, "20261225-142000"),
            tmp / "backups" / "backup-20261225-142000-2");
}

TEST(SaveExportFiles, TheNewestExportIsFoundByItsTimeStampedName) {
  test::TempDir tmp{"lanehold-export"};
  EXPECT_FALSE(NewestSaveExport(tmp / "exports").has_value()) << "no folder yet";
  WriteSaveExportFile(SaveExportPath(tmp.path(), "20261224-235959"), "a");
  WriteSaveExportFile(SaveExportPath(tmp.path(), "20261225-080000"), "b");
  // This name sorts after the exports and the file is written last, so neither the highest name
  // nor the latest write alone would give the right answer.
  WriteSaveExportFile(tmp / "exports" / "notes.txt", "c");
  EXPECT_EQ(NewestSaveExport(tmp / "exports"),
            tmp / "exports" / "lanehold-20261225-080000.lhexport");
}

}  // namespace

}  // namespace lanehold
