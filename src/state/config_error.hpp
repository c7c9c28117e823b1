#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace lanehold {

// A configuration document that cannot be used. The message names the document and, when
// one is to blame, the member ("BattlePage.Upgrade.Attack.GoldBase").
class ConfigError : public std::runtime_error {
 public:
  ConfigError(std::string source, std::string member, const std::string& message)
      : std::runtime_error(message), source_(std::move(source)), member_(std::move(member)) {}

  const std::string& source() const { return source_; }
  // Dotted path of the member at fault; empty when the document as a whole is.
  const std::string& member() const { return member_; }

 private:
  std::string source_;
  std::string member_;
};

}  // namespace lanehold
