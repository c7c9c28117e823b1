/*
 * Runs the consent flow as a chain of service callbacks: Ini updates the information, LoadForm
 * fetches a form, ShowForm displays it, and its dismissal leads back to LoadForm. The answer goes
 * out through the answered signal, after the update and after a dismissal. Callbacks that use the
 * object are tied to alive_, so they do nothing once it is gone.
 */
#include "online/gdpr_ctr.hpp"

#include <string>
#include <utility>

#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "util/log.hpp"

namespace lanehold {

GdprCtr* GdprCtr::ins = nullptr;

namespace {

void LogError(const std::string& what, const lanehold::ConsentError& e) {
  lanehold::log::Error("consent: " + what + " failed (" + std::to_string(e.code) +
                       "): " + e.message);
}

// Runs f only while the owner behind the token lives.
template <class F>
auto Guarded(const std::shared_ptr<int>& token, F f) {
  // Only checks the token and does not hold it, so the callbacks must arrive on the thread that
  // destroys the owner.
  return [alive = std::weak_ptr<int>(token), f = std::move(f)](auto&&... args) {
    if (!alive.expired()) f(std::forward<decltype(args)>(args)...);
  };
}

}  // namespace

GdprCtr::GdprCtr(lanehold::ConsentService& consent) : consent_(consent) {
  ins = this;
}

GdprCtr::~GdprCtr() {
  // Dropped before the forms are destroyed, so a callback arriving from then on does nothing.
  alive_.reset();
  // A newer instance may have registered itself since; its entry stays.
  if (ins == this) ins = nullptr;
}

void GdprCtr::SetUnlock() {
  if (!ins || !DTCtr::ins) return;
  ClientDatas::SystemManagers& system = DTCtr::GD().System;
  if (!system.IsUnlock_GDPR) {
    system.IsUnlock_GDPR = true;
    ins->Ini();
  } else if (ins->consent_.GetConsentStatus() == lanehold::ConsentStatus::Required) {
    ins->Ini();
  }
}

void GdprCtr::Ini() {
  consent_.RequestConsentInfoUpdate(
      {.tagForUnderAgeOfConsent = false},
      Guarded(alive_,
              [this] {
                // Reported before the form is looked at, so an earlier answer goes out even when
                // no form is available.
                ReportAnswer();
                if (consent_.IsConsentFormAvailable()) {
                  LoadForm();
                }
              }),
      [](const lanehold::ConsentError& e) { LogError("the consent information update", e); });
}

void GdprCtr::LoadForm() {
  consent_.LoadForm(
      Guarded(alive_,
              [this](std::unique_ptr<lanehold::ConsentForm> form) {
                _consentForm = std::move(form);
                // After a dismissal this is normally false and the form stays for later; while
                // consent is still required, the next form is shown.
                if (consent_.GetConsentStatus() == lanehold::ConsentStatus::Required) {
                  ShowForm();
                }
              }),
      [](const lanehold::ConsentError& e) { LogError("loading the form", e); });
}

void GdprCtr::ShowForm() {
  if (!_consentForm) return;
  // Moved out first, so that the LoadForm in the callback can fill _consentForm without destroying
  // the form whose callback is running.
  shownForm_ = std::move(_consentForm);
  shownForm_->Show(Guarded(alive_, [this](const std::optional<lanehold::ConsentError>& error) {
    if (error) {
      LogError("showing the form", *error);
      return;
    }
    ReportAnswer();
    LoadForm();
  }));
}

void GdprCtr::ReportAnswer() {
  switch (consent_.GetConsentStatus()) {
    case lanehold::ConsentStatus::Obtained:
      answered.Emit(consent_.Accepted());
      break;
    case lanehold::ConsentStatus::NotRequired:
      answered.Emit(true);
      break;
    // Neither state is an answer, so nothing is emitted.
    case lanehold::ConsentStatus::Unknown:
    case lanehold::ConsentStatus::Required:
      break;
  }
}

}  // namespace lanehold
