#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/consent_dialog.hpp"
#include "platform/consent_service.hpp"

namespace lanehold {

// Our own consent service: the answer is a small JSON file of its own in the data folder,
// {"answer":"accept"} or {"answer":"decline"}, apart from the game's records, so that
// resetting the game data never changes what the player agreed to. Its form puts the
// question through a ConsentDialog (a popup in the window, a set answer headless).
//
// The file is read at construction. A file that cannot be read, is not JSON or holds no
// answer of the right shape counts as no answer: it is moved aside (consent.json.damaged,
// then .damaged.1 ...) and `warn` says so, so the player is asked again and nothing is lost.
// Without a file path the answer lives for the run only.
class LocalConsentService final : public ConsentService {
 public:
  static constexpr const char* kFileName = "consent.json";

  LocalConsentService(std::filesystem::path file, ConsentDialog& dialog,
                      std::function<void(const std::string&)> warn = nullptr);

  void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                std::function<void()> onUpdated,
                                std::function<void(const ConsentError&)> onFailed) override;
  bool IsConsentFormAvailable() const override { return true; }
  void LoadForm(std::function<void(std::unique_ptr<ConsentForm>)> onLoaded,
                std::function<void(const ConsentError&)> onFailed) override;
  ConsentStatus GetConsentStatus() const override {
    return answer_ ? ConsentStatus::Obtained : ConsentStatus::Required;
  }
  bool Accepted() const override { return answer_.value_or(false); }

  // Keeps the answer (in the file when there is one; a write that fails is warned about and
  // the answer holds for this run).
  void Store(bool accepted);

 private:
  class Form;
  void Read();
  void Warn(const std::string& message) const;

  std::filesystem::path file_;
  ConsentDialog& dialog_;
  std::function<void(const std::string&)> warn_;
  std::optional<bool> answer_;
};

}  // namespace lanehold
