#pragma once

#include "app/popups/popup.hpp"

namespace lanehold {

// A popup with no content of its own: the bare box. Registers itself as PCtr::ins.
class PCtr final : public POPUP {
 public:
  PCtr(lanehold::Engine& engine, lanehold::Widget& parent);
  ~PCtr() override;

  static PCtr* ins;

  static void Show(bool isShow);
  static void SetUi() {}
  static void AdHandle(bool check) { (void)check; }

  void BtBack() override { POPUP::BtBack(); }

 protected:
  void CallBackWhenShow() override {}
  void CallBackWhenHiden() override {}
};

}  // namespace lanehold
