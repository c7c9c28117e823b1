#pragma once

#include "app/popups/popup.hpp"
#include "ui/style/icon_painter.hpp"

namespace lanehold {

// The offer of the flying bonus: the reward it carries (its icon and value) for watching a
// rewarded advert. Yes asks for the advert (the advert layer warns when none is ready); its
// outcome comes back through AdHandle, which claims the reward when the advert paid and
// closes the popup in every case. No, the close button and the backdrop let the figure fly
// on from where it hangs. Registers itself as PFlyStickmanCtr::ins.
class PFlyStickmanCtr final : public POPUP {
 public:
  PFlyStickmanCtr(lanehold::Engine& engine, lanehold::Widget& parent);
  ~PFlyStickmanCtr() override;

  static PFlyStickmanCtr* ins;
  // An advert was asked for and has not answered yet.
  static bool _lockClick;

  // Opens with the reward, or closes. A flyer whose offer cannot open now (another popup
  // animating, no popup made) flies on.
  static void Show(bool isShow, IconId iconResource, double value);
  static void SetUi();
  // The advert's outcome: true claims the reward; either way the popup closes.
  static void AdHandle(bool check);

  void BtYes();
  // Closes and lets the flight go on; ignored while the advert is on its way, and while the
  // open animation runs (as every popup's backdrop).
  void BtBack() override;

  const lanehold::Widget& ValueText() const { return *_txValue; }
  IconId Icon() const { return icon_; }
  lanehold::Widget& YesButton() const { return *_btYes; }
  lanehold::Widget& NoButton() const { return *_btNo; }

 protected:
  void CallBackWhenShow() override { SetUi(); }
  void CallBackWhenHiden() override {}

 private:
  lanehold::Widget* _iconResource = nullptr;
  lanehold::Widget* _txValue = nullptr;
  lanehold::Widget* _btNo = nullptr;
  lanehold::Widget* _btYes = nullptr;
  IconId icon_ = IconId::Gold;
  double value_ = 0;
};

}  // namespace lanehold
