/*
 * Runs the save tool against files in a temporary folder and checks that it agrees with the game
 * on what a good save is. One test passes a file from the game through Decode, a text edit and
 * Encode, then back into the game; the others feed Verify and Encode broken input and look at the
 * exit code and message. The record kind comes from the file name unless the tool was built with
 * one.
 */
#include "progression/save_tool.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/sample_game_datas.hpp"
#include "common/temp_dir.hpp"
#include "common/test_save_key.hpp"
#include "progression/dt_ctr.hpp"
#include "state/save_file_store.hpp"

namespace lanehold {

namespace {

namespace fs = std::filesystem;
using lanehold::SaveRecordKind;
using lanehold::SaveTool;

const lanehold::SaveKey& kKey = lanehold::test::kTestSaveKey;

class SaveToolFiles : public ::testing::Test {
 protected:
  fs::path Write(const std::string& name, const std::string& bytes) {
    // The unnamed stream is destroyed at the end of this statement, so the bytes are flushed and
    // the file is closed before the path is returned.
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  }

  lanehold::test::TempDir tmp{"lanehold-tool"};
  // Initialised from tmp, so it has to stay declared below it.
  fs::path dir = tmp.path();
};

TEST_F(SaveToolFiles, GameFilesDecodeAndToolFilesLoadInTheGame) {
  const SaveTool tool(kKey, std::nullopt);
  {
    // The inner scope ends this DTCtr before the one that loads the edited file is created.
    DTCtr dt;
    dt.SetDataDir(dir);
    dt.SetSaveKey(kKey);
    DTCtr::SetGD(std::make_unique<ClientDatas::GameDatas>(lanehold::test::MakePlayedGameDatas()));
    DTCtr::SaveLocalData();
  }
  const auto decoded = tool.Decode(dir / "GD.jto");
  ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
  EXPECT_NE(decoded.out.find("\n  \"Statistical\": {"), std::string::npos) << "indented";
  EXPECT_EQ(tool.Verify(dir / "GD.jto").exitCode, 0);

  // Edit the decoded text and write it back as the game's file.
  std::string edited = decoded.out;
  const std::string from = "\"EnemyKillCount\": 12345";
  // If the text were not found, replace would throw for a position past the end, so a changed
  // number format cannot go unnoticed.
  edited.replace(edited.find(from), from.size(), "\"EnemyKillCount\": 999");
  const fs::path json = Write("edited.json", edited);
  // The source is called edited.json, which names no record, so the kind has to come from the
  // target's name.
  const auto encoded = tool.Encode(json, dir / "GD.jto");
  ASSERT_EQ(encoded.exitCode, 0) << encoded.err;
  EXPECT_TRUE(fs::exists(dir / "GD.jto.bak"));

  DTCtr dt;
  dt.SetDataDir(dir);
  dt.SetSaveKey(kKey);
  DTCtr::CheckLoadData();
  EXPECT_EQ(DTCtr::GD().Statistical.EnemyKillCount, 999);
  // A value that was not edited comes through the round trip unchanged.
  EXPECT_EQ(DTCtr::GD().Gold.GoldValue, 1234.5);
  EXPECT_TRUE(dt.PendingNotices().empty());
}

TEST_F(SaveToolFiles, VerifyNamesTheFailingStepOnOneLine) {
  const SaveTool tool(kKey, std::nullopt);
  const std::string good = lanehold::EncodeSaveFile("{\"IsOnMusic\":false}", kKey);
  struct Case {
    std::string name;
    std::string bytes;
    int exitCode;
    std::string reason;
  };
  // Each row fails one step later than the row before it, from length prefix to record shape. The
  // first row passes because bytes after the framed length are ignored, and the last fails because
  // save.jto does not tell which record it holds.
  const Case cases[] = {
      {"GS.jto", good + "extra", 0, ""},
      {"GS-truncated.jto", good.substr(0, 20), 1, "length prefix"},
      {"GS-b64.jto", lanehold::FrameText("@@@@"), 1, "Base64"},
      {"GS-key.jto", lanehold::EncodeSaveFile("{}", {"vutsrqponmlkjihgfedcba9876543210", kKey.iv}),
       1, "decryption"},
      {"GS-json.jto", lanehold::EncodeSaveFile("{\"IsOnMusic\":", kKey), 1, "JSON"},
      // A settings member of the wrong type only costs that member; a document that is no
      // record at all is refused.
      {"GS-shape.jto", lanehold::EncodeSaveFile("[false]", kKey), 1, "record shape"},
      // The same text is a good settings file but not a configuration.
      {"GC.jto", good, 1, "record shape"},
      {"save.jto", good, 1, "--record"},
  };
  for (const Case& c : cases) {
    const auto result = tool.Verify(Write(c.name, c.bytes));
    EXPECT_EQ(result.exitCode, c.exitCode) << c.name << ": " << result.err;
    if (c.exitCode == 0) continue;
    EXPECT_EQ(result.err.find('\n'), std::string::npos) << result.err;
    // For save.jto only the file name and colon are looked for here, since the --record hint need
    // not follow them directly; the next check finds it anywhere in the message.
    EXPECT_NE(result.err.find(c.name + ": " + (c.reason == "--record" ? "" : c.reason)),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
  }
  // --record decides over the name.
  EXPECT_EQ(SaveTool(kKey, SaveRecordKind::GameSetting).Verify(dir / "save.jto").exitCode, 0);
}

TEST_F(SaveToolFiles, EncodeRefusesDocumentsTheGameCannotLoad) {
  const SaveTool tool(kKey, SaveRecordKind::GameData);
  const fs::path target = Write("GD.jto", "old bytes");
  // JSON cut short, a gold value that is text, and an array where an object is expected: each is
  // refused before the target is touched.
  for (const char* text : {"{\"Gold\":", "{\"Gold\":{\"GoldValue\":\"x\"}}", "[]"}) {
    const auto result = tool.Encode(Write("in.json", text), target);
    EXPECT_EQ(result.exitCode, 1) << text;
    EXPECT_FALSE(result.err.empty());
  }
  EXPECT_EQ(lanehold::ReadSaveFile(target), "old bytes");
}

}  // namespace

}  // namespace lanehold
