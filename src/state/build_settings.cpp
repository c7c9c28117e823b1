/*
 * Turns settings text and two environment variables into a BuildSettings, throwing
 * BuildSettingsError at the first fault. LoadBuildSettings fetches the text and hands it to
 * ParseBuildSettings, which fills the defaults from the JSON, lays the environment over them and
 * then checks the key, the IV, the advert rates and the store products. CheckAdvertSettings stands
 * outside that path and has to be called separately. The small checkers at the top word their own
 * messages from the setting name they are given, and the caller puts the source in front.
 */
#include "state/build_settings.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace lanehold {

namespace {

// The size is counted in bytes. The message gives the expected and actual sizes but never the
// value, because this checks the key and the IV.
void CheckLength(const std::string& value, size_t size, const std::string& what) {
  bool ascii = true;
  for (const char c : value) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7E) ascii = false;
  }
  if (value.size() != size || !ascii) {
    throw BuildSettingsError(what + " must be " + std::to_string(size) +
                             " printable ASCII characters (it has " + std::to_string(value.size()) +
                             " bytes" + (ascii ? "" : ", some of them not printable ASCII") + ")");
  }
}

// The 64 bytes include the prefix, so "app-" leaves 60 for the rest. A value that is only the
// prefix is refused, since the size must exceed the prefix's.
void CheckId(const std::string& value, std::string_view prefix, const std::string& what) {
  constexpr size_t kMaxLength = 64;
  bool shaped = value.size() > prefix.size() && value.size() <= kMaxLength &&
                value.compare(0, prefix.size(), prefix) == 0;
  for (const char c : value) {
    const auto u = static_cast<unsigned char>(c);
    const bool allowed = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                         (u >= '0' && u <= '9') ||
                         std::string_view("-_/~.").find(c) != std::string_view::npos;
    if (!allowed) shaped = false;
  }
  if (!shaped) {
    throw BuildSettingsError(what + " must be \"" + std::string(prefix) +
                             "\" followed by letters, digits, '-', '_', '/', '~' or '.', " +
                             std::to_string(kMaxLength) + " characters at most");
  }
}

void CheckRange(double value, double max, const std::string& what) {
  // Both ends are allowed. NaN compares false with everything and would pass the two comparisons,
  // so isfinite has to catch it.
  if (!std::isfinite(value) || value < 0 || value > max) {
    std::ostringstream range;
    range << what << " must be from 0 to " << max;
    throw BuildSettingsError(range.str());
  }
}

}  // namespace

void CheckAdvertSettings(const AdvertSettings& settings) {
  CheckId(settings.appId, "app-", "advertAppId");
  CheckId(settings.interstitialUnitId, "unit-", "advertInterstitialUnitId");
  CheckId(settings.rewardedUnitId, "unit-", "advertRewardedUnitId");
  bool printable = !settings.rewardedKeyword.empty() && settings.rewardedKeyword.size() <= 64;
  for (const char c : settings.rewardedKeyword) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7E) printable = false;
  }
  if (!printable) {
    throw BuildSettingsError("advertRewardedKeyword must be 1 to 64 printable ASCII characters");
  }
}

// Stops at the first member out of range, so the order of these lines decides which one is named
// when several are wrong.
void AdvertsSettings::Check() const {
  CheckRange(loadFails, 1, "adverts.loadFails");
  CheckRange(showFails, 1, "adverts.showFails");
  CheckRange(noFill, 1, "adverts.noFill");
  CheckRange(closedEarly, 1, "adverts.closedEarly");
  CheckRange(watchSeconds, 60, "adverts.watchSeconds");
}

