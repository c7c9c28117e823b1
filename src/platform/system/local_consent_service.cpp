#include "platform/system/local_consent_service.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

namespace lanehold {

namespace fs = std::filesystem;

class LocalConsentService::Form final : public ConsentForm {
 public:
  explicit Form(LocalConsentService& service) : service_(service) {}
  void Show(std::function<void(const std::optional<ConsentError>&)> onDismissed) override {
    // The service outlives its forms; a form may be replaced while its dialog is up.
    LocalConsentService& service = service_;
    service.dialog_.Ask([&service, onDismissed = std::move(onDismissed)](bool accepted) {
      service.Store(accepted);
      if (onDismissed) onDismissed(std::nullopt);
    });
  }

 private:
  LocalConsentService& service_;
};

LocalConsentService::LocalConsentService(fs::path file, ConsentDialog& dialog,
                                         std::function<void(const std::string&)> warn)
    : file_(std::move(file)), dialog_(dialog), warn_(std::move(warn)) {
  Read();
}

void LocalConsentService::Warn(const std::string& message) const {
  if (warn_) warn_("consent: " + message);
}

void LocalConsentService::Read() {
  std::error_code ec;
  if (file_.empty() || !fs::exists(file_, ec)) return;
  std::string problem;
  {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
      problem = "cannot be read";
    } else {
      const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
      const auto answer = j.is_object() ? j.find("answer") : j.end();
      if (j.is_discarded()) {
        problem = "is not JSON";
      } else if (!j.is_object() || answer == j.end() || !answer->is_string()) {
        problem = "holds no answer text";
      } else if (*answer == "accept" || *answer == "decline") {
        answer_ = *answer == "accept";
        return;
      } else {
        problem = "holds an unknown answer";
      }
    }
  }
  // Kept for whoever wants to look at it; the player is asked again.
  fs::path aside = file_;
  aside += ".damaged";
  for (int n = 1; fs::exists(aside, ec); ++n) {
    aside = file_;
    aside += ".damaged." + std::to_string(n);
  }
  fs::rename(file_, aside, ec);
  Warn(file_.filename().string() + " " + problem + "; it is treated as unanswered" +
       (ec ? " (it could not be moved aside: " + ec.message() + ")"
           : " and kept as " + aside.filename().string()));
}

void LocalConsentService::Store(bool accepted) {
  answer_ = accepted;
  if (file_.empty()) return;
  // Written beside the file and renamed over it, so a crash leaves the old answer or the new.
  fs::path temp = file_;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << nlohmann::json{{"answer", accepted ? "accept" : "decline"}}.dump() << '\n';
    out.flush();
    if (!out) {
      Warn("cannot write " + temp.string() + "; the answer holds for this run only");
      return;
    }
  }
  std::error_code ec;
  fs::rename(temp, file_, ec);
  if (ec) Warn("cannot replace " + file_.string() + ": " + ec.message());
}

void LocalConsentService::RequestConsentInfoUpdate(
    const ConsentRequestParameters& /*parameters*/, std::function<void()> onUpdated,
    std::function<void(const ConsentError&)> /*onFailed*/) {
  // The answer is local: it was read at start and is always up to date.
  if (onUpdated) onUpdated();
}

void LocalConsentService::LoadForm(std::function<void(std::unique_ptr<ConsentForm>)> onLoaded,
                                   std::function<void(const ConsentError&)> /*onFailed*/) {
  if (onLoaded) onLoaded(std::make_unique<Form>(*this));
}

}  // namespace lanehold
