#pragma once

#include <cstdint>
#include <string>

#include "app/popups/popup.hpp"
#include "engine/text_field.hpp"
#include "engine/ui_canvas.hpp"

namespace lanehold {

// The rename dialog: an input field with the current display name, a price in gems, and
// yes/no buttons. Yes checks, in order: the name is new (else quick notice 8), 4 to 25
// characters long (else 7), and the gems suffice (else 2); then it sends the new name to the
// backend, spends the price at once (before the backend answers) and closes. Registers
// itself as PRenameCtr::ins.
class PRenameCtr final : public POPUP {
 public:
  static constexpr int kMinLength = 4;
  static constexpr int kMaxLength = 25;
  static constexpr int kNoticeSameName = 8;
  static constexpr int kNoticeBadLength = 7;
  static constexpr int kNoticeNoGems = 2;
  // Colour of the warnings among the quick notice colours (red).
  static constexpr uint8_t kNoticeColour = 2;

  // `canvas` gives the input field the keyboard focus; null leaves it unable to take it.
  PRenameCtr(lanehold::Engine& engine, lanehold::Widget& parent, lanehold::UiCanvas* canvas);
  ~PRenameCtr() override;

  static PRenameCtr* ins;
  // Gem price of a rename.
  static int64_t _price;

  static void Show(bool isShow);
  static void SetUi();
  static void AdHandle(bool check) { (void)check; }

  void BtBack() override { POPUP::BtBack(); }
  void BtYes();
  void BtNo();

  lanehold::TextField& InputField() const { return *_inputField; }
  lanehold::Widget& YesButton() const { return *_btYes; }
  lanehold::Widget& NoButton() const { return *_btNo; }

 protected:
  void CallBackWhenShow() override { SetUi(); }
  void CallBackWhenHiden() override { _inputField->Deselect(); }

 private:
  lanehold::TextField* _inputField = nullptr;
  std::unique_ptr<lanehold::TextField> field_;
  lanehold::Widget* _btNo = nullptr;
  lanehold::Widget* _btYes = nullptr;
  lanehold::Widget* _txPrice = nullptr;
};

}  // namespace lanehold
