/*
 * Checks the lab page as a whole: unlocking it, the condition for that, and the repair of damaged
 * saves. Unlocking is judged by the events the fixture records. For the repair, one good record is
 * turned into JSON, damaged in one way per case, parsed back and installed as the game data; Ini
 * then has to restore 15 cards and 4 slots that agree about which research runs where.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "common/temp_dir.hpp"
#include "lab_test_fixture.hpp"
#include "state/json_fields.hpp"
#include "util/log.hpp"

namespace lanehold {

namespace test {
namespace {

using json::Json;

void Truncate(Json& list, size_t size) {
  while (list.size() > size) list.erase(list.size() - 1);
}

TEST_F(LabTest, UnlockShowsTheEffectReloadsTheWallAndRaisesTheNotice) {
  Lab().Ini();
  Lab().CheckShowRedNoti(false);
  EXPECT_EQ(CountRefresh(UiRefresh::TabNotice, 4), 0);  // a locked lab does nothing
  EXPECT_FALSE(Lab().UnlockConditions());

  // The locked call above sent no notice, so the single TabNotice counted below comes from the
  // unlock itself.
  Lab().CheckSetUnlock(true);
  EXPECT_TRUE(Lab().IsUnlock);
  EXPECT_EQ(unlockEffects, std::vector<PageTab>{PageTab::Lab});
  EXPECT_EQ(wallReloads, 1);
  EXPECT_TRUE(Lab().GetisShowRedNoti());
  EXPECT_EQ(CountRefresh(UiRefresh::TabNotice, 4), 1);

  Lab().CheckShowRedNoti(true);  // a visit of the page
  EXPECT_FALSE(Lab().GetisShowRedNoti());
}

TEST_F(LabTest, UnlockConditionsComeFromTheConfiguration) {
  // Shipped: stage 2, level 2.
  EXPECT_EQ(Lab().GetUnlockConditions(), &DTCtr::GC().LabPage.PassStageToUnlock);
  GD().BattlePage.StageManager.StageCurrent = 1;
  GD().BattlePage.StageManager.LevelCurrent = 2;
  EXPECT_TRUE(Lab().UnlockConditions());
}

// A saved lab page that a damaged or edited file can carry, and what must hold after load.
TEST_F(LabTest, DamagedSavesLoadPlayableAndAreLogged) {
  Lab().IsUnlock = true;
  Lab().Ini();
  Card(CardLabType::HorsemanAvoid).Level.Level = 7;
  const Json good = Json(GD());

  struct Case {
    const char* name;
    std::function<void(Json& lab)> damage;
  };
  const Case cases[] = {
      {"too few cards", [](Json& lab) { Truncate(lab["CardManager"]["TotalCard"], 3); }},
      {"too many cards",
       [](Json& lab) {
         for (int i = 0; i < 5; ++i) lab["CardManager"]["TotalCard"].push_back(Json::object());
       }},
      {"negative level",
       [](Json& lab) { lab["CardManager"]["TotalCard"][4]["Level"]["Level"] = -9; }},
      {"unknown card in a slot",
       [](Json& lab) { lab["SlotManager"]["TotalSlot"][0]["IdCard"] = 99; }},
      {"negative card in a slot",
       [](Json& lab) { lab["SlotManager"]["TotalSlot"][0]["IdCard"] = -5; }},
      {"null slots",
       [](Json& lab) {
         lab["SlotManager"]["TotalSlot"][0] = nullptr;
         lab["SlotManager"]["TotalSlot"][2] = nullptr;
       }},
      {"two slots", [](Json& lab) { Truncate(lab["SlotManager"]["TotalSlot"], 2); }},
      {"six slots",
       [](Json& lab) {
         lab["SlotManager"]["TotalSlot"].push_back(nullptr);
         lab["SlotManager"]["TotalSlot"].push_back(Json::object());
       }},
      {"research in a locked slot",
       [](Json& lab) {
         // A new game has only slot 0 bought, so slot 3 is locked; the card is marked as
         // researching too, so card and slot must be repaired together.
         lab["SlotManager"]["TotalSlot"][3]["IdCard"] = 5;
         lab["CardManager"]["TotalCard"][5]["IsActiveResearch"] = true;
       }},
      {"one card in two slots",
       [](Json& lab) {
         auto& slots = lab["SlotManager"]["TotalSlot"];
         // Slot 1 is marked as bought first, so that the shared card is the fault under test and
         // not a research in a locked slot.
         slots[1]["IsUnlock"] = true;
         slots[0]["IdCard"] = 6;
         slots[1]["IdCard"] = 6;
       }},
      {"researching in no slot",
       [](Json& lab) { lab["CardManager"]["TotalCard"][8]["IsActiveResearch"] = true; }},
  };

  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json j = good;
    c.damage(j["LabPage"]);
    // Going through text and the JSON reader makes nulls and missing entries reach Ini the way a
    // loaded save would bring them.
    DTCtr::SetGD(
        std::make_unique<ClientDatas::GameDatas>(json::FromText<ClientDatas::GameDatas>(j.dump())));
    const auto logFile = dir / (std::string(c.name) + ".log");
    // The log goes to the case's own file only around Ini, so the "lab:" line looked for below
    // must come from this repair.
    log::SetFile(logFile);
    Lab().Ini();
    log::SetFile({});

    auto& cards = Lab().CardManager.TotalCard;
    auto& slots = Lab().SlotManager.TotalSlot;
    ASSERT_EQ(cards.size(), 15u);
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_TRUE(slots[0]->CheckIsUnlock());
    // Counts for each card the slots that hold it; an IdCard of -1 is an empty slot.
    std::vector<int> heldBy(15, 0);
    for (const auto& slot : slots) {
      ASSERT_NE(slot, nullptr);
      EXPECT_GE(slot->IdCard, -1);
      EXPECT_LT(slot->IdCard, 15);
      if (slot->IdCard >= 0) {
        EXPECT_TRUE(slot->CheckIsUnlock());
        EXPECT_EQ(slot->GetCardInSlot(), &cards[static_cast<size_t>(slot->IdCard)]);
        ++heldBy[static_cast<size_t>(slot->IdCard)];
      }
    }
    for (size_t i = 0; i < cards.size(); ++i) {
      EXPECT_GE(cards[i].Level.GetLevel(), 0) << i;
      EXPECT_EQ(cards[i].GetCardType(), static_cast<CardLabType>(i));
      EXPECT_LE(heldBy[i], 1) << i;
      // A card is researching exactly when one slot holds it: with card 8 flagged but in no slot,
      // the count is 0 and the flag must be cleared.
      EXPECT_EQ(cards[i].CheckIsActiveResearch(), heldBy[i] == 1) << i;
    }
    // The lab stays usable: a card researches in the first empty bought slot.
    GD().Gem.GemValue = 1000;
    Lab().SlotManager.SetEqipACard(Card(CardLabType::CrystalTowerGold));
    EXPECT_TRUE(Card(CardLabType::CrystalTowerGold).CheckIsActiveResearch());

    std::ifstream in(logFile);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("lab:"), std::string::npos) << "nothing logged";
  }
  // The card the damage left alone keeps its level.
  EXPECT_EQ(Card(CardLabType::HorsemanAvoid).Level.GetLevel(), 7);
}

}  // namespace
}  // namespace test

}  // namespace lanehold
