/*
 * Moves a hidden figure through waiting, flying, paused and claimed states. A one-shot countdown
 * starts each flight; SetStartFly draws the reward and speed, and RunFly then steps the figure
 * from waypoint to waypoint until SetFinishFly hides it and sets the next wait. Taps and claims
 * come in through static functions that change the flags RunFly reads and pass the reward on as
 * battle events.
 */
#include "battle/fly_stickman_ctr.hpp"

#include <cmath>

#include "battle/battle_events.hpp"
#include "battle/battle_geometry.hpp"
#include "battle/main_games_ctr.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "util/f_script.hpp"

namespace lanehold {

using BattleGeometry::At;
using BattleGeometry::SquaredDistance;

FlyStickmanCtr* FlyStickmanCtr::ins = nullptr;

FlyStickmanCtr::FlyStickmanCtr(lanehold::Engine& engine, lanehold::Node& parent,
                               const std::vector<lanehold::Vector2>& route,
                               const lanehold::SkeletonData& figure)
    : _pos(route),
      _box(engine, "FlyStickmanCtr"),
      _stickman(engine, "FlyStickman"),
      _char(engine, "FlyStickmanChar"),
      _skg(figure) {
  // The position is set on the middle node and the facing on the innermost one, so mirroring the
  // body never disturbs the path.
  _box.SetParent(&parent, false);
  _stickman.SetParent(&_box, false);
  _char.SetParent(&_stickman, false);
  _skg.SetAnimation(0, "idle", true);
  _update = engine.AddUpdate(_box, [this](float deltaTime) { RunFly(deltaTime); });
  // The figure sways in its basket while it shows, paused in the air or not.
  _animate = engine.AddUpdate(_stickman, [this](float deltaTime) { _skg.Update(deltaTime); });
  // Only hides the figure; no wait runs until SetFinishFly is called.
  StickmanGotoStartPos();
  ins = this;
}

FlyStickmanCtr::~FlyStickmanCtr() {
  // A newer instance may have registered itself meanwhile, and its registration must stay.
  if (ins == this) ins = nullptr;
  lanehold::Engine& engine = _box.GetEngine();
  engine.RemoveUpdate(_update);
  engine.RemoveUpdate(_animate);
}

void FlyStickmanCtr::SetFinishFly() {
  StickmanGotoStartPos();
  _isFly = false;
  _isPause = false;
  _duration.Ini(
      _box, FScript::Rand().Range(kWaitMin, kWaitMax), [this] { SetStartFly(); }, false);
  _duration.StartCountown();
}

void FlyStickmanCtr::SetStartFly() {
  // Matters when a flight is started by hand: a wait still running would later start the flight
  // over from its first waypoint.
  _duration.StopCountdown();
  SetValueReward();
  _isFly = true;
  _isClaim = false;
  _isPause = false;
  _speed = FScript::Rand().Range(kSpeedMin, kSpeedMax);
  _index = 1;
  StickmanGotoStartPos();
  _stickman.SetActive(true);
}

void FlyStickmanCtr::SetValueReward() {
  _resourceType =
      FScript::CalculateRatio<int>({{kGold, kRatioGold}, {kGem, kRatioGem}}, _resourceType);
  if (_resourceType == kGem) {
    _valueReward = kGemReward;
    return;
  }
  const double best =
      DTCtr::ins != nullptr ? DTCtr::GD().BattlePage.UpgradeManager.BestGoldUpgade : 0.0;
  // A best upgrade price of 50 pays 500 gold; with none bought the reward is 12.
  _valueReward = best > 0 ? best * kGoldPerBestUpgrade : kGoldWithoutUpgrade;
}

void FlyStickmanCtr::RunFly(float deltaTime) {
  if (!_isFly || _isPause || !MainGamesCtr::IsGameActive()) return;
  StickmanRunFly(deltaTime);
  const size_t target = static_cast<size_t>(_index);
  // The limit is a squared distance: 0.3 means about 0.55 units, so the figure turns towards the
  // next waypoint shortly before touching this one.
  if (SquaredDistance(_stickman.position(), At(_pos[target])) >= kReachedSq) return;
  if (target + 1 >= _pos.size()) {
    SetFinishFly();
  } else {
    _index += 1;
  }
}

void FlyStickmanCtr::StickmanRunFly(float deltaTime) {
  const lanehold::Vector3 from = _stickman.localPosition;
  const lanehold::Vector2 to = _pos[static_cast<size_t>(_index)];
  const float dx = to.x - from.x, dy = to.y - from.y;
  const float dist = std::sqrt(dx * dx + dy * dy);
  const float step = _speed * deltaTime;
  // A step that would overshoot lands on the waypoint instead, and a zero distance is never
  // divided by. At speed 10, a 0.05 s frame covers 0.5 units.
  if (dist <= step || dist <= 0) {
    _stickman.localPosition = At(to);
  } else {
    _stickman.localPosition = {from.x + dx / dist * step, from.y + dy / dist * step, 0};
  }
  SetFace();
}

void FlyStickmanCtr::SetFace() {
  const float x = _stickman.localPosition.x;
  // An unchanged x keeps the last facing, so a purely vertical stretch does not flip the figure.
  if (x > _xFace) {
    _xFace = x;
    _face.x = 1;
  } else if (x < _xFace) {
    _xFace = x;
    _face.x = -1;
  }
  _char.localScale = {_face.x, _face.y};
}

void FlyStickmanCtr::StickmanGotoStartPos() {
  _stickman.localPosition = At(_pos.front());
  _xFace = _pos.front().x;
  _stickman.SetActive(false);
}

void FlyStickmanCtr::BtClick() {
  if (ins == nullptr || !ins->_isFly || ins->_isClaim || ins->_isPause) return;
  // Paused first: whoever hears the tap may let it go again at once (no offer to show).
  ins->_isPause = true;
  if (BattleEvents::ins != nullptr)
    BattleEvents::ins->flyerTapped.Emit(ins->GetCurrency(), ins->_valueReward);
}

void FlyStickmanCtr::SetClaim() {
  if (ins == nullptr || !ins->_isFly || ins->_isClaim) return;
  FlyStickmanCtr& self = *ins;
  // Set before the event goes out, so a listener that calls back in here cannot have the reward
  // paid twice.
  self._isClaim = true;
  const lanehold::Vector2 cam =
      MainGamesCtr::ins != nullptr ? MainGamesCtr::GetCommonAssets().GetPosCam() : Vector2{};
  if (BattleEvents::ins != nullptr)
    BattleEvents::ins->flyerClaimed.Emit(self.GetCurrency(), self._valueReward, At(cam));
  self._speed = kClaimSpeed;
  // Skips the waypoints in between: on a route of five points the target becomes index 4, reached
  // in a straight line.
  self._index = static_cast<int>(self._pos.size()) - 1;
  // A tap left the flight paused, and RunFly would not move the figure until this is cleared.
  self._isPause = false;
}

void FlyStickmanCtr::SetPause(bool isPause) {
  if (ins != nullptr) ins->_isPause = isPause;
}

void FlyStickmanCtr::SetClearFly() {
  if (!_isFly || _isPause || _isClaim) return;
  SetFinishFly();
}

}  // namespace lanehold
