#include "ui/pages/lab_pages.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/widget_click.hpp"
#include "platform/headless/recording_notifications.hpp"
#include "platform/headless/simulated_advert_network.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/lab/lab_pages.hpp"
#include "ui/style/ui_style.hpp"
#include "ui/ui_test_fixture.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace test {
namespace {

using Lab = GroupPageDatas::LabPages;
using SlotData = Lab::SlotManagers::Slots;
using CardData = Lab::CardManagers::Cards;

// A card level whose research takes 41.5 minutes (its cap raised so that it is not maxed).
constexpr int kLongLevel = 40;

std::string Clock(int64_t seconds) {
  return fmt::format("{:02}:{:02}:{:02}s", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

struct LabPagesTest : ShellFixture {
  GroupPageUis::LabPages& page() { return pages().LabPage_(); }
  static Lab& data() { return DTCtr::GD().LabPage; }
  static SlotData& Slot(int k) { return *data().SlotManager.GetSlot(k); }
  static CardData& Card(CardLabType type) { return data().CardManager.GetCard(type); }
  static void SetGems(double gems) { DTCtr::GD().Gem.SetGem(gems - DTCtr::GD().Gem.GemValue); }

  // Starts a game with the lab open, the given gems, and the Lab page shown.
  void Open(double gems) {
    Start();
    // Granted already: the question after the first research would cover the page.
    DTCtr::GD().System.IsUnlockNoti = true;
    data().CheckSetUnlock(true);
    DTCtr::GD().Gem.GemValue = gems;
    TapTab(4);
    game->driver()->RunRealSeconds(0.5);
    ASSERT_TRUE(page().GetIsShow());
  }

  // A research of `type` at kLongLevel in the first empty bought slot.
  static void StartLong(CardLabType type) {
    DTCtr::GC().LabPage.GetCard(type)->ValueMax = 100;
    Card(type).Level.Level = kLongLevel;
    data().SlotManager.SetEqipACard(Card(type));
  }

  // Moves the slot's end to `seconds` from now (the game clock follows the backend, which a
  // test cannot move) and lets the per-second tick redraw it.
  void SetRemaining(int k, int64_t seconds) {
    Slot(k).Time.timeTick = FScript::GetCurrentTime() + seconds * kTicksPerSecond;
    game->driver()->RunRealSeconds(1.05);
  }

  Widget* Named(std::string_view name) { return FindActiveWidget(game->uiRoot(), name); }

  void TapNamed(std::string_view name) {
    Widget* w = Named(name);
    ASSERT_NE(w, nullptr) << name;
    Tap(*w);
    game->driver()->Step(1);
  }

  // The texts the frame draws inside the widget's rectangle.
  static std::vector<std::string> TextsIn(const DrawList& frame, const Widget& w) {
    const DrawRect r = w.CanvasRect();
    std::vector<std::string> texts;
    for (const DrawList::Command& c : frame.Commands()) {
      const DrawRect& b = c.bounds;
      if (c.kind == DrawList::Kind::Text && b.x >= r.x - 0.5f && b.y >= r.y - 0.5f &&
          b.x + b.w <= r.x + r.w + 0.5f && b.y + b.h <= r.y + r.h + 0.5f) {
        texts.emplace_back(frame.TextOf(c));
      }
    }
    return texts;
  }
  static bool Has(const std::vector<std::string>& texts, std::string_view text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  Widget& SlotBox(int k) { return *page()._slotManager._slotUi[static_cast<size_t>(k)]._box; }
  Widget& CardBox(CardLabType type) {
    return *page()._cardManager._cardUi[static_cast<size_t>(type)]._box;
  }
};

TEST_F(LabPagesTest, EachSlotShowsItsState) {
  Open(1000);
  Slot(1).SetUnlock(true);
  data().SlotManager.SetEqipACard(Card(CardLabType::GameSpeed));
  ASSERT_EQ(Slot(0).IdCard, 0);
  SetGems(1000);
  DrawList frame = Frame();

  // Researching: the card's name, its time and the bar, and one speed-up button.
  const auto researching = TextsIn(frame, SlotBox(0));
  EXPECT_TRUE(Has(researching, "Game Speed"));
  EXPECT_TRUE(Has(researching, "-30 min"));
  const auto& ui0 = page()._slotManager._slotUi[0];
  const int64_t left = Slot(0).Time.GetTimeOut() / kTicksPerSecond;
  EXPECT_TRUE(Has(researching, Clock(left))) << left;
  EXPECT_NEAR(ui0._valueTime->size.x, 214.09f * static_cast<float>(left) / 70.0f, 0.01f);
  EXPECT_FLOAT_EQ(ui0._valueTime->size.y, 39);
  EXPECT_EQ(Named("LabSlotBuy0"), nullptr);
  // Bought and empty: the empty mark only.
  const auto empty = TextsIn(frame, SlotBox(1));
  EXPECT_EQ(empty, std::vector<std::string>{"Empty slot: pick a research below"});
  // The next slot on sale: its price, enabled with the gems.
  const auto onSale = TextsIn(frame, SlotBox(2));
  EXPECT_TRUE(Has(onSale, "250"));
  EXPECT_TRUE(Has(onSale, "New research slot"));
  ASSERT_NE(Named("LabSlotBuy2"), nullptr);
  EXPECT_TRUE(Named("LabSlotBuy2")->interactable);
  // The one after: locked, nothing to buy.
  EXPECT_EQ(TextsIn(frame, SlotBox(3)),
            std::vector<std::string>{"Buy the slot before to open this one"});
  EXPECT_EQ(Named("LabSlotBuy3"), nullptr);

  // The timer runs down each second; the gems falling short disable the buy button.
  game->driver()->RunRealSeconds(10);
  const int64_t later = Slot(0).Time.GetTimeOut() / kTicksPerSecond;
  EXPECT_LE(later, left - 9);
  EXPECT_TRUE(Has(TextsIn(Frame(), SlotBox(0)), Clock(later)));
  SetGems(249);
  EXPECT_FALSE(Named("LabSlotBuy2")->interactable);
  EXPECT_EQ(Named("LabSlotBuy2")->fill, UiStyle::kButtonOff);

  // Bought with the gems, the slot is empty and the next one goes on sale.
  SetGems(300);
  TapNamed("LabSlotBuy2");
  EXPECT_TRUE(Slot(2).IsUnlock);
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gem.GemValue, 50);
  frame = Frame();
  EXPECT_EQ(TextsIn(frame, SlotBox(2)),
            std::vector<std::string>{"Empty slot: pick a research below"});
  EXPECT_TRUE(Has(TextsIn(frame, SlotBox(3)), "500"));
}

TEST_F(LabPagesTest, GemButtonFromThirtyMinutesLeftAdvertButtonBelow) {
  Open(1000);
  StartLong(CardLabType::HorsemanAvoid);
  struct Case {
    int64_t minutes;
    bool gem;
  };
  for (const Case c : {Case{31, true}, Case{29, false}}) {
    SCOPED_TRACE(c.minutes);
    SetRemaining(0, c.minutes * 60);
    EXPECT_EQ(Named("LabSlotGem0") != nullptr, c.gem);
    EXPECT_EQ(Named("LabSlotAd0") != nullptr, !c.gem);
    Widget* bt = Named(c.gem ? "LabSlotGem0" : "LabSlotAd0");
    ASSERT_NE(bt, nullptr);
    const auto texts = TextsIn(Frame(), *bt);
    EXPECT_TRUE(Has(texts, "-30 min"));
    EXPECT_EQ(Has(texts, "20"), c.gem);
    const float full = static_cast<float>(Card(CardLabType::HorsemanAvoid).GetTime());
    const float seconds = static_cast<float>(Slot(0).Time.GetTimeOut() / kTicksPerSecond);
    // Drawn at the last tick, at most a second ago.
    EXPECT_NEAR(page()._slotManager._slotUi[0]._valueTime->size.x,
                214.09f * (seconds + 0.5f) / full, 214.09f * 0.5f / full + 0.01f);
  }
}

TEST_F(LabPagesTest, GemSpeedUpPaysOrTellsThatTheGemsAreShort) {
  Open(1000);
  StartLong(CardLabType::HorsemanAvoid);
  SetRemaining(0, 40 * 60);
  SetGems(19);
  const int64_t end = Slot(0).Time.timeTick;
  TapNamed("LabSlotGem0");
  game->driver()->Step(5);
  EXPECT_EQ(Slot(0).Time.timeTick, end);
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gem.GemValue, 19);
  EXPECT_FALSE(Frame().FindTexts("Not enough gems!").empty());

  SetGems(25);
  TapNamed("LabSlotGem0");
  game->driver()->Step(5);
  EXPECT_EQ(Slot(0).Time.timeTick, end - 30 * kTicksPerMinute);
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gem.GemValue, 5);
  // Ten minutes are left now: the advert is the way on.
  game->driver()->RunRealSeconds(1.05);
  EXPECT_NE(Named("LabSlotAd0"), nullptr);
}

TEST_F(LabPagesTest, TheAdvertButtonPlaysAnAdvertOrWarnsWhenNoneIsReady) {
  Open(1000);
  StartLong(CardLabType::HorsemanAvoid);
  SetRemaining(0, 29 * 60);
  // No advert comes after this one.
  game->simulatedAdverts().rates().noFill = 1;
  const int64_t end = Slot(0).Time.timeTick;
  TapNamed("LabSlotAd0");
  // The advert plays and pays one second after it closes; the end moves half a second later.
  game->driver()->RunRealSeconds(1);
  EXPECT_EQ(Slot(0).Time.timeTick, end);
  game->driver()->RunRealSeconds(1.5);
  EXPECT_EQ(Slot(0).Time.timeTick, end - 30 * kTicksPerMinute);
  // That is past now: the next tick completes the research.
  game->driver()->RunRealSeconds(1.05);
  EXPECT_TRUE(Slot(0).CheckIsEmptySlot());
  EXPECT_EQ(Card(CardLabType::HorsemanAvoid).Level.Level, kLongLevel + 1);

  StartLong(CardLabType::SpearmanStunChance);
  SetRemaining(0, 29 * 60);
  const int64_t second = Slot(0).Time.timeTick;
  TapNamed("LabSlotAd0");
  game->driver()->RunRealSeconds(0.5);
  EXPECT_FALSE(
      Frame().FindTexts("No video is ready right now. Please try again in a moment.").empty());
  game->driver()->RunRealSeconds(2);
  EXPECT_EQ(Slot(0).Time.timeTick, second);
}

TEST_F(LabPagesTest, StartButtonNeedsAnEmptyBoughtSlotAndTheGems) {
  Open(1000);
  const CardLabType type = CardLabType::ArcherDoubleShotChance;
  const std::string name = "LabCardStart3";
  const float price = Card(type).Level.GetResearchPrice();
  ASSERT_EQ(price, 6);
  struct Case {
    const char* what;
    bool slotFree;
    double gems;
    bool enabled;
  };
  for (const Case c :
       {Case{"free slot, gems", true, 6, true}, Case{"free slot, short", true, 5, false},
        Case{"no free slot", false, 1000, false}}) {
    SCOPED_TRACE(c.what);
    if (!c.slotFree && Slot(0).CheckIsEmptySlot()) {
      SetGems(1000);
      data().SlotManager.SetEqipACard(Card(CardLabType::GameSpeed));
    }
    SetGems(c.gems);
    Widget* bt = Named(name);
    ASSERT_NE(bt, nullptr);
    EXPECT_EQ(bt->interactable, c.enabled);
    EXPECT_EQ(bt->fill, c.enabled ? UiStyle::kButton : UiStyle::kButtonOff);
    EXPECT_TRUE(Has(TextsIn(Frame(), *bt), "6"));
  }
}

TEST_F(LabPagesTest, PressingStartResearchesInTheFirstEmptyBoughtSlot) {
  Open(1000);
  Slot(1).SetUnlock(true);
  Slot(2).SetUnlock(true);
  data().SlotManager.SetEqipACard(Card(CardLabType::GameSpeed));
  SetGems(100);
  TapNamed("LabCardStart3");
  EXPECT_EQ(Slot(1).IdCard, 3);
  EXPECT_TRUE(Slot(2).CheckIsEmptySlot());
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gem.GemValue, 94);
  // The card shows that it researches, without its button; the slot shows the card.
  EXPECT_EQ(Named("LabCardStart3"), nullptr);
  const DrawList frame = Frame();
  const auto card = TextsIn(frame, CardBox(CardLabType::ArcherDoubleShotChance));
  EXPECT_TRUE(Has(card, "Researching"));
  EXPECT_TRUE(Has(card, "Archer Double Shot"));
  EXPECT_TRUE(Has(card, "0%"));
  EXPECT_TRUE(Has(card, "2%"));
  EXPECT_TRUE(Has(card, "00:01:10s"));
  EXPECT_TRUE(Has(TextsIn(frame, SlotBox(1)), "Archer Double Shot"));
}

