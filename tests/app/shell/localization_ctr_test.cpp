/*
 * Exercises LocalizationCtr from table text to notified widgets: parsing rows, choosing the column
 * and font for the language in DTCtr, telling observers, and replacing the table from a download
 * or the boot step. The static calls act on whichever controller is registered in `ins`, so the
 * tests that build a second controller also check who answers. Observers append their names to a
 * shared log, which lets order and count be compared in one step. The file-based fixture at the
 * end gives the boot step its own assets folder.
 */
#include "app/shell/localization_ctr.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/manual_device_clock.hpp"
#include "progression/dt_ctr.hpp"
#include "util/f_script.hpp"

#include <unistd.h>

namespace lanehold {

namespace {

using Font = LocalizationCtr::Font;

// Writes what it was told into a shared log, so tests can check order and count.
class RecordingObserver : public LocalizationObserver {
 public:
  RecordingObserver(std::string name, std::vector<std::string>& log)
      : name_(std::move(name)), log_(log) {}
  void OnLocalizationLoadDone() override {
    // The name is logged before the hook runs, so the log keeps the order of notification even
    // when the hook registers or removes other observers.
    log_.push_back(name_);
    if (onNotify) onNotify();
  }
  std::function<void()> onNotify;

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

class LocalizationCtrTest : public testing::Test {
 protected:
  // Splits the text with FScript::LoadFileOnl first, so a test can write a whole table as one
  // string with its own line ends.
  void Load(std::string_view text) { loc.LoadTextData(FScript::LoadFileOnl(text)); }
  void ApplyLanguage(int id) {
    // The language id lives in the shared game state, not in the controller, so it must be set
    // before AddOrChangeLibrary reads it.
    DTCtr::GS().IdLanguage = id;
    loc.AddOrChangeLibrary();
  }

  DTCtr dt;
  LocalizationCtr loc{{"f0.ttf", "f1.ttf", "f2.ttf", "f3.ttf", "f4.ttf"}};
  std::vector<std::string> log;
};

TEST_F(LocalizationCtrTest, ReadsTheTableFormat) {
  Load(
      "// id,English\n"
      "tx1,Hello\r\n"
      "   \n"
      "tx3,\"One, two, three\"\n"
      "tx4,Wear a\\nHat today\n"
      "tx5,Keep \\n as written\n"
      "//tx6,Commented out\n"
      "  tx7,{0} of {1}  \n"
      "tx8,\"Quoted, first\",Second column\n"
      "\n");
  const struct {
    const char* id;
    const char* text;
  } cases[] = {
      {"tx1", "Hello"},            // the carriage return of a CRLF line is trimmed
      {"tx3", "One, two, three"},  // a quoted field keeps its comma
      {"tx4", "Wear a\nHat today"},
      {"tx5", "Keep \\n as written"},  // only \nHat becomes a line break
      {"tx6", ""},                     // a comment line creates no id
      {"//tx6", ""},
      {"tx7", "{0} of {1}"},
      {"tx8", "Quoted, first"},
      {"missing", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LocalizationCtr::GetText(c.id), c.text) << c.id;
  EXPECT_TRUE(loc.isLoadDone);
}

TEST_F(LocalizationCtrTest, RepeatedIdsKeepTheFirstLineAndShortRowsHaveNoText) {
  // With two languages, id 0 reads the first column after the row's id and id 1 the second: "a"
  // gives "First" and then "Erste".
  loc.numberOfLanguages = 2;
  Load("a,First,Erste\nb,English only\na,Second,Zweite\nc\n");
  EXPECT_EQ(LocalizationCtr::GetText("a"), "First");
  EXPECT_EQ(LocalizationCtr::GetText("b"), "English only");
  EXPECT_EQ(LocalizationCtr::GetText("c"), "");

  ApplyLanguage(1);
  EXPECT_EQ(LocalizationCtr::GetText("a"), "Erste");
  // Language 1 exists but row "b" has no second text, so the result is empty. The first column
  // stands in only when the language itself is outside the table, as with 7 and -2 below.
  EXPECT_EQ(LocalizationCtr::GetText("b"), "");

  // A language the table lacks (from an old or edited settings file) reads the first column.
  ApplyLanguage(7);
  EXPECT_EQ(LocalizationCtr::GetText("a"), "First");
  ApplyLanguage(-2);
  EXPECT_EQ(LocalizationCtr::GetText("a"), "First");
}

TEST_F(LocalizationCtrTest, PicksTheFontOfTheLanguage) {
  const struct {
    int idLanguage;
    const char* font;
  } steps[] = {
      {0, "f0.ttf"},  {1, "f1.ttf"}, {4, "f4.ttf"},
      {5, "f0.ttf"},  {3, "f3.ttf"}, {6, "f3.ttf"},  // above 5 the font stays as it was
      {-1, "f3.ttf"},                                // and so below 0
      {2, "f2.ttf"},
  };
  // One controller goes through the steps in order, so a row can depend on the one before it.
  // Language 5 has no sixth font and falls back to f0.ttf, while 6 comes after 3 and must keep
  // f3.ttf.
  for (const auto& step : steps) {
    ApplyLanguage(step.idLanguage);
    EXPECT_EQ(loc.fontCurrent, Font(step.font)) << "IdLanguage " << step.idLanguage;
  }
}

TEST_F(LocalizationCtrTest, MissingFontsFallBackToTheFirstOrKeepTheCurrent) {
  {
    // Language 3 asks for a fourth font in a list of one, so the first font is used.
    LocalizationCtr one{{"only.ttf"}};
    DTCtr::GS().IdLanguage = 3;
    one.AddOrChangeLibrary();
    EXPECT_EQ(one.fontCurrent, Font("only.ttf"));
  }
  // The language is still 3 here, but an empty list has no first font to fall back to, so the
  // current font stays empty.
  LocalizationCtr none;
  none.AddOrChangeLibrary();
  EXPECT_TRUE(none.fontCurrent.empty());
}

TEST_F(LocalizationCtrTest, WidgetsAreToldInOrderAndLateOnesAtOnce) {
  RecordingObserver a("a", log), b("b", log), late("late", log);
  LocalizationCtr::AddTextObject(&a);
  LocalizationCtr::AddTextObject(&b);
  LocalizationCtr::AddTextObject(&a);  // registering twice changes nothing
  EXPECT_TRUE(log.empty()) << "no language applied yet";

  Load("tx1,Hello\n");
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));

