/*
 * Checks the save file format layer by layer: the JSON text is encrypted with AES-256-CBC, turned
 * into Base64 and framed with a length prefix, and decoding undoes this in reverse. A decode that
 * fails throws a SaveFormatError holding the step it failed at. The tests try the prefix and
 * Base64 alone, then damage a good file at different layers and compare the reported steps. The
 * last test lets the openssl program decrypt a file saved through DTCtr and compares the result
 * with the record's own text.
 */
#include "state/save_codec.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "common/sample_game_datas.hpp"
#include "common/temp_dir.hpp"
#include "common/test_save_key.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/save_record.hpp"
#include "state/save_file_store.hpp"

namespace lanehold {

namespace {

using lanehold::SaveFormatError;
using lanehold::SaveKey;
using lanehold::SaveStep;

const lanehold::SaveKey& kKey = lanehold::test::kTestSaveKey;

// The step a decode of these bytes fails at, as GD.jto.
std::optional<SaveStep> FailingStep(const std::string& bytes, const SaveKey& key = kKey) {
  try {
    // The record is parsed as well as decoded, so text that decrypts properly but doesn't fit the
    // record is reported too.
    lanehold::ParseGameDataRecord(lanehold::DecodeSaveFile(bytes, key));
  } catch (const SaveFormatError& e) {
    // rfind with position 0 can match only at the start, so this is a "starts with" check.
    EXPECT_EQ(std::string(e.what()).rfind(std::string(lanehold::SaveStepName(e.step())), 0), 0u)
        << "the message starts with the step: " << e.what();
    return e.step();
  }
  // Nothing was thrown: the bytes decode and form a record.
  return std::nullopt;
}

TEST(SaveCodec, LengthPrefixUsesSevenBitGroups) {
  struct Case {
    size_t length;
    std::string prefix;
  };
  // The lowest seven bits come first, and the high bit marks that another byte follows. 200 is 1 *
  // 128 + 72, so the first byte is 72 + 0x80 = 0xc8 and the second is 0x01. The zero prefix is
  // built with a count because the literal "\0" would convert to an empty string.
  const Case cases[] = {
      {0, std::string(1, '\0')}, {100, "\x64"},     {127, "\x7f"},
      {128, "\x80\x01"},         {200, "\xc8\x01"}, {16384, std::string("\x80\x80\x01", 3)},
  };
  for (const Case& c : cases) {
    const std::string text(c.length, 'A');
    const std::string framed = lanehold::FrameText(text);
    EXPECT_EQ(framed.substr(0, c.prefix.size()), c.prefix) << c.length;
    EXPECT_EQ(framed.size(), c.prefix.size() + c.length) << c.length;
    // Bytes after the text are not part of it.
    EXPECT_EQ(lanehold::UnframeText(framed + "trailing junk"), text) << c.length;
  }
}

TEST(SaveCodec, BadLengthPrefixesAreRejected) {
  // The literal "\x05" is kept apart from "abc" because a, b and c are hex digits and would be
  // taken into the escape. The last prefix has the permitted five bytes, but 0x7f shifted left by
  // 28 bits needs 35 bits.
  const std::string cases[] = {
      "",      // empty file
      "\x80",  // ends inside the length
      std::string("\x05"
                  "abc"),                       // length past the end
      std::string("\xff\xff\xff\xff\xff\x01"),  // more than five bytes
      std::string("\xff\xff\xff\xff\x7f"),      // beyond 32 bits
  };
  for (const std::string& bytes : cases) {
    try {
      lanehold::UnframeText(bytes);
      ADD_FAILURE() << "accepted a bad prefix of " << bytes.size() << " bytes";
    } catch (const SaveFormatError& e) {
      EXPECT_EQ(e.step(), SaveStep::LengthPrefix);
    }
  }
}

TEST(SaveCodec, Base64IsStrictStandardWithPadding) {
  // One, two and three bytes cover both amounts of padding and none. The last pair needs the
  // characters + and /, which differ in the URL-safe alphabet.
  const std::pair<std::string, std::string> known[] = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xfb\xff", "+/8="},
  };
  for (const auto& [bytes, text] : known) {
    EXPECT_EQ(lanehold::EncodeBase64(bytes), text);
    EXPECT_EQ(lanehold::DecodeBase64(text), bytes);
  }
  // In order: padding cut short, a line break, a URL-safe character, padding too early, data after
  // the padding, and a space.
  for (const char* bad : {"Zg=", "Zm9v\n", "Zm-v", "Z=9v", "Zg==Zm9v", "Zm 9"}) {
    EXPECT_THROW(lanehold::DecodeBase64(bad), SaveFormatError) << bad;
  }
}

TEST(SaveCodec, RoundTripReplacesNonAsciiWithQuestionMarks) {
  const std::string json = "{\"Name\":\"Caf\xc3\xa9\"}";
  const std::string back = lanehold::DecodeSaveFile(lanehold::EncodeSaveFile(json, kKey), kKey);
  // The replacement works on bytes, not characters: the é takes two bytes in UTF-8 and becomes two
  // question marks.
  EXPECT_EQ(back, "{\"Name\":\"Caf??\"}");
  // The same IV for every save: equal records give equal files.
  EXPECT_EQ(lanehold::EncodeSaveFile(json, kKey), lanehold::EncodeSaveFile(json, kKey));
}

TEST(SaveCodec, EachDamageIsReportedAtItsStep) {
  const std::string good =
      lanehold::EncodeSaveFile(lanehold::json::ToText(lanehold::test::MakePlayedGameDatas()), kKey);
  // If the undamaged file didn't decode, the failures below would prove nothing, so the test stops
  // here.
  ASSERT_FALSE(FailingStep(good).has_value());

  std::string badChar = good;
  // The prefix takes at most five bytes, so index 10 lies within the Base64 text.
  badChar[10] = '*';
  std::string flippedCipher = lanehold::UnframeText(good);
  {
    // The change is made beneath Base64 and the prefix, and both are then rebuilt, so those steps
    // pass. In CBC a changed cipher block affects its own plaintext block and the next one. The
    // padding at the end stays intact, so decryption succeeds and the damage first shows as broken
    // JSON.
    std::string cipher = lanehold::DecodeBase64(flippedCipher);
    cipher[0] = static_cast<char>(cipher[0] ^ 0x01);  // garbles the first block of plaintext
    flippedCipher = lanehold::FrameText(lanehold::EncodeBase64(cipher));
  }
  // Also 32 characters, so it passes the size check and fails on the padding of the last block.
  // Random bytes form valid padding about once in 256 tries, so a change to the sample record or
  // the keys could move this failure to a later step.
  const SaveKey otherKey{"vutsrqponmlkjihgfedcba9876543210", kKey.iv};

  struct Case {
    const char* name;
    std::string bytes;
    SaveKey key;
    SaveStep step;
  };
  // Half a file keeps its original prefix, which then promises more bytes than are left. "short"
  // is 5 bytes, not a multiple of the 16-byte AES block.
  const Case cases[] = {
      {"empty", "", kKey, SaveStep::LengthPrefix},
      {"truncated", good.substr(0, good.size() / 2), kKey, SaveStep::LengthPrefix},
      {"bad Base64 character", badChar, kKey, SaveStep::Base64},
      {"not whole blocks", lanehold::FrameText(lanehold::EncodeBase64("short")), kKey,
       SaveStep::Decryption},
      {"wrong key", good, otherKey, SaveStep::Decryption},
      {"flipped bit", flippedCipher, kKey, SaveStep::Json},
      {"not JSON", lanehold::EncodeSaveFile("{\"Gold\":", kKey), kKey, SaveStep::Json},
      {"wrong member type", lanehold::EncodeSaveFile("{\"Gold\":{\"GoldValue\":\"x\"}}", kKey),
       kKey, SaveStep::RecordShape},
      {"not an object", lanehold::EncodeSaveFile("[1,2]", kKey), kKey, SaveStep::RecordShape},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FailingStep(c.bytes, c.key), c.step) << c.name;
  }
}

