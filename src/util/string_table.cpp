/*
 * Looks up entries by linear search over the list, comparing whole strings with case.
 */
#include "util/string_table.hpp"

#include "util/log.hpp"

namespace lanehold {

const std::string& StringTable::operator[](std::string_view key) const {
  for (const std::string& entry : entries_) {
    if (entry == key) return entry;
  }
  // Static because a reference to it is returned and must outlive the call.
  static const std::string kEmpty;
  log::Error(std::string("string table has no entry \"") + std::string(key) + "\"");
  return kEmpty;
}

bool StringTable::Contains(std::string_view key) const {
  for (const std::string& entry : entries_) {
    if (entry == key) return true;
  }
  return false;
}

}  // namespace lanehold
