#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "progression/config/attack_speeds.hpp"
#include "progression/config/battle_page_managers.hpp"
#include "progression/game_enums.hpp"
#include "progression/page_origin.hpp"
#include "progression/timer_owner.hpp"
#include "progression/timerun2_info.hpp"
#include "progression/timerun_info.hpp"
#include "state/json_fields.hpp"

namespace lanehold {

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

  // Five quests drawn anew every three hours, each paying gems when claimed; every claim
  // also fills the gem chest bar, which pays extra gems at four milestones.
  class QuestManagers {
   public:
    // The gem chest bar filled by claimed quests, and the quest period. Once bound (Ini) it
    // is a timer owner of the clock controller; it takes itself and its task off before it
    // dies. A moved-to box is unbound until its own Ini.
    class BoxGemManagers : public TimerTaskOwner {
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

      // Joins the clock controller (once).
      void Bind() { BindAs(TimerOwnerKind::QuestGemBox); }
      // One claimed quest: a point towards the current milestone; a full milestone pays its
      // gems, and after the last one the bar stays full. Nothing once at the end.
      void SetAddPoint();
      // 0 for the current milestone, 1 for a paid one, 2 for a later one.
      int GetPointStattus(int idPoint) const;
      // The gems of a milestone (0 outside the configured ones).
      int GetGemReward(int idPoint) const;
      // The fill of the current milestone, 0 ... 1.
      float GetValue() const;
      // Empties the bar when it reached its end, or always when forced; forced also starts
      // a new period.
      void SetReset(bool forceReset);
      // A new quest list, then SetReset(forceReset).
      void SetResetQuestList(bool forceReset);
      bool CheckIsFullPoint() const;
      bool CheckIsEnd() const;
      // The period: its setup at every clock start, its per-second task while it runs, and
      // the task's step (true while the period runs). A period that really ended draws a new
      // list and starts the next period.
      void SetupTime();
      void SetUpdateTime();
      bool SetUiTime();
      // Seconds left in the period; 0 once it ended.
      int64_t GetSecondsLeft() const;
      // Asks for the rewarded advert that replaces the list; false when the replacement was
      // used in this period, the quests are locked, another request waits or no advert can
      // be shown.
      bool SetResetWithVideo();
      // A replacement advert was asked for and has not answered yet.
      bool GetIsWaitingAd() const { return _isWaitingAd; }
      // The replacement advert's outcome: true uses up this period's replacement and draws a
      // new list after kResetDelay real seconds; false changes nothing.
      void AdHandle(bool check);
      void DelayCallClaim();
      // Counters from a damaged save or a changed configuration are brought back into
      // range: at most four milestones, a milestone's points within 0 ... MaxPoint, and a
      // full bar once every milestone is paid.
      void RepairLoaded();

      void FirstSetupTimer() override { SetupTime(); }
      void RegisterTask() override { SetUpdateTime(); }

      // Real seconds between the advert's reward and the new list.
      static constexpr float kResetDelay = 0.5f;
      // Hours of one period.
      static constexpr int kPeriodHours = 3;

      LH_JSON_FIELDS(BoxGemManagers, PointCurrent, PointIndex, IsCanResetWhithVideo, Time)

     private:
      // A full period from now.
      void StartPeriod();
      bool RunTask() override { return SetUiTime(); }

      bool _isWaitingAd = false;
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

        // Brings a stored quest back into range for the current configuration: an index
        // outside its quest list goes to the first quest, progress into 0 ... target.
        void ReIni();
        // Its configuration quest, looked up in the current configuration; null when the
        // index names none.
        const ConfigDatas::BattlePageManagers::QuestManagers::Items* GetItemBase() const;
        // Adds progress up to the target, then checks the notice and redraws the popup.
        void SetAddPoint(int p);
        // Pays the gems, counts a point on the chest bar and marks the quest claimed;
        // nothing unless claimable.
        void SetClaim();
        bool IsCanClaim() const;
        bool IsTaskComplete() const;
        // The kind its configuration quest names; a value outside QuestType, which no event
        // matches, when the quest or its name is gone from the configuration.
        QuestType GetQuestType() const;
        int GetTimes() const;
        int GetGem() const;
        // "Point/target".
        std::string GetStringProces() const;
        // The text key of the quest's name ("tx202" ... "tx222"), to be formatted with the
        // target.
        const char* GetNameTextKey() const;

        LH_JSON_FIELDS(Items, Point, IsClaim, IdQuestOrigin, _id)
      };

      static constexpr int kQuestCount = 5;

      // Filled when the first list is drawn; null until then.
      std::vector<std::unique_ptr<Items>> TotalQuest =
          std::vector<std::unique_ptr<Items>>(kQuestCount);

      // Re-links a stored list to the current configuration.
      void ReIni();
      // Draws five quests of different types from the candidates the player can do.
      void SetCreateNewListQuest();
      // Progress of p for the first quest of a type; nothing while the quests are locked.
      void SetDoTack(QuestType type, int p);
      // The quests are open, a list exists and some quest is claimable.
      bool CheckTackComplete() const;
      // The quest at a place, or null (no list yet, or a place outside 0 ... 4).
      Items* GetQuest(int id) const;

