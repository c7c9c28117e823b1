#pragma once

#include <array>
#include <memory>
#include <string>

#include "app/popups/popup.hpp"
#include "engine/sequence.hpp"
#include "online/playfab_ctr.hpp"

namespace lanehold {

// The kills leaderboard: the ten best players and the player's own row.
//
// Every opening sends the player's kill count, shows the loading indicator for 2 seconds of
// game time and then loads; closing within those 2 seconds loads nothing. The board is read
// once per run of the app: later openings only redraw the player's own row. While a read is
// unanswered no second one goes out, until 5 seconds of game time have passed (a failed read
// never answers, so a later opening may then try again). A game without a backend, or one
// that is not logged in, keeps the loading indicator up with a line that says why.
// Registers itself as PLeaderboardCtr::ins.
class PLeaderboardCtr final : public POPUP {
 public:
  // One row's widgets.
  class ItemUis {
   public:
    lanehold::Widget* _box = nullptr;
    lanehold::Widget* _txRanking = nullptr;
    lanehold::Widget* _txName = nullptr;
    lanehold::Widget* _txValue = nullptr;
  };

  // Rows 0 to 9 for ranks 1 to 10, row 10 for the player.
  static constexpr int kTopRows = 10;
  static constexpr int kPlayerRow = kTopRows;
  static constexpr int kRowCount = kTopRows + 1;
  static constexpr float kSendSeconds = 2;
  static constexpr float kRetryGateSeconds = 5;

  PLeaderboardCtr(lanehold::Engine& engine, lanehold::Widget& parent);
  ~PLeaderboardCtr() override;

  static PLeaderboardCtr* ins;

  static void Show(bool isShow);
  static void SetUi();
  static void AdHandle(bool check) { (void)check; }

  void BtBack() override;

  const ItemUis& Item(int row) const { return _item.at(static_cast<size_t>(row)); }
  const lanehold::Widget& LoadingBox() const { return *_boxLoading; }
  // Why nothing loads (no backend, not online); empty otherwise.
  const lanehold::Widget& StatusText() const { return *_txStatus; }
  bool IsRunLoad() const { return _isRunLoad; }
  bool IsLoadDone() const { return _isLoadDone; }

 protected:
  void CallBackWhenShow() override { SetUi(); }
  void CallBackWhenHiden() override;

 private:
  static lanehold::Sequence SendSequence(PLeaderboardCtr* self);
  static lanehold::Sequence RetryGate(PLeaderboardCtr* self);
  // The main board, or null with the reason in the status line.
  static PlayfabCtr::Leaderboards* Board(std::string& why);

  void CheckAndHandleLoading();
  void SetLoadItem();
  void SetPlayerRow();
  void SetRow(int row, int rank, const std::string& name, int64_t value);
  void SetLoading(bool isShow);

  std::array<ItemUis, kRowCount> _item{};
  lanehold::Widget* _boxLoading = nullptr;
  lanehold::Widget* _txStatus = nullptr;
  bool _isRunLoad = false;
  bool _isLoadDone = false;
  lanehold::SequenceHandle _cro1;
  lanehold::SequenceHandle _cro2;
  float spin_ = 0;
  lanehold::UpdateHandle spinner_;
  // Answers that arrive after the popup has gone are dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace lanehold
