#include "progression/game_setting.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "progression/dt_ctr.hpp"
#include "progression/progression_events.hpp"
#include "util/log.hpp"

namespace lanehold {

namespace {

std::string MemberPath(const json::Where& at, std::string_view key) {
  std::string path = at.Path();
  if (!path.empty()) path += '.';
  path += key;
  return path;
}

// Reads one member when present; one that does not fit keeps the field's value (its default
// in a record being read), with a warning.
template <class T>
void ReadLenient(const json::Json& j, const char* key, T& value, const json::Where& at) {
  T read = value;
  try {
    json::ReadMember(j, key, read, at);
  } catch (const json::MemberError& e) {
    log::Warning(std::string("settings: ") + e.what() + "; its default is kept");
    return;
  }
  value = std::move(read);
}

// Members a record of type T does not write are dropped, with a warning each.
template <class T>
void WarnUnknown(const json::Json& j, const json::Where& at) {
  const json::Json known = T{};
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (known.contains(it.key())) continue;
    log::Warning("settings: " + MemberPath(at, it.key()) + " is not a setting; dropped");
  }
}

}  // namespace

void to_json(json::Json& j, const GS_USER_PROFILE& v) {
  j = json::Json::object();
  json::AppendMember(j, "PlayerId", v.PlayerId);
  json::AppendMember(j, "Tick_dateStartGame", v.Tick_dateStartGame);
  json::AppendMember(j, "VerCheckConfig", v.VerCheckConfig);
}

void ReadFields(const json::Json& j, GS_USER_PROFILE& v, const json::Where& at) {
  ReadLenient(j, "PlayerId", v.PlayerId, at);
  ReadLenient(j, "Tick_dateStartGame", v.Tick_dateStartGame, at);
  ReadLenient(j, "VerCheckConfig", v.VerCheckConfig, at);
  WarnUnknown<GS_USER_PROFILE>(j, at);
}

void to_json(json::Json& j, const GAME_SETTING& v) {
  j = json::Json::object();
  json::AppendMember(j, "GS_UserProfile", v.GS_UserProfile);
  json::AppendMember(j, "IsOnMusic", v.IsOnMusic);
  json::AppendMember(j, "IsOnSound", v.IsOnSound);
  json::AppendMember(j, "IsOnVibrate", v.IsOnVibrate);
  json::AppendMember(j, "IdLanguage", v.IdLanguage);
  json::AppendMember(j, "VerUpdate", v.VerUpdate);
}

void ReadFields(const json::Json& j, GAME_SETTING& v, const json::Where& at) {
  ReadLenient(j, "GS_UserProfile", v.GS_UserProfile, at);
  ReadLenient(j, "IsOnMusic", v.IsOnMusic, at);
  ReadLenient(j, "IsOnSound", v.IsOnSound, at);
  ReadLenient(j, "IsOnVibrate", v.IsOnVibrate, at);
  ReadLenient(j, "IdLanguage", v.IdLanguage, at);
  ReadLenient(j, "VerUpdate", v.VerUpdate, at);
  WarnUnknown<GAME_SETTING>(j, at);
  if (v.IdLanguage < 0) {
    log::Warning("settings: " + MemberPath(at, "IdLanguage") + " " + std::to_string(v.IdLanguage) +
                 " is not a language; read as 0");
    v.IdLanguage = 0;
  }
}

void GAME_SETTING::SetOnOffMusic() {
  const bool wasOn = IsOnMusic;
  IsOnMusic = !IsOnMusic;
  lanehold::ProgressionEvents::MuteChanged(wasOn);
  DTCtr::NotifySaveSetting();
}

void GAME_SETTING::SetOnOffSound() {
  IsOnSound = !IsOnSound;
  DTCtr::NotifySaveSetting();
}

void GAME_SETTING::SetOnOffVibrate() {
  IsOnVibrate = !IsOnVibrate;
  DTCtr::NotifySaveSetting();
}

void GAME_SETTING::SetChangeLocalization(bool isArrowLeft) {
  IdLanguage = std::clamp(IdLanguage, 0, DTCtr::LanguageCount() - 1);
  if (isArrowLeft) {
    if (IdLanguage > 0) --IdLanguage;
  } else if (IdLanguage < DTCtr::LanguageCount() - 1) {
    ++IdLanguage;
  }
  lanehold::ProgressionEvents::LanguageChanged();
  DTCtr::NotifySaveSetting();
}

}  // namespace lanehold