      LH_JSON_FIELDS(BoxQuestManagers, TotalQuest)
    };

    bool IsUnlock = false;
    bool IsShowRedNoti = false;
    BoxGemManagers BoxGem;
    BoxQuestManagers BoxQuest;

    // Binds the chest bar's period to the clock controller (page Ini).
    void Ini();
    // Re-links the stored list while open (page ReIni).
    void ReIni();
    // Opens once the configured stage is passed, or at once with forceUlock: the first list,
    // an empty bar and the first period.
    void CheckSetUnlock(bool forceUlock);
    // While open: raised when some quest is claimable, lowered on a press; the battle page's
    // left buttons redraw.
    void CheckShowRedNoti(bool isBtClick);
    const UnlockConditions_0* GetUnlockConditions() const;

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

  // The attack, health and gold boosters, each switched on by a rewarded advert.
  class PowerBoosterManagers {
   public:
    // One booster: a stock of uses whose every use runs the booster for the configured
    // minutes. Once bound (Ini) it is a timer owner of the clock controller.
    class Items : public TimerTaskOwner {
     public:
      // The booster runs while this use counter is not full.
      TIMERUN2_INFO Time;

      // Its factor, copied from the configuration at start.
      float _valueBase = 0;

      // Joins the clock controller under its kind (once).
      void Bind(TimerOwnerKind kind) { BindAs(kind); }
      // Sets the factor.
      void Ini(float vl) { _valueBase = vl; }
      // Takes a stored use, which runs the booster for another configured span, and selects
      // the fastest allowed game speed. Nothing without a stored use.
      void SetAtive();
      bool CheckIsCanSetActive() const { return Time.times > 0; }
      // Runs while its use counter is not full, or for good once the pack is owned.
      bool GetIsActive() const;
      float GetValueBase() const { return _valueBase; }
      // The factor while active, else 1; a factor not set yet (0) also reads 1.
      float GetValue() const;
      // The use counter: its setup at every clock start, its per-second task while it
      // refills, and the task's step (true while the counter is not full).
      void SetupTime();
      void SetUpdateTime();
      bool SetUiTime();
      // Seconds until the counter is full again; 0 at a full stock.
      int64_t GetSecondsToFull();
      // The fill of the time bar, 0 ... 1: the time left until the counter is full over the
      // time all missing uses take; 1 at a full stock.
      float GetTimeBarFill();

      void FirstSetupTimer() override { SetupTime(); }
      void RegisterTask() override { SetUpdateTime(); }

      LH_JSON_FIELDS(Items, Time)

     private:
      // A refilled use: the notice rises and the fastest allowed speed is selected.
      static void OnUseRefilled();
      bool RunTask() override { return SetUiTime(); }
    };

    bool IsUnlock = false;
    // The permanent pack: all three boosters count as active forever.
    bool IsOwned = false;
    Items Attack;
    Items Health;
    Items Gold;
    bool IsShowRedNoti = false;

    // The place (0 attack, 1 health, 2 gold) of the booster waiting for its advert; -1
    // while no advert is asked.
    int _idWaitingAd = -1;

    // Binds the three boosters to the clock controller (page Ini).
    void Ini();
    // Copies the configured factors into the boosters and checks the notice (page ReIni).
    void ReIni();
    // Opens once the configured stage is passed, or at once with forceUlock.
    void CheckSetUnlock(bool forceUlock);
    const UnlockConditions_0* GetUnlockConditions() const;
    // Nothing while locked or owned; otherwise raised exactly when some booster is inactive,
    // lowered on a press; the battle page's top box redraws.
    void CheckShowRedNoti(bool isBtClick);
    // The grant of the permanent pack: every counter full, the notice lowered.
    void SetBuy();
    // All three boosters run, or the permanent pack is owned.
    bool CheckIsAllActive() const;
    // The booster at a place (0 attack, 1 health, 2 gold; anything else reads gold).
    Items& GetItem(int id);
    // Asks for the rewarded advert that activates the booster at a place; false when none
    // can be shown, the pack is owned, the booster has no stored use or another one already
    // waits.
    bool SetAtiveWithVideo(int id);
    // The outcome of the boosters' advert: true activates the waiting booster after
    // kActiveDelay real seconds; false only releases it.
    void AdHandle(bool check);

    // Real seconds between the advert's reward and the activation.
    static constexpr float kActiveDelay = 1.0f;

    LH_JSON_FIELDS(PowerBoosterManagers, IsUnlock, IsOwned, Attack, Health, Gold, IsShowRedNoti)
  };

  class GameSpeedManagers {
   public:
    // Index of the chosen speed in _speed.
    int IdSpeedCurrent = 1;
    int IdSpeedMax = 1;

    std::array<float, 6> _speed = {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f};

