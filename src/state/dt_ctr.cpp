/*
 * Holds the game's records behind one registered controller, DTCtr::ins, which the static
 * functions go through. The accessors need a controller to exist, while the setters, the
 * notifications and LanguageCount do without one. Records call the Notify functions after changing
 * themselves, and Run passes the call to a hook if one is set.
 */
#include "state/dt_ctr.hpp"

#include <cassert>

#include "state/game_configs.hpp"

DTCtr* DTCtr::ins = nullptr;

DTCtr::DTCtr()
    : gc_(std::make_unique<ConfigDatas::GameConfigs>()),
      gd_(std::make_unique<ClientDatas::GameDatas>()),
      gs_(std::make_unique<GAME_SETTING>()),
      profileLeadboard_(std::make_unique<PROFILE_LEADBOARD>()) {
  // The latest controller built takes over the registration.
  ins = this;
}

DTCtr::~DTCtr() {
  // A controller that has been replaced must not clear its successor's registration.
  if (ins == this) ins = nullptr;
}

// The assert vanishes under NDEBUG, so a controller must exist before any accessor is called.
ConfigDatas::GameConfigs& DTCtr::GC() {
  assert(ins != nullptr);
  return *ins->gc_;
}

ClientDatas::GameDatas& DTCtr::GD() {
  assert(ins != nullptr);
  return *ins->gd_;
}

GAME_SETTING& DTCtr::GS() {
  assert(ins != nullptr);
  return *ins->gs_;
}

PROFILE_LEADBOARD& DTCtr::profileLeadboard() {
  assert(ins != nullptr);
  return *ins->profileLeadboard_;
}

// The assignment destroys the old record, so references taken from GC() dangle afterwards.
void DTCtr::SetGC(std::unique_ptr<ConfigDatas::GameConfigs> gc) {
  if (ins != nullptr && gc) ins->gc_ = std::move(gc);
}

void DTCtr::SetGD(std::unique_ptr<ClientDatas::GameDatas> gd) {
  if (ins != nullptr && gd) ins->gd_ = std::move(gd);
}

void DTCtr::SetGS(std::unique_ptr<GAME_SETTING> gs) {
  if (ins != nullptr && gs) ins->gs_ = std::move(gs);
}

void DTCtr::SetProfileLeadboard(std::unique_ptr<PROFILE_LEADBOARD> profile) {
  if (ins != nullptr && profile) ins->profileLeadboard_ = std::move(profile);
}

namespace {
template <class F, class... Args>
void Run(F DTCtr::Hooks::*hook, Args... args) {
  if (DTCtr::ins == nullptr) return;
  const auto& f = DTCtr::ins->hooks.*hook;
  if (f) f(args...);
}
}  // namespace

void DTCtr::NotifyGoldChanged() {
  Run(&Hooks::goldChanged);
}
void DTCtr::NotifyCoinChanged() {
  Run(&Hooks::coinChanged);
}
void DTCtr::NotifyGemChanged() {
  Run(&Hooks::gemChanged);
}
void DTCtr::NotifySetMute(bool isMute) {
  Run(&Hooks::setMute, isMute);
}
void DTCtr::NotifySaveSetting() {
  Run(&Hooks::saveSetting);
}
void DTCtr::NotifyApplyLanguage() {
  Run(&Hooks::applyLanguage);
}

int DTCtr::LanguageCount() {
  // One language means the last index is 0, so GAME_SETTING::SetChangeLocalization cannot step
  // right from 0.
  if (ins == nullptr || !ins->hooks.languageCount) return 1;
  return ins->hooks.languageCount();
}