TEST_F(LabPagesTest, AMaxedCardShowsItsMarkAndNoButton) {
  Open(1000);
  // 0.02 a level up to 0.5: level 24 can still gain one, level 25 cannot.
  struct Case {
    int level;
    bool maxed;
  };
  for (const Case c : {Case{24, false}, Case{25, true}}) {
    SCOPED_TRACE(c.level);
    Card(CardLabType::SwordsmanCritChance).Level.Level = c.level;
    ProgressionEvents::Refresh(UiRefresh::LabPage);
    const auto texts = TextsIn(Frame(), CardBox(CardLabType::SwordsmanCritChance));
    EXPECT_EQ(Has(texts, "MAX LEVEL"), c.maxed);
    EXPECT_EQ(Named("LabCardStart2") != nullptr, !c.maxed);
    // The value at the cap: the current one when maxed, else the next one.
    EXPECT_TRUE(Has(texts, "50%"));
    EXPECT_EQ(Has(texts, "52%"), false) << "no value past the cap";
    EXPECT_EQ(page()._cardManager._cardUi[2]._arrow->activeSelf(), !c.maxed);
  }
}

TEST_F(LabPagesTest, LeavingWithAResearchRunningSchedulesItsReminderAtItsEnd) {
  Open(1000);
  game->recordingNotifications()->granted = true;
  Card(CardLabType::MageRevivalTime).Level.Level = 10;
  TapNamed("LabCardStart7");
  ASSERT_EQ(Slot(0).IdCard, 7);
  const auto deviceTime = [](int64_t gameTime) {
    return gameTime - FScript::GetCurrentTime() + FScript::Clock().Device().LocalNowTicks();
  };
  const int64_t end = Slot(0).Time.timeTick;
  game->appEvents().DeliverFocus(false);
  const auto& scheduled = game->recordingNotifications()->scheduled;
  const auto reminder = std::find_if(scheduled.begin(), scheduled.end(),
                                     [](const auto& n) { return n.intentData == "lab_research"; });
  ASSERT_NE(reminder, scheduled.end());
  EXPECT_EQ(reminder->title, "Research complete");
  EXPECT_EQ(reminder->fireTime, deviceTime(end));
}

}  // namespace
}  // namespace test

}  // namespace lanehold