// Works on a copy and assigns it back after the last pair, so a throw halfway leaves this object
// as it was. A name given twice takes its later rate. watchSeconds has no name here and cannot be
// overridden.
void AdvertsSettings::ApplyOverride(std::string_view text) {
  const std::pair<std::string_view, double AdvertsSettings::*> names[] = {
      {"load", &AdvertsSettings::loadFails},
      {"show", &AdvertsSettings::showFails},
      {"nofill", &AdvertsSettings::noFill},
      {"early", &AdvertsSettings::closedEarly},
  };
  const std::string usage =
      " (expected NAME=RATE pairs separated by commas, NAME one of load, show, nofill, early, "
      "RATE from 0 to 1, e.g. load=0.3,early=0.5)";
  // Always throws, so the code after a call to it can rely on the condition that was tested, such
  // as member not being null.
  const auto refuse = [&usage](const std::string& what) {
    std::string message = "advert failures: ";
    message.append(what).append(usage);
    throw BuildSettingsError(message);
  };
  AdvertsSettings result = *this;
  size_t start = 0;
  // The comparison is <= so that an empty text, or the empty piece after a trailing comma, is
  // still looked at and refused for having no '='. For "load=0.3,early=0.5" (18 characters) start
  // goes 0, 9, 19, and 19 ends the loop.
  while (start <= text.size()) {
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view pair = text.substr(start, comma - start);
    const size_t eq = pair.find('=');
    if (eq == std::string_view::npos) {
      refuse("\"" + std::string(pair) + "\" has no '='");
    }
    const std::string_view name = pair.substr(0, eq);
    const std::string value(pair.substr(eq + 1));
    double AdvertsSettings::*member = nullptr;
    for (const auto& [n, m] : names) {
      if (n == name) member = m;
    }
    if (member == nullptr) {
      refuse("unknown name \"" + std::string(name) + "\"");
    }
    char* end = nullptr;
    const double rate = std::strtod(value.c_str(), &end);
    // strtod stops at the first character it cannot use, so "0.3x" leaves end short of the value's
    // end and is refused. An empty value needs its own test, because there end already equals the
    // end of the text.
    if (value.empty() || end != value.c_str() + value.size() || !std::isfinite(rate) || rate < 0 ||
        rate > 1) {
      std::string what(name);
      what.append("=").append(value).append(" is not a rate from 0 to 1");
      refuse(what);
    }
    result.*member = rate;
    start = comma + 1;
  }
  *this = result;
}

namespace {

// The products in the order of their keys.
constexpr std::pair<std::string_view, PurchaseProductSettings PurchasesSettings::*>
    kPurchaseProducts[] = {
        {"starterPack", &PurchasesSettings::starterPack},
        {"masterPack", &PurchasesSettings::masterPack},
        {"legendaryPack", &PurchasesSettings::legendaryPack},
        {"troopSlotPack", &PurchasesSettings::troopSlotPack},
        {"powerBoosterPack", &PurchasesSettings::powerBoosterPack},
        {"dailyGemPack", &PurchasesSettings::dailyGemPack},
        {"gemPack1", &PurchasesSettings::gemPack1},
        {"gemPack2", &PurchasesSettings::gemPack2},
        {"addMoreDailyGem", &PurchasesSettings::addMoreDailyGem},
};

}  // namespace

// The pointer returned leads into this object, so it must not be used after the object is gone.
// Names are compared exactly, including case.
const PurchaseProductSettings* PurchasesSettings::Find(std::string_view key) const {
  for (const auto& [name, member] : kPurchaseProducts) {
    if (name == key) return &(this->*member);
  }
  return nullptr;
}

