/*
 * Checks that a folder gets one device id, 32 lowercase hex digits, which later calls read back,
 * and that a stored file without a valid id is renamed before a new id replaces it.
 */
#include "platform/system/device_id.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/temp_dir.hpp"

namespace lanehold {

namespace {

TEST(DeviceIdFiles, IsCreatedOnceAndThenStable) {
  lanehold::test::TempDir dir;
  const std::string id = lanehold::LoadOrCreateDeviceId(dir.path());
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(lanehold::LoadOrCreateDeviceId(dir.path()), id);

  lanehold::test::TempDir other;
  EXPECT_NE(lanehold::LoadOrCreateDeviceId(other.path()), id);
}

TEST(DeviceIdFiles, ADamagedFileIsKeptAsideAndReplaced) {
  lanehold::test::TempDir dir;
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // load.
  std::ofstream(dir / "device_id") << "not an id";
  const std::string id = lanehold::LoadOrCreateDeviceId(dir.path());
  EXPECT_EQ(id.size(), 32u);
  EXPECT_TRUE(std::filesystem::exists(dir / "device_id.bad"));
  EXPECT_EQ(lanehold::LoadOrCreateDeviceId(dir.path()), id);
}

}  // namespace

}  // namespace lanehold
