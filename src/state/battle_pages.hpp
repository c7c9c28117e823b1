#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "state/json_fields.hpp"
#include "state/page_origin.hpp"
#include "state/timerun2_info.hpp"
#include "state/timerun_info.hpp"

namespace GroupPageDatas {

// The battle page: the run's stage counters and upgrades, the game speed, and the quests,
// power boosters, leaderboard and PvP records shown on it.
class BattlePages : public PageOrigin {
 public:
  class LeaderboardManagers {
   public:
    bool IsUnlock = false;
    bool IsShowRedNoti = false;
    int OldVaue = 0;

    // Sends the lifetime kill count to the main leaderboard.
    void SendValueToLeaderboard() const;
    // The same, at the start of every game.
    void SendValueToLeaderboardOnStartGame() const;
    // Opens from prestige level 4, or at once with forceUlock.
    void CheckSetUnlock(bool forceUlock);
    // A press lowers the notice; the left button group redraws in every case.
    void CheckShowRedNoti(bool isBtClick);

    LH_JSON_FIELDS(LeaderboardManagers, IsUnlock, IsShowRedNoti, OldVaue)
  };

  class QuestManagers {
   public:
    // The gem chest bar filled by claimed quests.
    class BoxGemManagers {
     public:
      // Claims counted towards the current milestone.
      int PointCurrent = 0;
      // Milestones paid so far.
      int PointIndex = 0;
      // The advert replacement of the list is still available in this period.
      bool IsCanResetWhithVideo = true;
      // The quest period.
      TIMERUN_INFO Time;

      // Number of milestones.
      int _maxPointIndex = 4;

      LH_JSON_FIELDS(BoxGemManagers, PointCurrent, PointIndex, IsCanResetWhithVideo, Time)
    };

    // The current list of quests.
    class BoxQuestManagers {
     public:
      class Items {
       public:
        Items() = default;
        Items(int idQuestOrigin, int id) : IdQuestOrigin(idQuestOrigin), _id(id) {}

        // Progress.
        int Point = 0;
        // Reward taken.
        bool IsClaim = false;
        // Index of its quest in the configuration's quest list.
        int IdQuestOrigin = 0;
        // Its position in the list; stored although underscored.
        int _id = 0;

        LH_JSON_FIELDS(Items, Point, IsClaim, IdQuestOrigin, _id)
      };

      static constexpr int kQuestCount = 5;

      // Filled when the first list is drawn; null until then.
      std::vector<std::unique_ptr<Items>> TotalQuest =
          std::vector<std::unique_ptr<Items>>(kQuestCount);

      LH_JSON_FIELDS(BoxQuestManagers, TotalQuest)
    };

    bool IsUnlock = false;
    bool IsShowRedNoti = false;
    BoxGemManagers BoxGem;
    BoxQuestManagers BoxQuest;

    LH_JSON_FIELDS(QuestManagers, IsUnlock, IsShowRedNoti, BoxGem, BoxQuest)
  };

  // Stored for a player-versus-player mode that cannot be played.
  class PvpManagers {
   public:
    bool IsUnlock = false;
    bool IsShowRedNoti = false;
    int PvpTicket = 5;
    int Point = 0;
    TIMERUN2_INFO Time;

    LH_JSON_FIELDS(PvpManagers, IsUnlock, IsShowRedNoti, PvpTicket, Point, Time)
  };

  // The attack, health and gold boosters.
  class PowerBoosterManagers {
   public:
    class Items {
     public:
      // The booster runs while this use counter is not full.
      TIMERUN2_INFO Time;

      // Its factor, copied from the configuration at start.
      float _valueBase = 0;

      LH_JSON_FIELDS(Items, Time)
    };

    bool IsUnlock = false;
    // The permanent pack: all three boosters count as active forever.
    bool IsOwned = false;
    Items Attack;
    Items Health;
    Items Gold;
    bool IsShowRedNoti = false;

    LH_JSON_FIELDS(PowerBoosterManagers, IsUnlock, IsOwned, Attack, Health, Gold, IsShowRedNoti)
  };

  class GameSpeedManagers {
   public:
    // Index of the chosen speed in _speed.
    int IdSpeedCurrent = 1;
    int IdSpeedMax = 1;

    std::array<float, 6> _speed = {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f};

    LH_JSON_FIELDS(GameSpeedManagers, IdSpeedCurrent, IdSpeedMax)
  };

  // Stage, level and wave reached, all counted from 0. The wave is not stored, so a restart
  // resumes at the first wave of the saved level.
  class StageManagers {
   public:
    int StageCurrent = 0;
    int LevelCurrent = 0;

    int _waveCurrent = 0;
    int _levelMax = 10;
    int _waveMax = 5;

    LH_JSON_FIELDS(StageManagers, StageCurrent, LevelCurrent)
  };

  // The four gold-bought upgrades.
  class UpgradeManagers {
   public:
    class Items {
     public:
      // Levels bought; shown + 1.
      int64_t Level = 0;

      LH_JSON_FIELDS(Items, Level)
    };

    // Buy quantity: 1, 3 or 10.
    int UpgradeX = 1;
    // Highest single-level price met in this run.
    double BestGoldUpgade = 0;
    Items Attack;
    Items Health;
    Items Regeneration;
    Items AttackSpeed;

    LH_JSON_FIELDS(UpgradeManagers, UpgradeX, BestGoldUpgade, Attack, Health, Regeneration,
                   AttackSpeed)
  };

  LeaderboardManagers LeaderboardManager;
  QuestManagers QuestManager;
  PvpManagers PvpManager;
  PowerBoosterManagers PowerBoosterManager;
  GameSpeedManagers GameSpeedManager;
  StageManagers StageManager;
  UpgradeManagers UpgradeManager;

  LH_JSON_FIELDS(BattlePages, IsUnlock, LeaderboardManager, QuestManager, PvpManager,
                 PowerBoosterManager, GameSpeedManager, StageManager, UpgradeManager)
};

}  // namespace GroupPageDatas
