#pragma once

#include <memory>

#include "engine/signal.hpp"
#include "platform/consent_service.hpp"

namespace lanehold {

// Asks the consent service for the player's consent, once per installation, at the end of
// the boot: the flow updates the consent information (the player not tagged as under the
// age of consent), loads the form when one is available and shows it when consent is
// required; a dismissed form is replaced by a fresh one, kept for later. Every error is
// logged and ends the flow.
//
// Beyond the once-per-installation flag, a launch whose consent service holds no answer (the
// answer lost, or the game closed with the question up) asks again: a missing answer is never
// taken for a yes.
//
// Registers itself as GdprCtr::ins; SetUnlock does nothing while none is registered. The
// service must outlive it.
class GdprCtr {
 public:
  explicit GdprCtr(lanehold::ConsentService& consent);
  ~GdprCtr();
  GdprCtr(const GdprCtr&) = delete;
  GdprCtr& operator=(const GdprCtr&) = delete;

  static GdprCtr* ins;

  // The service knows the player's answer (true: analytics may record); from the flow, or at
  // once when the update finds the answer given before or not needed.
  lanehold::Signal<bool> answered;

  // The end of the boot: runs Ini the first time (setting IsUnlock_GDPR in the game data),
  // and again while the service holds no answer.
  static void SetUnlock();
  void Ini();

  // A loaded form waits for later.
  bool HasForm() const { return _consentForm != nullptr; }

 private:
  void LoadForm();
  void ShowForm();
  void ReportAnswer();

  lanehold::ConsentService& consent_;
  std::unique_ptr<lanehold::ConsentForm> _consentForm;
  // The form on screen; kept alive until the next one is shown.
  std::unique_ptr<lanehold::ConsentForm> shownForm_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace lanehold
