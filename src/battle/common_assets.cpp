/*
 * Builds the fifteen lab card text keys, tx171 to tx185, and maps each skin name to itself.
 */
#include "battle/common_assets.hpp"

#include <fmt/format.h>

#include "util/f_script.hpp"

namespace lanehold {

CommonAssets::CommonAssets() {
  for (int i = 171; i <= 185; ++i) strIdNameCardLab.push_back(fmt::format("tx{0}", i));
  for (const std::string& name : FScript::SkinNames()) strNameSkinChar.emplace(name, name);
}

}  // namespace lanehold