TEST(SaveCodec, KeyAndIvMustHaveTheirSizes) {
  EXPECT_THROW(lanehold::EncryptText("{}", SaveKey{"short", kKey.iv}), std::invalid_argument);
  EXPECT_THROW(lanehold::EncryptText("{}", SaveKey{kKey.key, "short"}), std::invalid_argument);
  try {
    lanehold::CheckSaveKey(SaveKey{"secret-value", kKey.iv});
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string(e.what()).find("secret-value"), std::string::npos)
        << "the message never carries the key";
  }
}

// Two digits for each byte, high half first, as openssl expects for -K and -iv: 'A' (0x41) gives
// "41".
std::string Hex(const std::string& s) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (const char c : s) {
    out.push_back(digits[(static_cast<unsigned char>(c) >> 4) & 15]);
    out.push_back(digits[static_cast<unsigned char>(c) & 15]);
  }
  return out;
}

// A file the game writes is plain AES-256-CBC over Base64 once the prefix is off, so any
// standard tool reads it.
TEST(SaveCodecFiles, OpensslCommandLineDecodesAGameFile) {
  if (::access("/usr/bin/openssl", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/openssl";
  const lanehold::test::TempDir tmp{"lanehold-codec"};
  const std::filesystem::path& dir = tmp.path();

  std::string expected;
  {
    DTCtr dt;
    dt.SetDataDir(dir);
    dt.SetSaveKey(kKey);
    DTCtr::SetGD(std::make_unique<ClientDatas::GameDatas>(lanehold::test::MakePlayedGameDatas()));
    DTCtr::SaveLocalData();
    // Taken after the save, so a value that saving sets in the record is part of the expected
    // text.
    expected = lanehold::json::ToText(DTCtr::GD());
  }
  const auto bytes = lanehold::ReadSaveFile(dir / "GD.jto");
  ASSERT_TRUE(bytes.has_value());
  { std::ofstream(dir / "text.b64", std::ios::binary) << lanehold::UnframeText(*bytes); }
  // -K and -iv give the raw key and IV, so no password derivation takes place. -A makes openssl
  // read the Base64 as a single line, which is how the file holds it.
  const std::string command = "/usr/bin/openssl enc -d -aes-256-cbc -K " + Hex(kKey.key) + " -iv " +
                              Hex(kKey.iv) + " -base64 -A -in " + (dir / "text.b64").string() +
                              " -out " + (dir / "plain.json").string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(dir / "plain.json", std::ios::binary);
  std::ostringstream plain;
  plain << in.rdbuf();
  EXPECT_EQ(plain.str(), expected);
}

}  // namespace

}  // namespace lanehold
