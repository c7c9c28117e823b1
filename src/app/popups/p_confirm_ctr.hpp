#pragma once

#include <array>
#include <string>

#include "app/popups/popup.hpp"
#include "engine/signal.hpp"

namespace lanehold {

// A question with two buttons. With sw 0 it asks for the notification permission: the
// buttons say "not now" and "allow" (layout 0; layout 1 swaps the sides), and once the
// popup has closed after "allow" the permission is requested. Any other question is put with
// Ask, and a yes to it is told through `confirmed` once the popup has closed. Registers itself
// as PConfirmCtr::ins.
class PConfirmCtr final : public POPUP {
 public:
  PConfirmCtr(lanehold::Engine& engine, lanehold::Widget& parent);
  ~PConfirmCtr() override;

  static PConfirmCtr* ins;
  // The question being asked; -1 before the first.
  static int _swConfirm;
  // The button layout in use; -1 before the first.
  static int _typeUiBtn;
  // The answer: true for yes.
  static bool _yesOrNo;
  // A button was pressed since the popup opened.
  static bool _isChoice;

  static void Show(bool isShow, int sw);
  // Opens with question `sw` (not 0) in the given words: `no` on the left, `yes` on the right.
  static void Ask(int sw, std::string question, std::string no, std::string yes);
  static void SetUi();
  static void AdHandle(bool check) { (void)check; }

  // The player allowed notifications: the system is to be asked for the permission.
  lanehold::Signal<> notificationPermissionRequested;
  // The player said yes to the question `sw` that Ask put.
  lanehold::Signal<int> confirmed;

  void BtBack() override { POPUP::BtBack(); }
  void BtLeft();
  void BtRight();

  const lanehold::Widget& ContentText() const { return *_txContent; }
  lanehold::Widget& LeftButton() const { return *_btLeft; }
  lanehold::Widget& RightButton() const { return *_btRight; }

 protected:
  void CallBackWhenShow() override { SetUi(); }
  void CallBackWhenHiden() override;

 private:
  void SetLayout(int layout);
  void Choose(bool yes);

  lanehold::Widget* _txContent = nullptr;
  lanehold::Widget* _btLeft = nullptr;
  lanehold::Widget* _btRight = nullptr;
  // The two button looks: [0] the neutral one, [1] the inviting one.
  std::array<lanehold::Color, 2> _sprBtn{};
  // The words of the question Ask put: the question, no, yes.
  std::array<std::string, 3> asked_;
};

}  // namespace lanehold
