#pragma once

#include <array>
#include <string>

#include "app/popups/popup.hpp"

namespace lanehold {

// The player information card: the backend display name with a rename button, and nine
// lifetime values (first start, stage, kills, prestige, upgrades, summons, summon level,
// income multiplier, research). Registers itself as PGameInfoCtr::ins.
class PGameInfoCtr final : public POPUP {
 public:
  static constexpr int kValueCount = 9;

  PGameInfoCtr(lanehold::Engine& engine, lanehold::Widget& parent);
  ~PGameInfoCtr() override;

  static PGameInfoCtr* ins;

  static void Show(bool isShow);
  static void SetUi();
  // Redraws the name (after a successful rename).
  static void SetName();
  static void AdHandle(bool check) { (void)check; }
  // The player's backend display name; empty without a backend.
  static std::string DisplayName();
  // The nine value texts, in display order, from the current game data.
  static std::array<std::string, kValueCount> Values();

  void BtBack() override { POPUP::BtBack(); }
  void BtRename();

  const lanehold::Widget& NameText() const { return *_txName; }
  const lanehold::Widget& ValueText(int i) const { return *_txValue[static_cast<size_t>(i)]; }
  lanehold::Widget& RenameButton() const { return *_btRename; }

 protected:
  void CallBackWhenShow() override { SetUi(); }
  void CallBackWhenHiden() override {}

 private:
  lanehold::Widget* _txName = nullptr;
  lanehold::Widget* _btRename = nullptr;
  std::array<lanehold::Widget*, kValueCount> _txValue{};
};

}  // namespace lanehold
