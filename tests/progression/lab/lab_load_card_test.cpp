#include <gtest/gtest.h>

#include "progression/lab/lab_pages.hpp"
#include "progression/page_test_fixture.hpp"

namespace lanehold {

namespace test {
namespace {

using LabLoadCardTest = PageTest;

// A stored research is linked to its card, with its countdown's length, only in an open lab.
TEST_F(LabLoadCardTest, AStoredResearchIsLinkedOnlyWhileTheLabIsOpen) {
  auto& lab = GD().LabPage;
  lab.Ini();
  auto& slot = *lab.SlotManager.GetSlot(1);
  auto& card = lab.CardManager.GetCard(CardLabType::HorsemanAvoid);
  slot.IsUnlock = true;
  slot.IdCard = static_cast<int>(CardLabType::HorsemanAvoid);
  card.IsActiveResearch = true;
  card.Level.Level = 3;

  for (const bool open : {false, true}) {
    SCOPED_TRACE(open ? "open" : "locked");
    lab.IsUnlock = open;
    // A load binds the records again.
    lab.Ini();
    EXPECT_EQ(slot.IdCard, static_cast<int>(CardLabType::HorsemanAvoid)) << "the research stays";
    EXPECT_EQ(slot.GetCardInSlot(), open ? &card : nullptr);
    EXPECT_EQ(slot.Time._maxTimer, open ? card.GetTime() : 0);
  }
}

}  // namespace
}  // namespace test

}  // namespace lanehold