  LocalizationCtr::AddTextObject(&late);
  // The load has already applied a language, so registering is enough to be told; no further
  // change is needed.
  EXPECT_EQ(log.back(), "late");

  LocalizationCtr::DelTextObject(&a);
  log.clear();
  loc.AddOrChangeLibrary();
  EXPECT_EQ(log, (std::vector<std::string>{"b", "late"}));
}

// An observer's callback may change the list that is being walked. Here the first observer
// destroys the next one in line and registers another: the destroyed one must be skipped, and the
// new one must be told once, not both at registration and again by the running round.
TEST_F(LocalizationCtrTest, WidgetsMayComeAndGoWhileBeingTold) {
  Load("tx1,Hello\n");
  RecordingObserver first("first", log), added("added", log);
  auto doomed = std::make_unique<RecordingObserver>("doomed", log);
  LocalizationCtr::AddTextObject(&first);
  LocalizationCtr::AddTextObject(doomed.get());
  bool once = true;
  // The hook is set after registration because registering with a loaded table notifies at once,
  // which would run it too early.
  first.onNotify = [&] {
    // Later rounds must leave the list alone: by then `doomed` is null and `added` is already
    // registered.
    if (!std::exchange(once, false)) return;
    LocalizationCtr::DelTextObject(doomed.get());
    doomed.reset();
    LocalizationCtr::AddTextObject(&added);
  };
  // Drops the entries written when the observers registered, so the log holds just the round
  // below.
  log.clear();
  loc.AddOrChangeLibrary();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));

  log.clear();
  loc.AddOrChangeLibrary();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));
}

