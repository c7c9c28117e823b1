#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "common/test_game_setup.hpp"
#include "frontend/auto_upgrader.hpp"
#include "frontend/headless_game.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace {

// Where the run stood when a feature opened: its stage and level, from 0.
struct OpenedAt {
  int stage = 0;
  int level = 0;
  // The configured stage is passed.
  bool passed = false;
  // It was passed on the frame before already (the unlock came late).
  bool late = false;
};

// Watches one lock frame by frame.
class LockWatch {
 public:
  LockWatch(const bool& isUnlock, const UnlockConditions_0* condition)
      : isUnlock_(isUnlock), condition_(condition) {}

  // Call after every frame.
  void AfterFrame() {
    if (opened_ || !isUnlock_) {
      passedBefore_ = condition_ && condition_->CheckToPassStage();
      return;
    }
    const auto& stage = DTCtr::GD().BattlePage.StageManager;
    opened_ = OpenedAt{stage.StageCurrent, stage.LevelCurrent, condition_->CheckToPassStage(),
                       passedBefore_};
  }
  const std::optional<OpenedAt>& opened() const { return opened_; }

 private:
  const bool& isUnlock_;
  const UnlockConditions_0* condition_;
  bool passedBefore_ = false;
  std::optional<OpenedAt> opened_;
};

// Thirty game minutes of a new game played by the headless player, on a device whose first
// start was almost a day ago and whose clock crosses midnight during the run: the boosters and
// the quests open at their stages, the player claims quests, and the daily gift opens on the
// second day and is taken again after midnight.
TEST(RegularPlayRun, BoostersQuestsAndDailyGiftsInThirtyMinutesOfANewGame) {
  GameSetup setup = test::TestGameSetup();
  setup.headlessStartTicks = TicksFromDateTime({2026, 12, 22}, 23, 45, 0);
  HeadlessGame headless(setup);
  Game& game = headless.game();
  ASSERT_TRUE(test::FinishBoot(game));
  ClientDatas::GameDatas& gd = DTCtr::GD();
  // The first start was a day ago less five minutes: the gift opens at 23:50.
  gd.Statistical.TimeStart = FScript::GetCurrentTime() - kTicksPerDay + 5 * kTicksPerMinute;

  const auto& config = DTCtr::GC().BattlePage;
  LockWatch boosters(gd.BattlePage.PowerBoosterManager.IsUnlock,
                     &config.PowerBooster.PassStageToUnlock);
  LockWatch quests(gd.BattlePage.QuestManager.IsUnlock, &config.Quest.PassStageToUnlock);
  AutoUpgrader player;
  const double start = game.engine().Time();
  int giftsBeforeMidnight = -1;
  while (game.engine().Time() - start < 30 * 60) {
    game.driver()->Step(1);
    player.AfterFrame(game.engine().Time() - start);
    boosters.AfterFrame();
    quests.AfterFrame();
    if (DayNumber(FScript::GetCurrentTime()) == DayNumber(setup.headlessStartTicks))
      giftsBeforeMidnight = player.counts().dailyGifts;
  }

  for (const auto* watch : {&boosters, &quests}) {
    ASSERT_TRUE(watch->opened().has_value());
    EXPECT_TRUE(watch->opened()->passed);
    EXPECT_FALSE(watch->opened()->late);
  }
  EXPECT_GT(player.counts().boostersAsked, 0);
  EXPECT_GT(player.counts().questsClaimed, 0);
  // One gift on the first day (from 23:50), the next after midnight.
  EXPECT_EQ(giftsBeforeMidnight, 1);
  EXPECT_EQ(player.counts().dailyGifts, 2);
  EXPECT_EQ(gd.Common.DailyGiftManager.DayClaim, 2);
}

}  // namespace

}  // namespace lanehold
