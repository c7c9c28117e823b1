#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lanehold {

// Where the player stands on consent, as the consent service knows it.
enum class ConsentStatus {
  // Not known yet (before the first consent-information update).
  Unknown,
  // The player must be asked: no answer is held.
  Required,
  // The player need not be asked where they are.
  NotRequired,
  // The player answered; ConsentService::Accepted() says how.
  Obtained,
};

// The consent-information request.
struct ConsentRequestParameters {
  // The user is tagged as under the age of consent.
  bool tagForUnderAgeOfConsent = false;
};

struct ConsentError {
  int code = 0;
  std::string message;
};

// A loaded consent form, shown once.
class ConsentForm {
 public:
  virtual ~ConsentForm() = default;
  // Shows the form; onDismissed runs once the player has answered (no error) or the form
  // could not be shown (the error).
  virtual void Show(std::function<void(const std::optional<ConsentError>& error)> onDismissed) = 0;
};

// A consent service: it keeps the player's answer on what analytics and adverts may record,
// and the form that asks for it. Its callbacks run on the game's main thread.
class ConsentService {
 public:
  virtual ~ConsentService() = default;
  virtual void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                        std::function<void()> onUpdated,
                                        std::function<void(const ConsentError&)> onFailed) = 0;
  virtual bool IsConsentFormAvailable() const = 0;
  virtual void LoadForm(std::function<void(std::unique_ptr<ConsentForm>)> onLoaded,
                        std::function<void(const ConsentError&)> onFailed) = 0;
  virtual ConsentStatus GetConsentStatus() const = 0;
  // The answer when the status is Obtained: true for accept.
  virtual bool Accepted() const = 0;
};

}  // namespace lanehold