    // Steps to the next allowed speed (unless isFirstLoad), then applies the chosen one to
    // the game clock and redraws the battle page's top box.
    void SetChangeGameSpeed(bool isFirstLoad);
    // The chosen speed plus the lab's game speed bonus.
    float GetSpeed() const;
    // 2 while all boosters run (or are owned), else 1.
    int GetIdMaxSpeed() const;
    // The fastest allowed table entry, without the lab bonus.
    float GetMaxSpeedOrigin() const;
    // Selects the fastest allowed speed and applies it.
    void SetMaxSpeed();
    // An index outside the table (from a corrupt save) goes back to the default entry.
    void RepairLoaded();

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

    // A cleared wave: advances wave, level and stage, redraws the stage bar and runs the
    // unlock sweep.
    void SetNextWave();
    // Back to the first wave of the level (a lost level is replayed).
    void SetResetWave();
    // Prestige: back to the first wave of the run, then the running battle is forced to end.
    void SetReset();
    int GetStage() const { return StageCurrent; }
    int GetLevel() const { return LevelCurrent; }
    int GetWave() const { return _waveCurrent; }
    int GetLevelMax() const { return _levelMax; }
    int GetWaveMax() const { return _waveMax; }
    // Levels and waves reached since the start of the run, counted from 0.
    int64_t GetTotalLevel() const;
    int64_t GetTotalWave() const;
    // The current wave is the last of its level (the boss wave).
    bool GetIsWaveEnd() const { return _waveMax == _waveCurrent + 1; }
    // Negative counters, a level beyond the stage or a stage too large to count (from a
    // corrupt save) are brought back into range.
    void RepairLoaded();

    // Stages beyond this cannot be counted in waves without overflow.
    static constexpr int kStageLimit = 10'000'000;

    LH_JSON_FIELDS(StageManagers, StageCurrent, LevelCurrent)
  };

  // The four gold-bought upgrades.
  class UpgradeManagers {
   public:
    class Items final : public AttackSpeeds::UpgradeItem {
     public:
      explicit Items(MainUpgradeType type = MainUpgradeType::Attack) : _type(type) {}

      // Levels bought; shown + 1.
      int64_t Level = 0;

      MainUpgradeType _type;
      // Levels bought per press.
      int _quantity = 1;

      // Binds the item to its upgrade kind; the configuration item follows the kind.
      void ReIni(MainUpgradeType type) { _type = type; }
      // The configuration item of this upgrade, looked up in the current configuration so
      // that a replaced configuration is never read through a stale link.
      const ConfigDatas::BattlePageManagers::UpgradeManagers::Items& GetItemBase() const;
      int64_t GetLevel() const { return Level + 1; }
      // The value now, or after the next purchase.
      float GetValue(bool isNext) const override;
      // The gold price of buying _quantity levels now.
      double GetUpgradePrice() const;
      bool GetIsEnoughGold() const;
      // Buys _quantity levels when the gold is there.
      void SetUpgrade();
      void SetReset() { Level = 0; }
      MainUpgradeType GetUpgradeType() const { return _type; }
      void SetXQuantity(int upgradeX) { _quantity = upgradeX < 2 ? 1 : upgradeX; }

      LH_JSON_FIELDS(Items, Level)
    };

    // Buy quantity: 1, 3 or 10.
    int UpgradeX = 1;
    // Highest single-level price met in this run.
    double BestGoldUpgade = 0;
    Items Attack{MainUpgradeType::Attack};
    Items Health{MainUpgradeType::Health};
    Items Regeneration{MainUpgradeType::Regeneration};
    Items AttackSpeed{MainUpgradeType::AttackSpeed};

    // Binds each item to its kind.
    void ReIni();
    // Steps the buy mode 1 -> 3 -> 10 -> 1 (another stored mode stays) and redraws the bar.
    void SetChangeUpgradeX();
    // Copies the buy mode into the items.
    void SetXQuantity();
    // Prestige: every level and the best price back to 0; the buy mode stays.
    void SetReset();
    void SetBestGoldUpgrade(double value) {
      if (value > BestGoldUpgade) BestGoldUpgade = value;
    }
    double GetBestGoldUpgrade() const { return BestGoldUpgade; }
    // The item of a kind.
    Items& GetItem(MainUpgradeType type);
    // Negative levels, a buy mode outside 1..10 and an impossible best price (from a corrupt
    // save) are brought back into range.
    void RepairLoaded();

    // Largest buy mode a press may take; larger stored modes are corrupt.
    static constexpr int kUpgradeXLimit = 10;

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

  // The battle page is always open; Ini also repairs the loaded counters.
  void Ini() override;
  void ReIni() override;
  const UnlockConditions_0* GetUnlockConditions() const override;
  // The gold income multiplier: prestige income, gold booster and owned gold packs.
  float GetIncome() const;

  LH_JSON_FIELDS(BattlePages, IsUnlock, LeaderboardManager, QuestManager, PvpManager,
                 PowerBoosterManager, GameSpeedManager, StageManager, UpgradeManager)
};

}  // namespace GroupPageDatas

}  // namespace lanehold