TEST_F(LocalizationCtrTest, LanguageAppliedListenersLearnWhetherTheTableWasRead) {
  std::vector<bool> calls;
  Subscription listening =
      loc.languageApplied.Subscribe([&](bool tableRead) { calls.push_back(tableRead); });
  Load("tx1,Hello\n");  // applied while reading, before the table counts as read
  loc.AddOrChangeLibrary();
  EXPECT_EQ(calls, (std::vector<bool>{false, true}));

  // Resetting the subscription ends it, so the next language change must leave the count at two.
  listening.Reset();
  loc.AddOrChangeLibrary();
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(LocalizationCtrTest, StaticOperationsNeedARegisteredController) {
  Load("tx1,Hello\n");
  EXPECT_EQ(LocalizationCtr::ins, &loc);
  {
    // Building a second controller takes over `ins`, and its empty table answers GetText. When it
    // goes, `ins` becomes null instead of returning to `loc`, although `loc` is still alive with
    // its text loaded.
    LocalizationCtr other;
    EXPECT_EQ(LocalizationCtr::ins, &other);
    EXPECT_EQ(LocalizationCtr::GetText("tx1"), "");
  }
  EXPECT_EQ(LocalizationCtr::ins, nullptr);
  EXPECT_EQ(LocalizationCtr::GetText("tx1"), "");
  RecordingObserver o("o", log);
  // With no controller registered, adding and removing an observer do nothing and the observer is
  // not told.
  LocalizationCtr::AddTextObject(&o);
  LocalizationCtr::DelTextObject(&o);
  EXPECT_TRUE(log.empty());
}

// Holds the finish of the last download until the test releases it.
class FakeDownloader : public LocalizationCtr::SheetDownloader {
 public:
  void Download(const std::string& url,
                std::function<void(std::string_view, std::string_view)> done) override {
    urls.push_back(url);
    pending = std::move(done);
  }
  void Finish(std::string_view error, std::string_view body) {
    // The callback is moved out and `pending` cleared before the call, so a download started from
    // inside the callback can store its own without being wiped afterwards.
    auto done = std::move(pending);
    pending = nullptr;
    done(error, body);
  }
  std::vector<std::string> urls;
  std::function<void(std::string_view, std::string_view)> pending;
};

TEST_F(LocalizationCtrTest, OnlineSheetReplacesTheTableOnlyWhenItHoldsRows) {
  Load("tx1,Built in\n");
  FakeDownloader net;

  loc.LoadLocalizetionOnline();  // no address yet
  EXPECT_TRUE(net.urls.empty());

  loc.SetOnlineSheet(&net, "https://sheets.example/export?format=csv");
  // The downloads run in order on one controller. An error wins even over a usable body, and an
  // empty or comment-only body counts as no rows, so "Built in" survives three attempts before the
  // fourth replaces it.
  const struct {
    const char* error;
    const char* body;
    const char* expected;
  } downloads[] = {
      {"timed out", "tx1,Ignored\n", "Built in"},
      {"", "", "Built in"},
      {"", "// only a comment\n\n", "Built in"},
      {"", "tx1,From the sheet\r\ntx2,\"Two, parts\"\r\n", "From the sheet"},
  };
  for (const auto& d : downloads) {
    loc.LoadLocalizetionOnline();
    ASSERT_TRUE(net.pending);
    net.Finish(d.error, d.body);
    EXPECT_EQ(LocalizationCtr::GetText("tx1"), d.expected) << "error '" << d.error << "'";
  }
  EXPECT_EQ(LocalizationCtr::GetText("tx2"), "Two, parts");
  EXPECT_EQ(net.urls.back(), "https://sheets.example/export?format=csv");
}

TEST_F(LocalizationCtrTest, DownloadFinishingAfterTheControllerIsGoneIsDropped) {
  FakeDownloader net;
  {
    LocalizationCtr shortLived;
    shortLived.SetOnlineSheet(&net, "https://sheets.example/csv");
    // Leaves a download pending while its controller is destroyed at the end of this block. The
    // late finish must neither touch the destroyed object nor write its rows into the controller
    // that has since registered.
    shortLived.LoadLocalizetionOnline();
  }
  LocalizationCtr current;
  current.LoadTextData({"tx1,Current"});
  ASSERT_TRUE(net.pending);
  net.Finish("", "tx1,Late\n");
  EXPECT_EQ(LocalizationCtr::GetText("tx1"), "Current");
}

// The boot step reads the text resource from an assets folder of its own.
class LocalizationCtrFiles : public testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(assets / "text"); }
  void TearDown() override { std::filesystem::remove_all(assets); }
  void WriteTable(std::string_view text) {
    std::ofstream out(assets / "text" / "Localization.csv", std::ios::binary);
    out << text;
  }

  lanehold::ManualDeviceClock clock;
  // The process id in the folder name keeps test processes running side by side from deleting each
  // other's files.
  std::filesystem::path assets = std::filesystem::path(testing::TempDir()) /
                                 ("lanehold_localization_" + std::to_string(::getpid()));
  FScript script{clock, 7, assets};
  DTCtr dt;
  LocalizationCtr loc{{"f0.ttf"}};
};

TEST_F(LocalizationCtrFiles, BootStepReadsTheTableOnce) {
  WriteTable("// id,English\ntx1,From the file\n");
  std::vector<std::string> log;
  RecordingObserver widget("widget", log);
  LocalizationCtr::AddTextObject(&widget);

  EXPECT_TRUE(loc.CheckLoadLocalization());
  EXPECT_EQ(LocalizationCtr::GetText("tx1"), "From the file");
  EXPECT_EQ(loc.fontCurrent, Font("f0.ttf"));
  // The widget registered before there was a table, so its one entry comes from the boot step
  // applying the language.
  EXPECT_EQ(log.size(), 1u);

  WriteTable("tx1,Changed later\n");
  EXPECT_TRUE(loc.CheckLoadLocalization());
  EXPECT_EQ(LocalizationCtr::GetText("tx1"), "From the file");
  EXPECT_EQ(log.size(), 1u) << "later polls only report";
}

// The file and the memory hold different texts for the same id, which shows that a table already
// loaded is kept and the file does not overwrite it.
TEST_F(LocalizationCtrFiles, BootStepReappliesATableReadBefore) {
  WriteTable("tx1,From the file\n");
  loc.LoadTextData({"tx1,Read before"});
  DTCtr::GS().IdLanguage = 0;
  EXPECT_TRUE(loc.CheckLoadLocalization());
  EXPECT_EQ(LocalizationCtr::GetText("tx1"), "Read before");
}

// Without a file the step still reports done and the load counts as finished; ids then simply have
// no text. Returning false instead would keep the loading screen waiting at this step.
TEST_F(LocalizationCtrFiles, MissingTableDoesNotHoldTheBoot) {
  EXPECT_TRUE(loc.CheckLoadLocalization());
  EXPECT_TRUE(loc.isLoadDone);
  EXPECT_EQ(LocalizationCtr::GetText("tx1"), "");
}

}  // namespace

}  // namespace lanehold
