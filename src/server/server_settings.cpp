/*
 * Turns a JSON settings file into typed values inside the caller's ServerSettings.
 * LoadServerSettings parses the whole text first, then walks its members and matches each name
 * against a chain of branches. The branches pass values through IntegerIn, SecondsIn or Addresses,
 * which throw with the setting's name when a value does not fit. One handler around the loop puts
 * the file path in front of such messages.
 */
#include "server/server_settings.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "server/forwarded_address.hpp"

namespace lanehold {

namespace server {
namespace {

// The type test comes first, so get is not called on text or null. A fraction such as 1.0 is
// refused because it parses as a float. An unsigned value above the int64_t range turns negative
// when read (18446744073709551615 becomes -1) and so falls below min, which holds while callers
// pass a min of 0 or more.
int64_t IntegerIn(const nlohmann::json& v, const std::string& name, int64_t min, int64_t max) {
  if (!v.is_number_integer() || v.get<int64_t>() < min || v.get<int64_t>() > max) {
    throw std::runtime_error("\"" + name + "\" must be an integer from " + std::to_string(min) +
                             " to " + std::to_string(max));
  }
  return v.get<int64_t>();
}

std::chrono::seconds SecondsIn(const nlohmann::json& v, const std::string& name) {
  return std::chrono::seconds(IntegerIn(v, name, 1, 3600));
}

// One bad element refuses the whole array, while an empty array is accepted and gives an empty
// list.
std::vector<std::string> Addresses(const nlohmann::json& v, const std::string& name) {
  const std::string fault = "\"" + name + "\" must be an array of IP addresses";
  if (!v.is_array()) throw std::runtime_error(fault);
  std::vector<std::string> addresses;
  for (const auto& a : v) {
    if (!a.is_string() || NormalisedAddress(a.get<std::string>()).empty()) {
      // The offending text is quoted only when the element is a string; get<std::string> would
      // throw a different exception type for a number.
      throw std::runtime_error(fault + (a.is_string() ? ": \"" + a.get<std::string>() + "\"" : ""));
    }
    // The address is stored as it was written; the normalised form serves only as the test.
    addresses.push_back(a.get<std::string>());
  }
  return addresses;
}

}  // namespace

void LoadServerSettings(const std::filesystem::path& file, ServerSettings& settings) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the settings file " + file.string());
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions switched off, a syntax error yields a discarded value, so bad syntax and a
  // non-object root share one message.
  const auto doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    throw std::runtime_error("the settings file " + file.string() + " is not a JSON object");
  }
  try {
    // Values are stored as the loop meets them, so when a later member throws, the ones already
    // handled stay changed in settings.
    for (const auto& [name, v] : doc.items()) {
      if (name == "adminKey") {
        if (!v.is_string()) throw std::runtime_error("\"adminKey\" must be a string");
        settings.service.adminKey = v.get<std::string>();
      } else if (name == "ticketLifetimeHours") {
        settings.service.ticketLifetime = std::chrono::hours(IntegerIn(v, name, 1, 8760));
      } else if (name == "rateLimitRequests") {
        // The upper bound of 1000000000 fits in a 32-bit int, so the cast loses nothing. The other
        // int settings have smaller bounds for the same result.
        settings.service.rateLimitRequests = static_cast<int>(IntegerIn(v, name, 1, 1000000000));
      } else if (name == "rateLimitWindowSeconds") {
        settings.service.rateLimitWindow = std::chrono::seconds(IntegerIn(v, name, 1, 86400));
      } else if (name == "maxTicketsPerAccount") {
        settings.service.maxLiveTicketsPerAccount = static_cast<int>(IntegerIn(v, name, 1, 1000));
      } else if (name == "adminKeyMaxFailures") {
        settings.service.adminKeyMaxFailures = static_cast<int>(IntegerIn(v, name, 1, 1000));
      } else if (name == "adminLockoutSeconds") {
        settings.service.adminLockout = std::chrono::seconds(IntegerIn(v, name, 1, 604800));
      } else if (name == "maxDataKeysPerRequest") {
        settings.service.maxDataKeysPerRequest = static_cast<int>(IntegerIn(v, name, 1, 10000));
      } else if (name == "maxStatisticsPerRequest") {
        settings.service.maxStatisticsPerRequest = static_cast<int>(IntegerIn(v, name, 1, 10000));
      } else if (name == "maxKillsPerSecond") {
        settings.service.maxKillsPerSecond = static_cast<int>(IntegerIn(v, name, 1, 1000000));
      } else if (name == "databaseBusyTimeoutMillis") {
        // Zero is accepted here, unlike for the other integer settings, whose lower bounds start
        // at 1.
        settings.service.databaseBusyTimeout =
            std::chrono::milliseconds(IntegerIn(v, name, 0, 600000));
      } else if (name == "maxBodyBytes") {
        // One setting feeds both the service and the HTTP limits, so the two layers agree on the
        // largest body. The upper bound is 1073741824 bytes.
        const auto bytes = static_cast<std::size_t>(IntegerIn(v, name, 1024, 1LL << 30));
        settings.service.maxBodyBytes = bytes;
        settings.http.limits.maxBodyBytes = bytes;
      } else if (name == "threads") {
        settings.http.threads = static_cast<std::size_t>(IntegerIn(v, name, 1, 1024));
      } else if (name == "maxHeaderBytes") {
        settings.http.limits.maxHeaderBytes =
            static_cast<std::size_t>(IntegerIn(v, name, 1024, 1 << 20));
      } else if (name == "maxHeaderCount") {
        settings.http.limits.maxHeaderCount =
            static_cast<std::size_t>(IntegerIn(v, name, 8, 10000));
      } else if (name == "headerTimeoutSeconds") {
        settings.http.headerTimeout = SecondsIn(v, name);
      } else if (name == "bodyTimeoutSeconds") {
        settings.http.bodyTimeout = SecondsIn(v, name);
      } else if (name == "keepAliveTimeoutSeconds") {
        settings.http.keepAliveTimeout = SecondsIn(v, name);
      } else if (name == "maxConnections") {
        settings.http.maxConnections = static_cast<std::size_t>(IntegerIn(v, name, 1, 1000000));
      } else if (name == "maxConnectionsPerAddress") {
        settings.http.maxConnectionsPerAddress =
            static_cast<std::size_t>(IntegerIn(v, name, 1, 1000000));
      } else if (name == "listenBacklog") {
        settings.http.listenBacklog = static_cast<int>(IntegerIn(v, name, 1, 65535));
      } else if (name == "trustedProxies") {
        settings.http.trustedProxies = Addresses(v, name);
      } else {
        throw std::runtime_error("unknown setting \"" + name + "\"");
      }
    }
  } catch (const std::runtime_error& e) {
    // Both errors raised before the loop already name the file and lie outside this try, so the
    // path appears once in a message.
    throw std::runtime_error("the settings file " + file.string() + ": " + e.what());
  }
}

}  // namespace server

}  // namespace lanehold
