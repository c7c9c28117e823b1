/*
 * Plays the consent flow against a scripted service and compares the calls made and the answers
 * heard. The flow starts with the static SetUnlock and goes through update, load and show, then
 * loads another form to keep. Two things decide whether it runs: the saved IsUnlock_GDPR flag and
 * the service's consent status. The scripted service calls back at once, so the flow has ended
 * when SetUnlock returns.
 */
#include "online/gdpr_ctr.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"

namespace lanehold {

namespace {

// A consent service whose every answer the test decides; it records the calls made.
class ScriptedConsent final : public ConsentService {
 public:
  // What GetConsentStatus reports; a successful update or a shown form changes it.
  ConsentStatus status = ConsentStatus::Unknown;
  // The status an update finds.
  ConsentStatus statusAfterUpdate = ConsentStatus::Required;
  // Kept apart from the status, because a player who declined also has the status Obtained.
  bool accepted = false;
  bool formAvailable = true;
  // Each of these errors, when set, makes its step fail instead of succeed.
  std::optional<ConsentError> updateError;
  std::optional<ConsentError> loadError;
  std::optional<ConsentError> showError;
  // What the player answers when the form is shown.
  bool answer = true;
  std::vector<std::string> calls;

  void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                std::function<void()> onUpdated,
                                std::function<void(const ConsentError&)> onFailed) override {
    calls.push_back(parameters.tagForUnderAgeOfConsent ? "update (under age)" : "update");
    // A failed update leaves the status as it was.
    if (updateError) return onFailed(*updateError);
    status = statusAfterUpdate;
    onUpdated();
  }
  bool IsConsentFormAvailable() const override { return formAvailable; }
  void LoadForm(std::function<void(std::unique_ptr<ConsentForm>)> onLoaded,
                std::function<void(const ConsentError&)> onFailed) override {
    calls.emplace_back("load");
    if (loadError) return onFailed(*loadError);
    // Each load makes a new form that refers back to this service, so the service must outlive the
    // forms.
    onLoaded(std::make_unique<Form>(*this));
  }
  ConsentStatus GetConsentStatus() const override { return status; }
  bool Accepted() const override { return accepted; }

 private:
  class Form final : public ConsentForm {
   public:
    explicit Form(ScriptedConsent& s) : s_(s) {}
    // An error leaves status and answer untouched. Otherwise the status becomes Obtained for a yes
    // and a no alike, and the answer goes into accepted.
    void Show(std::function<void(const std::optional<ConsentError>&)> onDismissed) override {
      s_.calls.emplace_back("show");
      if (s_.showError) return onDismissed(s_.showError);
      s_.status = ConsentStatus::Obtained;
      s_.accepted = s_.answer;
      onDismissed(std::nullopt);
    }

   private:
    ScriptedConsent& s_;
  };
};

// The subscription is declared last and so destroyed first, before the vector that its callback
// writes to and the controller it listens to.
struct GdprCtrTest : ::testing::Test {
  DTCtr dt;
  ScriptedConsent consent;
  GdprCtr gdpr{consent};
  std::vector<bool> answers;
  Subscription answered = gdpr.answered.Subscribe([this](bool a) { answers.push_back(a); });
};

TEST_F(GdprCtrTest, TheFirstLaunchAsksOnceAndKeepsAFreshFormForLater) {
  for (const bool answer : {true, false}) {
    SCOPED_TRACE(answer);
    // Each round goes back to a first launch: flag cleared, status unknown, records emptied.
    DTCtr::GD().System.IsUnlock_GDPR = false;
    consent.status = ConsentStatus::Unknown;
    consent.calls.clear();
    answers.clear();
    consent.answer = answer;
    GdprCtr::SetUnlock();
    EXPECT_TRUE(DTCtr::GD().System.IsUnlock_GDPR);
    // The second load comes after the player's answer and fetches the form that HasForm then
    // finds.
    EXPECT_EQ(consent.calls, (std::vector<std::string>{"update", "load", "show", "load"}));
    EXPECT_EQ(answers, std::vector<bool>{answer});
    EXPECT_TRUE(gdpr.HasForm());
    // Answered and flagged: later launches leave it alone.
    consent.calls.clear();
    GdprCtr::SetUnlock();
    EXPECT_TRUE(consent.calls.empty());
  }
}

TEST_F(GdprCtrTest, AnAnswerGivenBeforeIsReportedAndNotAskedAgain) {
  // Both cases have accepted set to false. After Obtained that is reported as a no, but where
  // consent is not required the answer is yes all the same.
  struct Case {
    const char* name;
    ConsentStatus found;
    std::vector<bool> expectAnswers;
  };
  const Case cases[] = {
      {"obtained and declined", ConsentStatus::Obtained, {false}},
      {"not required here", ConsentStatus::NotRequired, {true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DTCtr::GD().System.IsUnlock_GDPR = false;
    consent.calls.clear();
    answers.clear();
    consent.statusAfterUpdate = c.found;
    consent.accepted = false;
    GdprCtr::SetUnlock();
    EXPECT_EQ(consent.calls, (std::vector<std::string>{"update", "load"}))
        << "form kept, not shown";
    EXPECT_EQ(answers, c.expectAnswers);
  }
}

TEST_F(GdprCtrTest, AFlaggedInstallationWithoutAnAnswerIsAskedAgain) {
  // The flag alone does not end the matter: while the status is still Required the player is
  // asked, as on a first launch.
  DTCtr::GD().System.IsUnlock_GDPR = true;
  consent.status = ConsentStatus::Required;
  GdprCtr::SetUnlock();
  EXPECT_EQ(consent.calls, (std::vector<std::string>{"update", "load", "show", "load"}));
}

TEST_F(GdprCtrTest, EveryErrorIsLoggedAndEndsTheFlow) {
  struct Case {
    const char* name;
    std::function<void(ScriptedConsent&)> arrange;
    std::vector<std::string> expectCalls;
    const char* expectLog;
  };
  // Each row breaks one step, and the expected calls end with the last step that was reached. The
  // number in the log text is the error's code.
  const Case cases[] = {
      {"the update fails",
       [](ScriptedConsent& s) {
         s.updateError = ConsentError{3, "offline"};
       },
       {"update"},
       "consent: the consent information update failed (3): offline"},
      {"no form", [](ScriptedConsent& s) { s.formAvailable = false; }, {"update"}, ""},
      {"the load fails",
       [](ScriptedConsent& s) {
         s.loadError = ConsentError{4, "no form"};
       },
       {"update", "load"},
       "consent: loading the form failed (4): no form"},
      {"the show fails",
       [](ScriptedConsent& s) {
         s.showError = ConsentError{5, "busy"};
       },
       {"update", "load", "show"},
       "consent: showing the form failed (5): busy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own service and controller beside the fixture's. SetUnlock takes no
    // instance, and the calls recorded here show that it reaches this newer controller.
    ScriptedConsent failing;
    c.arrange(failing);
    GdprCtr flow(failing);
    std::vector<bool> heard;
    const Subscription s = flow.answered.Subscribe([&](bool a) { heard.push_back(a); });
    DTCtr::GD().System.IsUnlock_GDPR = false;
    // Capturing starts just before the flow and ends right after it, so the text compared comes
    // from this case.
    testing::internal::CaptureStderr();
    GdprCtr::SetUnlock();
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(failing.calls, c.expectCalls);
    EXPECT_NE(logged.find(c.expectLog), std::string::npos) << logged;
    // Subscribers hear nothing after a failure, so they cannot mistake it for a player who
    // declined.
    EXPECT_TRUE(heard.empty());
  }
}

}  // namespace

}  // namespace lanehold
