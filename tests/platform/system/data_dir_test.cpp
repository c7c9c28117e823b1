/*
 * Checks how the data folder is chosen from environment variables and how it is then created on
 * disk. The choice takes its variables from a lookup function, so the cases need not alter the
 * process's environment.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "common/temp_dir.hpp"
#include "platform/system/data_dir.hpp"

namespace lanehold {

namespace {

namespace fs = std::filesystem;

TEST(DataDir, DefaultFollowsXdgThenHome) {
  struct Case {
    std::map<std::string, std::string> env;
    fs::path expected;
  };
  // A relative XDG_DATA_HOME is passed over for HOME. With neither set the path is empty, which
  // EnsureDataDir refuses in the next test.
  const Case cases[] = {
      {{{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/p"}}, "/x/data/lanehold"},
      {{{"XDG_DATA_HOME", "relative"}, {"HOME", "/home/p"}}, "/home/p/.local/share/lanehold"},
      {{{"HOME", "/home/p"}}, "/home/p/.local/share/lanehold"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    // Unset names give an empty string, so DefaultDataDir cannot tell unset from empty.
    const auto env = [&](const char* name) {
      const auto it = c.env.find(name);
      return it == c.env.end() ? std::string() : it->second;
    };
    EXPECT_EQ(lanehold::DefaultDataDir(env), c.expected);
  }
}

TEST(DataDirFiles, CreatedOnDemandAndRefusedWhenNotAFolder) {
  const lanehold::test::TempDir tmp{"lanehold-datadir"};
  const fs::path& root = tmp.path();
  // The parent "a" does not exist yet either, so both levels have to be made.
  lanehold::EnsureDataDir(root / "a" / "lanehold");
  EXPECT_TRUE(fs::is_directory(root / "a" / "lanehold"));
  lanehold::EnsureDataDir(root / "a" / "lanehold");  // already there
  { std::ofstream(root / "file") << "x"; }
  EXPECT_THROW(lanehold::EnsureDataDir(root / "file"), fs::filesystem_error);
  EXPECT_THROW(lanehold::EnsureDataDir(""), fs::filesystem_error);
}

}  // namespace

}  // namespace lanehold
