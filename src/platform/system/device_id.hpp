#pragma once

#include <filesystem>
#include <string>

namespace lanehold {

// The installation's stable identifier: 32 lower-case hex digits of secure random, kept in
// the data folder's "device_id" file. The first call creates the file; a file that does not
// hold such an id is replaced (and its old content kept as "device_id.bad"). Throws
// std::runtime_error when no id can be created or stored.
std::string LoadOrCreateDeviceId(const std::filesystem::path& dataDir);

}  // namespace lanehold
