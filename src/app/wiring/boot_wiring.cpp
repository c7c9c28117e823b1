// The work the loading steps wait on: the advert and analytics services, the three local
// files, the language table and, with a backend, its login, configuration and data; and the
// consent answer the end of the boot asks for, which the analytics follow.
#include "app/shell/game.hpp"
#include "app/shell/l_ctr.hpp"
#include "app/shell/localization_ctr.hpp"
#include "online/playfab_ctr.hpp"
#include "online/plugin_managers_ctr.hpp"
#include "progression/dt_ctr.hpp"

namespace lanehold {

void Game::WireBoot() {
  using Step = LCtr::BootStep;
  LCtr& l = *lctr_;
  wiring_.push_back(gdpr_->answered.Subscribe(
      [analytics = analytics_.get()](bool given) { analytics->SetConsent(given); }));
  l.SetStepWork(Step::LoadFirebase, [] { return PluginManagersCtr::CheckLoadFirebase(); });
  l.SetStepWork(Step::LoadAds, [] { return PluginManagersCtr::CheckLoadAd(); });
  l.SetStepWork(Step::LoadSetting, [] { return DTCtr::CheckLoadSetting(); });
  l.SetStepWork(Step::LoadLocalization,
                [loc = localization_.get()] { return loc->CheckLoadLocalization(); });
  l.SetStepWork(Step::LoadConfig, [] { return DTCtr::CheckLoadConfig(); });
  l.SetStepWork(Step::LoadData, [] { return DTCtr::CheckLoadData(); });
  // Without a backend its steps are done at once.
  if (!playfab_) return;
  l.SetStepWork(Step::Login, [] { return PlayfabCtr::CheckLoadLogin(); });
  l.SetStepWork(Step::LoadOnlineConfig, [] { return PlayfabCtr::CheckLoadConfig(); });
  l.SetStepWork(Step::LoadOnlineData, [] { return PlayfabCtr::CheckLoadData(); });
}

}  // namespace lanehold
