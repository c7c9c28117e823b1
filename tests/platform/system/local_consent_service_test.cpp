/*
 * Checks that a consent answer outlives the service that took it. A service is built on a file
 * path and a dialog, its form is shown once, and a second service on the same path must report the
 * same answer. Damaged files must count as no answer and be moved aside with a warning, and a
 * service given an empty path must keep its answer only for its own lifetime. The dialog's asked
 * counter shows whether the form really reached the dialog.
 */
#include "platform/system/local_consent_service.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/temp_dir.hpp"
#include "platform/headless/headless_consent_dialog.hpp"

namespace lanehold {

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stream is a temporary, so the file is flushed and closed at the end of this statement,
// before a service reads it.
void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// Shows the service's form once, as the consent flow does.
void Answer(LocalConsentService& service) {
  std::unique_ptr<ConsentForm> form;
  // The callback has to run before LoadForm returns, since form is checked on the next line and
  // nothing here waits.
  service.LoadForm([&](std::unique_ptr<ConsentForm> f) { form = std::move(f); }, nullptr);
  ASSERT_NE(form, nullptr);
  bool dismissed = false;
  form->Show([&](const std::optional<ConsentError>& error) {
    EXPECT_FALSE(error.has_value());
    dismissed = true;
  });
  EXPECT_TRUE(dismissed);
}

TEST(LocalConsentServiceFiles, TheAnswerIsKeptAcrossStarts) {
  // A refusal is an answer too: both runs end as Obtained, and only Accepted tells them apart.
  for (const bool accept : {true, false}) {
    SCOPED_TRACE(accept);
    test::TempDir dir{"lanehold-consent"};
    const fs::path file = dir / LocalConsentService::kFileName;
    HeadlessConsentDialog dialog(accept);
    {
      // The inner block ends this service before the second one starts, so the second has to take
      // the answer from the file.
      LocalConsentService first(file, dialog);
      EXPECT_EQ(first.GetConsentStatus(), ConsentStatus::Required);
      Answer(first);
      EXPECT_EQ(dialog.asked, 1);
      EXPECT_EQ(first.GetConsentStatus(), ConsentStatus::Obtained);
      EXPECT_EQ(first.Accepted(), accept);
    }
    LocalConsentService second(file, dialog);
    EXPECT_EQ(second.GetConsentStatus(), ConsentStatus::Obtained);
    EXPECT_EQ(second.Accepted(), accept);
    EXPECT_FALSE(fs::exists(dir / "consent.json.tmp"));
  }
}

TEST(LocalConsentServiceFiles, AnUnreadableAnswerCountsAsNoneAndIsKeptAside) {
  const char* cases[] = {
      "",                          // empty
      "{\"answer\":",              // cut short
      "[\"accept\"]",              // not an object
      "{\"answer\":true}",         // wrong type
      "{\"answer\":\"maybe\"}",    // unknown answer
      "{\"accepted\":\"accept\"}"  // no answer member
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    test::TempDir dir{"lanehold-consent"};
    const fs::path file = dir / LocalConsentService::kFileName;
    WriteText(file, text);
    // A second damaged file does not replace the first one kept aside.
    WriteText(dir / "consent.json.damaged", "older");
    std::vector<std::string> warnings;
    HeadlessConsentDialog dialog(false);
    LocalConsentService service(file, dialog, [&](const std::string& m) { warnings.push_back(m); });
    EXPECT_EQ(service.GetConsentStatus(), ConsentStatus::Required);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("consent.json"), std::string::npos) << warnings[0];
    // The name consent.json.damaged is already taken, so this file moves to the same name with .1
    // added.
    EXPECT_NE(warnings[0].find("consent.json.damaged.1"), std::string::npos) << warnings[0];
    EXPECT_EQ(ReadText(dir / "consent.json.damaged.1"), text) << "nothing is lost";
    EXPECT_EQ(ReadText(dir / "consent.json.damaged"), "older");
    EXPECT_FALSE(fs::exists(file));
    // Asked again, the new answer is stored in the file's place.
    Answer(service);
    EXPECT_EQ(dialog.asked, 1);
    EXPECT_EQ(LocalConsentService(file, dialog).GetConsentStatus(), ConsentStatus::Obtained);
  }
}

TEST(LocalConsentService, WithoutAFileTheAnswerHoldsForTheRun) {
  HeadlessConsentDialog dialog(true);
  LocalConsentService service({}, dialog);
  Answer(service);
  EXPECT_EQ(service.GetConsentStatus(), ConsentStatus::Obtained);
  EXPECT_TRUE(service.Accepted());
  // Same dialog, new service: it starts at Required, so the answer above lived in the first object
  // alone.
  EXPECT_EQ(LocalConsentService({}, dialog).GetConsentStatus(), ConsentStatus::Required);
}

}  // namespace

}  // namespace lanehold
