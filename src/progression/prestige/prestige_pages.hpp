#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "progression/page_origin.hpp"
#include "state/json_fields.hpp"

namespace lanehold {

namespace GroupPageDatas {

// The prestige page: trading the run for a permanent gold income multiplier. Once the run has
// reached the threshold (the configured stage S plus the prestige level), a level-up adds to
// the income what the run went past the threshold, resets the run to a new player's gold,
// troops, upgrades, wall levels and stage, and moves the threshold one stage further.
// Everything bought with gems, the research and the unlocks survive.
class PrestigePages : public PageOrigin {
 public:
  // Prestige level, counted and shown from 1.
  int Level = 1;
  // Permanent gold income multiplier.
  float Income = 1;

  // The language table's key of the pass-stage condition ("Pass stage {0}-{1} to unlock").
  static constexpr std::string_view kTxPassStageKey = "tx21";
  static constexpr std::string_view kTxPassStageFallback = "Pass stage {0}-{1} to unlock";

  // A level below 1 or an income below 1 or not a number (from a corrupt save) goes back to
  // the new player's value.
  void Ini() override;
  const UnlockConditions_0* GetUnlockConditions() const override;
  // Only the unlock raises the dot; a visit lowers it. Nothing while locked.
  void CheckShowRedNoti(bool isBtClick) override;

  // The level-up button: nothing before the threshold. Otherwise the income grows by the
  // gain, the run is reset, the prestige is counted (with the level before it), the level
  // rises, the page redraws and the unlock sweep runs.
  void SetLevelUp();
  // Whether the run has reached the threshold.
  bool CheckIsCanUpgrade() const;
  float GetIncome() const { return Income; }
  // The income after a level-up now; before the threshold, the income plus the least gain.
  float GetNextIncome() const;
  // The income a level-up now adds: 0.2 at the threshold and 0.01 per level past it.
  float GetGain() const;
  // The run position: stage + level / 10 from the battle page's counters (stage 5, level 4
  // as shown gives 5.3). The counters never go back within a run.
  float GetBestStage() const;
  // The threshold: S + Level.
  int64_t GetPassStage() const;

  // "lvl.{0}" with the level.
  std::string GetTxLevel() const;
  // "x{0}" with the income now and after a level-up.
  std::string GetTxIncomeCurrent() const;
  std::string GetTxIncomeNext() const;
  // The language table's text of kTxPassStageKey filled with the last level of the stage
  // before the threshold (stage S + Level - 1, level 10).
  std::string GetTxPassStage(std::string_view text = kTxPassStageFallback) const;

 protected:
  void CallBackWhenUnclok() override;

 private:
  // The run back to a new player's: gold, troops, wall and tower levels, the battle's
  // units and projectiles, the battle upgrades, and the stage (which restarts the battle).
  void SetGameReset();

 public:
  LH_JSON_FIELDS(PrestigePages, IsUnlock, Level, Income)
};

}  // namespace GroupPageDatas

}  // namespace lanehold
