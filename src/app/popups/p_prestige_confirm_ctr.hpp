#pragma once

#include <array>

#include "app/popups/popup.hpp"

namespace lanehold {

// The question before a prestige, which cannot be undone: what the run loses (gold, troops,
// battle upgrades, wall and tower levels, the stage), what it keeps (gems, research, towers
// built, slots bought, summon level, packs) and the income before and after. The confirm
// button runs the level-up and closes; cancel and the close button only close. Registers
// itself as PPrestigeConfirmCtr::ins.
class PPrestigeConfirmCtr final : public POPUP {
 public:
  static constexpr int kLostCount = 5;
  static constexpr int kKeptCount = 6;

  PPrestigeConfirmCtr(lanehold::Engine& engine, lanehold::Widget& parent);
  ~PPrestigeConfirmCtr() override;

  static PPrestigeConfirmCtr* ins;

  // Opens (when a level-up is possible) or closes.
  static void Show(bool isShow);
  // The incomes of the prestige page's record.
  void SetUi();

  void BtConfirm();
  void BtCancel();

  const lanehold::Widget& IncomeCurrentText() const { return *_txIncomeCurrent; }
  const lanehold::Widget& IncomeNextText() const { return *_txIncomeNext; }
  lanehold::Widget& ConfirmButton() const { return *_btConfirm; }
  lanehold::Widget& CancelButton() const { return *_btCancel; }

 protected:
  void CallBackWhenShow() override { SetUi(); }

 private:
  // A column of the lost or kept things with its heading.
  void AddColumn(float x, float y, const char* headingId, const char* heading,
                 lanehold::Color headingColor, const char* const* ids, const char* const* texts,
                 int count);

  lanehold::Widget* _txIncomeCurrent = nullptr;
  lanehold::Widget* _txIncomeNext = nullptr;
  lanehold::Widget* _btConfirm = nullptr;
  lanehold::Widget* _btCancel = nullptr;
};

}  // namespace lanehold
