#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace lanehold {

// A fixed list of literal strings fetched by passing the same text as key, so that the
// list is the one place where these literals are written.
class StringTable {
 public:
  StringTable(std::initializer_list<const char*> entries)
      : entries_(entries.begin(), entries.end()) {}

  // The entry equal to key; an empty string (and an error in the log) for an unknown key.
  const std::string& operator[](std::string_view key) const;
  bool Contains(std::string_view key) const;
  const std::vector<std::string>& Entries() const { return entries_; }

 private:
  std::vector<std::string> entries_;
};

}  // namespace lanehold
