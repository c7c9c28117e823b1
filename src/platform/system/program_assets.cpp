/*
 * Resolves the link to the running executable, so the working directory has no influence on the
 * result.
 */
#include "platform/system/program_assets.hpp"

#include "version.hpp"

namespace lanehold {

std::filesystem::path ProgramAssetsDir() {
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
  return (program.parent_path() / kAssetsFromProgram).lexically_normal();
}

}  // namespace lanehold
