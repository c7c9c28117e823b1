#pragma once

#include <memory>
#include <vector>

#include "engine/engine.hpp"
#include "engine/signal.hpp"
#include "engine/widget.hpp"
#include "ui/shell/page_origin_ui.hpp"

namespace lanehold {

class Game;
namespace GroupPageDatas {
class PrestigePages;
}  // namespace GroupPageDatas

namespace GroupPageUis {

// The Prestige page: the prestige level, the gold income now and after a level-up, the
// stage the run must pass while a level-up is not possible, and the level-up button, enabled
// exactly when one is. The button asks first (the prestige question popup), since the trade
// cannot be undone. It draws the prestige record and forwards the press; the rules live with
// the record. It redraws, shown or not, on the page's refresh and on every change of the
// stage counters.
class PrestigePages : public PageOrigin {
 public:
  class Pretiges {
   public:
    // Texts from the record; the button's state and the pass-stage text from whether a
    // level-up is possible.
    void SetUi();
    // Opens the question when a level-up is possible, with the button sound.
    void BtLevelUp();

    lanehold::Widget* _txIncomeCurrent = nullptr;
    lanehold::Widget* _txIncomeNext = nullptr;
    lanehold::Widget* _txPassStage = nullptr;
    lanehold::Widget* _btLevelUp = nullptr;
    lanehold::Widget* _txLevel = nullptr;
    // The run's stage as the player sees it.
    lanehold::Widget* _txRun = nullptr;
    GroupPageDatas::PrestigePages* _originData = nullptr;
  };

  PrestigePages(lanehold::Game& game, lanehold::Widget& parent);
  ~PrestigePages() override;

  void Ini() override;
  // Shown: the visit lowers the page's notice.
  void SetShow(bool isShow) override;
  void SetUi() override;
  bool GetIsUnlock() const override;
  const UnlockConditions_0* GetUnlockConditions() const override;
  void SetShowRedNoti() override;

  GroupPageDatas::PrestigePages& data() const;
  // The panel fills the bar, whose bottom stands on the bottom tab bar; the content hangs
  // from the panel's top (after a resize, too).
  void Reanchor();

  GroupPageDatas::PrestigePages* _originData = nullptr;
  Pretiges _pretige;

 private:
  void Build(lanehold::Widget& parent);

  lanehold::Game& game_;
  lanehold::Widget* _panel = nullptr;
  lanehold::Widget* _boxContent = nullptr;
  lanehold::UpdateHandle layoutWatch_;
  std::vector<lanehold::Subscription> subscriptions_;
  lanehold::Vector2 laidOut_;
};

}  // namespace GroupPageUis

}  // namespace lanehold
