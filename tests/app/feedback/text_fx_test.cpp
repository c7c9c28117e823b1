/*
 * Checks two kinds of floating number. TextFX places them on a ring of reused entries with a sign
 * and colour by type, while FxTextCtr lets a number punch in, hold and shrink away. Each test
 * builds its own game first, since both effects use its engine, UI root and camera, and then runs
 * real time through the driver to follow a number to its end.
 */
#include "app/feedback/text_fx.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "app/feedback/fx_text_ctr.hpp"
#include "app/shell/game.hpp"
#include "common/test_game_setup.hpp"
#include "util/date_time.hpp"

namespace lanehold {

namespace {

GameSetup MakeSetup() {
  GameSetup setup = test::TestGameSetup();
  setup.boot = false;
  return setup;
}

Vector2 CanvasOf(const Widget& w) {
  return w.CanvasCentre();
}

TEST(TextFX, SignAndColourFollowTheType) {
  Game game(MakeSetup());
  TextFX fx(game.engine(), game.uiRoot(), game.camera());
  struct Case {
    TEXT_TYPE type;
    const char* sign;
    const char* colour;
  };
  const Case cases[] = {
      {TEXT_TYPE::Normal, "", "#FFFFFF"},   {TEXT_TYPE::Normal1, "-", "#FFFFFF"},
      {TEXT_TYPE::Normal2, "+", "#FFFFFF"}, {TEXT_TYPE::TangMau, "+", "#93FF00"},
      {TEXT_TYPE::GiamMau, "-", "#FFFFFF"}, {TEXT_TYPE::CritDmg, "-", "#FF1400"},
      {TEXT_TYPE::Skill, "+", "#C31D83"},   {TEXT_TYPE::Gem, "+", "#00FDFF"},
      {TEXT_TYPE::Gold, "+", "#FFAE00"},    {TEXT_TYPE::QuesPoint, "", "#93FF00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // Read before Show, which moves the index on to the next place. Ten types on a ring of ten
    // give each case its own entry.
    const int place = fx.NextIndex();
    // Negative numbers show their size after the type's sign.
    fx.Show({1, 2, 0}, -12345, c.type, 40, OrderLayerType::CreateFromChar);
    const TextFX::TEXT_INFO& e = fx.Entries()[static_cast<size_t>(place)];
    // The sign comes from the type alone: -12345 reads as +12,345 in size and sign for TangMau,
    // and carries no sign at all for Normal.
    EXPECT_EQ(e._txContent->text, std::string(c.sign) + FScript::FormatNumber(12345));
    EXPECT_EQ(e._txContent->textColor, FScript::GetHexColor(c.colour));
    EXPECT_FLOAT_EQ(e._txContent->fontSize, 40);
  }
}

// Eleven numbers on a ring of ten: the first place is taken again; a number sits at its
// world position on the canvas, draws at its layer's order and is gone after its lifetime.
TEST(TextFX, RingReusesTheOldestAndEachNumberRunsItsCourse) {
  Game game(MakeSetup());
  TextFX fx(game.engine(), game.uiRoot(), game.camera());
  // Fills every place once, which brings the next index from 9 back to 0.
  for (int i = 0; i < TextFX::_count; ++i) {
    fx.Show({0, 0, 0}, i, TEXT_TYPE::Normal, 40, OrderLayerType::CreateFromChar);
  }
  EXPECT_EQ(fx.NextIndex(), 0);
  const Widget* first = fx.Entries()[0]._box;
  fx.Show({2, -1, 0}, 77, TEXT_TYPE::Gold, 36, OrderLayerType::CreateFromPopup);
  // The same widget again: the entry is refilled, not replaced.
  EXPECT_EQ(fx.Entries()[0]._box, first);
  EXPECT_EQ(fx.Entries()[0]._txContent->text, "+77");
  EXPECT_EQ(first->EffectiveOrder(), TextFX::kOrderFromPopup);
  // The order belongs to each number, so the neighbour keeps its own.
  EXPECT_EQ(fx.Entries()[1]._box->EffectiveOrder(), TextFX::kOrderFromChar);
  const Vector2 at = game.camera().WorldToCanvas({2, -1});
  // Checked before any frame runs, while the number is still at its starting place.
  EXPECT_NEAR(CanvasOf(*first).x, at.x, 1e-2);
  EXPECT_NEAR(CanvasOf(*first).y, at.y, 1e-2);
  EXPECT_TRUE(first->activeSelf());
  game.driver()->RunRealSeconds(TextFX::kLifetime + 0.1);
  EXPECT_FALSE(first->activeSelf());
}

// A number punches in at three times its size near its place, lands on it at size one,
// then shrinks away and is deactivated.
TEST(FxTextCtr, LandsOnItsPlaceThenLeaves) {
  Game game(MakeSetup());
  FxTextCtr fx(game.engine(), game.uiRoot(), game.camera());
  fx.Show({1, 1, 0}, 2500, FxTextType::Normal, OrderLayerType::CreateFromPopup, 44);
  const ObFxTextCtr* e = fx.Entry(0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->_txContent->text, FScript::FormatNumber(2500));
  EXPECT_EQ(e->_box->EffectiveOrder(), FxTextCtr::kOrderFromPopup);
  EXPECT_FLOAT_EQ(e->_box->node().localScale.x, 3);
  const float ppu = game.camera().PixelsPerUnit();
  // The two stored positions differ by at most one world unit on each axis, given here in canvas
  // pixels; the 1e-3 allows for rounding.
  EXPECT_LE(std::abs(e->_pos1.x - e->_pos.x), ppu + 1e-3);
  EXPECT_LE(std::abs(e->_pos1.y - e->_pos.y), ppu + 1e-3);
  const Vector2 at = game.camera().WorldToCanvas({1, 1});
  // The extra 0.02 s puts the check just after the landing.
  game.driver()->RunRealSeconds(ObFxTextCtr::kInTime + 0.02);
  EXPECT_NEAR(CanvasOf(*e->_box).x, at.x, 1e-2);
  EXPECT_NEAR(CanvasOf(*e->_box).y, at.y, 1e-2);
  EXPECT_NEAR(e->_box->node().localScale.x, 1, 1e-4);
  // Covers the rest of the hold and the shrinking, with a small margin.
  game.driver()->RunRealSeconds(ObFxTextCtr::kHold + ObFxTextCtr::kOutTime + 0.05);
  EXPECT_FALSE(e->_box->activeSelf());
  EXPECT_NEAR(e->_box->node().localScale.x, 0, 1e-4);
}

}  // namespace

}  // namespace lanehold
