#include "app/popups/p_rename_ctr.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/feedback/quick_noti_on_screen.hpp"
#include "app/popups/popup_test_fixture.hpp"
#include "app/shell/localization_ctr.hpp"
#include "online/backend/queued_backend_client.hpp"
#include "online/fake_backend_transport.hpp"
#include "online/playfab_ctr.hpp"
#include "progression/dt_ctr.hpp"

namespace lanehold {

namespace {

// The dialog over a backend account kept in memory: the name shown is the account's, and a
// rename is a request to the backend.
class PRenameCtrTest : public test::PopupFixture {
 protected:
  PRenameCtrTest() {
    QuickNotiOnScreen::SetAddContent();
    account = std::make_unique<PlayfabCtr>(game.engine(), client, "device");
    account->PLAYERNAME = "Player1234";
  }
  // How many renames the backend was asked for.
  int Renames() {
    client.WaitIdle();
    return fake.CountCalls("POST /v1/player/display-name");
  }
  // The text of the notice shown last.
  std::string LastNotice() {
    const auto& boxes = game.notices().Boxes();
    return boxes.empty() || boxes.back()._txContent == nullptr ? std::string()
                                                               : boxes.back()._txContent->text;
  }

  test::FakeBackendTransport fake;
  QueuedBackendClient client{std::make_unique<test::TransportRef>(fake)};
  std::unique_ptr<PlayfabCtr> account;
};

TEST_F(PRenameCtrTest, OpensFocusedWithTheCurrentName) {
  PRenameCtr::Show(true);
  TextField& field = popups->rename().InputField();
  EXPECT_EQ(field.text(), "Player1234");
  EXPECT_TRUE(field.IsFocused());
  EXPECT_EQ(game.canvas().Focus(), &field);
}

TEST_F(PRenameCtrTest, YesChecksTheNameThenTheGemsInOrder) {
  struct Case {
    const char* entered;
    double gems;
    const char* noticeId;  // empty: accepted
  };
  const Case cases[] = {
      {"Player1234", 100, "tx147"},           // unchanged, even with gems
      {"Bob", 100, "tx146"},                  // three letters
      {"", 0, "tx146"},                       // emptied: length before gems
      {"Zoë\xC3\xA9", 100, ""},               // four characters, six bytes
      {"Newname", 13, "tx48"},                // one gem short
      {"Newname", 13.5, ""},                  // below 14, but rounds to 14
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", 14, ""},  // 25 characters, exact price
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entered);
    const int before = Renames();
    DTCtr::GD().Gem.GemValue = c.gems;
    PRenameCtr::Show(true);
    Settle();
    PRenameCtr& r = popups->rename();
    ASSERT_TRUE(r.IsClosable());
    r.InputField().SetText(c.entered);
    Click(r.YesButton());
    const bool accepted = std::string(c.noticeId).empty();
    if (accepted) {
      EXPECT_EQ(Renames(), before + 1);
      // Spent before the backend answers; balances never go below 0.
      EXPECT_DOUBLE_EQ(DTCtr::GD().Gem.GemValue, std::max(0.0, c.gems - 14));
      EXPECT_TRUE(r.IsLock()) << "closing";
    } else {
      EXPECT_EQ(LastNotice(), LocalizationCtr::GetText(c.noticeId));
      EXPECT_EQ(Renames(), before);
      EXPECT_DOUBLE_EQ(DTCtr::GD().Gem.GemValue, c.gems) << "nothing spent";
      EXPECT_TRUE(r.IsOpen());
      EXPECT_FALSE(r.IsLock()) << "a refused name keeps the dialog open";
      r.SetShow(false);
    }
    Settle();
    ASSERT_FALSE(r.IsOpen());
  }
}

TEST_F(PRenameCtrTest, EnterSubmitsAndNothingIsSpentWithoutABackend) {
  DTCtr::GD().Gem.GemValue = 50;
  PRenameCtr& r = popups->rename();
  PRenameCtr::Show(true);
  Settle();
  for (int i = 0; i < 4; ++i) Key(InputKey::Backspace);
  Type("Lane");
  EXPECT_EQ(r.InputField().text(), "PlayerLane");
  // The backend goes before the name is sent.
  account.reset();
  Key(InputKey::Enter);
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gem.GemValue, 50);
  EXPECT_TRUE(r.IsOpen());

  Click(r.NoButton());
  Settle();
  EXPECT_FALSE(r.IsOpen());
  EXPECT_EQ(game.canvas().Focus(), nullptr) << "a hidden field gives the focus back";
}

}  // namespace

}  // namespace lanehold