// Goes through the products in table order and throws at the first fault; failRate comes last.
// accountFile is not checked.
void PurchasesSettings::Check() const {
  std::vector<std::string_view> ids;
  for (const auto& [name, member] : kPurchaseProducts) {
    const PurchaseProductSettings& product = this->*member;
    const std::string what = "purchases." + std::string(name);
    bool idShaped = !product.id.empty() && product.id.size() <= 64;
    for (const char c : product.id) {
      const auto u = static_cast<unsigned char>(c);
      const bool allowed = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                           (u >= '0' && u <= '9') || c == '.' || c == '_' || c == '-';
      if (!allowed) idShaped = false;
    }
    if (!idShaped) {
      throw BuildSettingsError(what + ".id must be 1 to 64 letters, digits, '.', '_' or '-'");
    }
    // ids holds views of the members' own strings, which stay valid because this method changes
    // nothing. The shape test comes first, so the id quoted in this message holds plain characters
    // only.
    if (std::find(ids.begin(), ids.end(), product.id) != ids.end()) {
      throw BuildSettingsError(what + ".id \"" + product.id + "\" is the id of another product");
    }
    ids.push_back(product.id);
    bool priceShaped = !product.price.empty() && product.price.size() <= 16;
    for (const char c : product.price) {
      // The cast matters: where char is signed, bytes from 0x80 up would be negative and count as
      // control characters. With it, currency signs in UTF-8 pass, each byte counting towards the
      // 16: a euro sign takes three, so one followed by "1.99" makes 7.
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) priceShaped = false;
    }
    if (!priceShaped) {
      throw BuildSettingsError(what + ".price must be 1 to 16 printable characters");
    }
  }
  CheckRange(failRate, 1, "purchases.failRate");
}

// Checks on each call, since both members are public and may have changed after loading.
SaveKey BuildSettings::GetSaveKey() const {
  CheckLength(saveKey, 32, "saveKey");
  CheckLength(saveIv, 16, "saveIv");
  return SaveKey{saveKey, saveIv};
}

BuildSettings ParseBuildSettings(std::string_view text, std::string_view source,
                                 const EnvLookup& env) {
  BuildSettings settings;
  const std::string src(source);
  try {
    const json::Json j = json::Json::parse(text);
    if (!j.is_object()) throw BuildSettingsError(src + ": expected a JSON object of settings");
    json::ReadRecord(j, settings, json::Misfit::Refuse);
  } catch (const json::MemberError& e) {
    throw BuildSettingsError(src + ": " + e.what());
  } catch (const nlohmann::json::parse_error& e) {
    // The parser's message quotes the text it last read, which may be part of a secret.
    throw BuildSettingsError(src + ": not JSON (error at byte " + std::to_string(e.byte) + ")");
  } catch (const nlohmann::json::exception& e) {
    throw BuildSettingsError(src + ": " + e.what());
  }
  // An empty result counts as not set and keeps the file's key. The length is checked here as well
  // as below so that the message names the variable and not the setting.
  if (const std::string key = env("LANEHOLD_SAVE_KEY"); !key.empty()) {
    CheckLength(key, 32, "LANEHOLD_SAVE_KEY");
    settings.saveKey = key;
  }
  if (const std::string iv = env("LANEHOLD_SAVE_IV"); !iv.empty()) {
    CheckLength(iv, 16, "LANEHOLD_SAVE_IV");
    settings.saveIv = iv;
  }
  try {
    // Called only for its checks; the result is dropped. It runs after the environment is applied,
    // so a file without a key or IV is accepted when the variables supply them.
    settings.GetSaveKey();
    settings.adverts.Check();
    settings.purchases.Check();
  } catch (const BuildSettingsError& e) {
    throw BuildSettingsError(src + ": " + e.what());
  }
  return settings;
}

BuildSettings LoadBuildSettings(const std::filesystem::path& file, const EnvLookup& env) {
  std::error_code ec;
  // The error code overload does not throw, and a failed lookup counts as a missing file. The
  // empty object still goes through the checks, so without a file the key and IV must come from
  // the environment.
  if (!std::filesystem::exists(file, ec)) return ParseBuildSettings("{}", file.string(), env);
  std::ifstream in(file, std::ios::binary);
  if (!in) throw BuildSettingsError(file.string() + ": cannot be opened");
  std::ostringstream text;
  // An empty file inserts nothing and goes on as empty text, which the parser refuses as not JSON.
  // Hence only in.bad(), a real read error, is tested below.
  text << in.rdbuf();
  if (in.bad()) throw BuildSettingsError(file.string() + ": cannot be read");
  return ParseBuildSettings(text.str(), file.string(), env);
}

}  // namespace lanehold
