#pragma once

#include "app/popups/popup.hpp"
#include "progression/game_enums.hpp"

namespace lanehold {

enum class PRewardType : int { BoxGiftPassWave = 0, BoxQuest = 1 };

// A reward with a doubling offer: claim ×1 pays the quantity, claim ×2 plays a rewarded
// advert first and pays twice the quantity when it reports success. The payment flies as
// pickups from the popup to the top bar's counter, then the popup closes. A click lock keeps
// a reward from being claimed twice. Registers itself as PRewardsMCtr::ins.
class PRewardsMCtr final : public POPUP {
 public:
  // Rewarded advert kinds of the two reward sources.
  static constexpr int kAdKindBoxGiftPassWave = 1;
  static constexpr int kAdKindBoxQuest = 6;

  PRewardsMCtr(lanehold::Engine& engine, lanehold::Widget& parent);
  ~PRewardsMCtr() override;

  static PRewardsMCtr* ins;
  static bool _isLockClick;
  static PRewardType _type;
  static ResourceOfGameType _rType;
  static int _quantity;

  static void Show(bool isShow, PRewardType type, ResourceOfGameType rType, int quantity);
  static void SetUi();
  // The rewarded advert's result: success pays double, failure re-enables the buttons.
  static void AdHandle(bool check);
  static int AdKind(PRewardType type);

  void BtBack() override { POPUP::BtBack(); }
  void BtX1();
  void BtX2();

  const lanehold::Widget& GoldText() const { return *_txGold; }
  const lanehold::Widget& GemText() const { return *_txGem; }
  lanehold::Widget& X1Button() const { return *_btX1; }
  lanehold::Widget& X2Button() const { return *_btX2; }
  bool IsAdPending() const { return adPending_; }

 protected:
  void CallBackWhenShow() override { SetUi(); }
  void CallBackWhenHiden() override {}

 private:
  void SetButtonsEnabled(bool enabled);
  void Pay(double amount);

  lanehold::Widget* _txGold = nullptr;
  lanehold::Widget* _txGem = nullptr;
  lanehold::Widget* _btX1 = nullptr;
  lanehold::Widget* _btX2 = nullptr;
  bool adPending_ = false;
};

}  // namespace lanehold
