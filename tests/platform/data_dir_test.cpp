/*
 * Checks how the save folder is picked from environment variables and how it is created on disk.
 * The variable lookup is passed in as a function, so the choice runs against a map; creation runs
 * in a throwaway folder under /tmp.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/data_dir.hpp"

namespace {

namespace fs = std::filesystem;

TEST(SaveDataDir, DefaultFollowsXdgThenHome) {
  struct Case {
    std::map<std::string, std::string> env;
    fs::path expected;
  };
  // A relative XDG_DATA_HOME counts as unset, so HOME decides; with neither variable the result is
  // an empty path.
  const Case cases[] = {
      {{{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/p"}}, "/x/data/lanehold"},
      {{{"XDG_DATA_HOME", "relative"}, {"HOME", "/home/p"}}, "/home/p/.local/share/lanehold"},
      {{{"HOME", "/home/p"}}, "/home/p/.local/share/lanehold"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    const auto env = [&](const char* name) {
      const auto it = c.env.find(name);
      return it == c.env.end() ? std::string() : it->second;
    };
    EXPECT_EQ(lanehold::DefaultDataDir(env), c.expected);
  }
}

TEST(SaveDataDirFiles, CreatedOnDemandAndRefusedWhenNotAFolder) {
  char pattern[] = "/tmp/lanehold-datadir-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const fs::path root = pattern;
  lanehold::EnsureDataDir(root / "a" / "lanehold");
  EXPECT_TRUE(fs::is_directory(root / "a" / "lanehold"));
  lanehold::EnsureDataDir(root / "a" / "lanehold");  // already there
  { std::ofstream(root / "file") << "x"; }
  EXPECT_THROW(lanehold::EnsureDataDir(root / "file"), fs::filesystem_error);
  // The empty path DefaultDataDir gives without either variable throws too.
  EXPECT_THROW(lanehold::EnsureDataDir(""), fs::filesystem_error);
  fs::remove_all(root);
}

}  // namespace
