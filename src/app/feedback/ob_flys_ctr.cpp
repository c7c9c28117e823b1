/*
 * Flies reward pickups to their counter and credits them on landing. SetLoad resets a pooled copy,
 * registers Update and starts the pop-in, whose end calls Rest to set the pause. Update counts the
 * pause down, begins the flight through CallWhenDoneDelay and moves the node until its time is up.
 * Landing goes through the virtual CallBackWhenFinishFly, where the currency subclasses credit
 * their amount before the base puts the copy away. The static functions walk the common pool for
 * copies that have not landed.
 */
#include "app/feedback/ob_flys_ctr.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "progression/dt_ctr.hpp"
#include "ui/style/ui_style.hpp"

namespace lanehold {

using lanehold::Ease;
using lanehold::TweenSpec;
using lanehold::Vector2;
using lanehold::Vector3;

obFlysCtr::obFlysCtr(lanehold::Engine& engine, IconId icon, std::string name)
    : PooledObject(engine, std::move(name)),
      engine_(engine),
      icon_(icon),
      // Its own generator: the look of a flight must not shift the battle's random rolls.
      random_(0x0bf1ULL * 0x9e3779b97f4a7c15ULL + static_cast<uint64_t>(node().GetInstanceID())) {}

// The update and the tween callbacks hold `this`, so both must end before the object does.
obFlysCtr::~obFlysCtr() {
  engine_.RemoveUpdate(update_);
  engine_.KillTweens(node());
}

void obFlysCtr::SetLoad(double quantity, const lanehold::Widget* targetPos, bool isRandomMoveFirst,
                        OrderLayerType orderType) {
  // A pooled copy is used again and again: tweens and state of its last flight must go before the
  // new one is set up.
  engine_.KillTweens(node());
  _targetPos = targetPos;
  _quantity = quantity;
  _isFly = false;
  _elapsedTime = 0;
  _timeDelayToFly = 0;
  landed_ = false;
  node().localScale = {0, 0};
  if (orderType == OrderLayerType::CreateFromChar) order_ = UiStyle::kOrderPickupChar;
  if (orderType == OrderLayerType::CreateFromPopup) order_ = UiStyle::kOrderPickupPopup;

  const Vector3 spawn = node().position();
  _startPosition = {spawn.x, spawn.y};
  _flatPosition = _startPosition;
  _duration = random_.Range(0.2f, 0.8f);
  // Also fills lastTarget_, so Update has a place to fall back on from its first frame.
  if (!TargetWorld(lastTarget_)) {
    // Nowhere to fly: the reward must not be lost, so it lands where it is.
    CallBackWhenFinishFly();
    return;
  }
  // Only a pickup on its way runs each frame; the pool's resting copies cost nothing.
  engine_.RemoveUpdate(update_);
  update_ = engine_.AddUpdate(node(), [this](float deltaTime) { Update(deltaTime); });

  if (isRandomMoveFirst) {
    // The hop and the pause share 0.3 s: with d = 0.1 the hop takes 0.2 s and the pause 0.1 s. At
    // d = 0.3 the hop shrinks to nothing, and max keeps its length from going below zero.
    const float d = random_.Range(0.1f, 0.3f);
    _posRandomMove = {spawn.x + random_.Range(-2.0f, 2.0f), spawn.y + random_.Range(-2.0f, 2.0f)};
    engine_.StartTween(node(), TweenSpec::Scale({1, 1}, d + 0.3f).SetEase(Ease::OutBack));
    // The node sits under an untransformed parent, so a world offset is a local one.
    const Vector3 local = node().localPosition;
    const Vector3 hopTo{local.x + (_posRandomMove.x - spawn.x),
                        local.y + (_posRandomMove.y - spawn.y), local.z};
    engine_.StartTween(node(), TweenSpec::Move(hopTo, std::max(0.0f, 0.3f - d))
                                   .SetEase(Ease::OutBack)
                                   .OnComplete([this, d] { Rest(d); }));
  } else {
    engine_.StartTween(node(),
                       TweenSpec::Scale({1, 1}, 0.3f).SetEase(Ease::OutBack).OnComplete([this] {
                         Rest(random_.Range(0.02f, 0.1f));
                       }));
  }
}

void obFlysCtr::Rest(float pause) {
  if (landed_) return;
  // The flight starts from where the hop ended, not from the spawn point.
  const Vector3 p = node().position();
  _startPosition = {p.x, p.y};
  _flatPosition = _startPosition;
  _timeDelayToFly = pause;
}

// On false `out` is left untouched; Update relies on this to keep aiming at lastTarget_.
bool obFlysCtr::TargetWorld(Vector2& out) const {
  if (_targetPos == nullptr || GCtr::ins == nullptr) return false;
  out = GCtr::ins->Camera().CanvasToWorld(_targetPos->CanvasCentre());
  return true;
}

void obFlysCtr::Update(float deltaTime) {
  if (landed_) return;
  if (!_isFly) {
    // The pause counts down only once the pop-in has set it; a frame of a paused game
    // takes no time and so keeps it waiting.
    if (_timeDelayToFly > 0) {
      _timeDelayToFly -= deltaTime;
      if (_timeDelayToFly <= 0) CallWhenDoneDelay();
    }
    return;
  }
  // Tested before the time advances, so the frame that reaches t = 1 still shows the pickup on its
  // target and the landing follows one frame later.
  if (_elapsedTime >= _duration) {
    CallBackWhenFinishFly();
    return;
  }
  _elapsedTime += deltaTime;
  const float t = std::clamp(_elapsedTime / _duration, 0.0f, 1.0f);
  Vector2 target = lastTarget_;
  if (TargetWorld(target)) lastTarget_ = target;
  const float dx = std::abs(_startPosition.x - target.x);
  const float dy = std::abs(_startPosition.y - target.y);
  // Both curves are 0 at the ends and highest at t = 0.5, and distances under 10 units flatten
  // them. From (0, 0) to (5, 10) at t = 0.5 the arc is 1 * 2 * 0.5 = 1 and the bulge 1 * 2 * 1 =
  // 2, so the straight-line point (2.5, 5) becomes (4.5, 6).
  const float arc = (1 - (2 * t - 1) * (2 * t - 1)) * _height * std::min(dx / 10, 1.0f);
  const float bulge = std::sin(std::numbers::pi_v<float> * t) * _width * std::min(dy / 10, 1.0f);
  _flatPosition = {_startPosition.x + (target.x - _startPosition.x) * t + bulge,
                   _startPosition.y + (target.y - _startPosition.y) * t + arc};
  node().SetPosition({_flatPosition.x, _flatPosition.y, node().position().z});
}

void obFlysCtr::CallWhenDoneDelay() {
  _isFly = true;
  // Shrinks over the same time as the flight, so the pickup arrives at a fifth of its size.
  engine_.StartTween(node(), TweenSpec::Scale({0.2f, 0.2f}, _duration).SetEase(Ease::InBack));
}

void obFlysCtr::CallBackWhenFinishFly() {
  // This flag keeps Update, Rest and the pool walk away from a landed copy, so its amount is not
  // credited twice.
  landed_ = true;
  _isFly = false;
  engine_.RemoveUpdate(update_);
  update_ = {};
  engine_.KillTweens(node());
  node().SetActive(false);
}

// Walks the pool's own lists, so `visit` must not add or remove copies. Without a pool manager or
// a common pool it does nothing.
template <class Visit>
void obFlysCtr::ForEachInFlight(Visit visit) {
  PoolManagersCtr* pools = PoolManagersCtr::ins;
  if (pools == nullptr) return;
  PoolManagersCtr::Pools* common = pools->GetPools(PoolType::Common);
  if (common == nullptr) return;
  for (PoolObjName name :
       {PoolObjName::C_ObFlyGold, PoolObjName::C_ObFlyGem, PoolObjName::C_ObFlyCoin}) {
    const PoolManagersCtr::Pools::PoolPs* pool = common->Find(name);
    if (pool == nullptr) continue;
    for (const std::unique_ptr<PooledObject>& copy : pool->_ob) {
      auto* pickup = dynamic_cast<obFlysCtr*>(copy.get());
      if (pickup == nullptr || !pickup->node().activeInHierarchy() || pickup->landed_) continue;
      visit(*pickup);
    }
  }
}

void obFlysCtr::DrawAll(lanehold::DrawList& list, const lanehold::ViewCamera& camera) {
  const int previousOrder = list.Order();
  // At 100 pixels per unit the picture is 60 pixels wide; halfway through a pop-in, at scale 0.5,
  // it is 30.
  const float side = kIconWorldSize * camera.PixelsPerUnit();
  ForEachInFlight([&](const obFlysCtr& pickup) {
    const Vector2 scale = pickup.node().lossyScale();
    const float w = side * std::abs(scale.x);
    const float h = side * std::abs(scale.y);
    if (w <= 0 || h <= 0) return;
    const Vector3 p = pickup.node().position();
    const Vector2 c = camera.WorldToCanvas({p.x, p.y});
    list.SetOrder(pickup.order_);
    PaintIcon(list, pickup.icon_, {c.x - w / 2, c.y - h / 2, w, h}, pickup.node().worldAlpha());
  });
  // Each pickup sets its own order, so the caller's is put back for whatever is drawn next.
  list.SetOrder(previousOrder);
}

void obFlysCtr::LandAll() {
  // Landing deactivates a pickup and changes no pool list, so the walk stays valid.
  ForEachInFlight([](obFlysCtr& pickup) { pickup.CallBackWhenFinishFly(); });
}

void obFlysCtr::ClearRun() {
  ForEachInFlight([](obFlysCtr& pickup) {
    if (pickup.icon_ == IconId::Gold) {
      // The qualified call skips the virtual override, so the gold copy is put away without
      // SetGold being called.
      pickup.obFlysCtr::CallBackWhenFinishFly();
    } else {
      pickup.CallBackWhenFinishFly();
    }
  });
}

obFlyGoldCtr::obFlyGoldCtr(lanehold::Engine& engine)
    : obFlysCtr(engine, IconId::Gold, "ObFlyGold") {}

// Credits first, then lets the base put the copy away. Without DTCtr the pickup still lands, but
// nothing is credited.
void obFlyGoldCtr::CallBackWhenFinishFly() {
  if (DTCtr::ins != nullptr) DTCtr::GD().Gold.SetGold(_quantity);
  obFlysCtr::CallBackWhenFinishFly();
}

obFlyGemCtr::obFlyGemCtr(lanehold::Engine& engine) : obFlysCtr(engine, IconId::Gem, "ObFlyGem") {}

void obFlyGemCtr::CallBackWhenFinishFly() {
  if (DTCtr::ins != nullptr) DTCtr::GD().Gem.SetGem(_quantity);
  obFlysCtr::CallBackWhenFinishFly();
}

obFlyCoinCtr::obFlyCoinCtr(lanehold::Engine& engine)
    : obFlysCtr(engine, IconId::Coin, "ObFlyCoin") {}

void obFlyCoinCtr::CallBackWhenFinishFly() {
  if (DTCtr::ins != nullptr) DTCtr::GD().Coin.SetCoin(_quantity);
  obFlysCtr::CallBackWhenFinishFly();
}

// ForEachInFlight looks up these same three names; a pickup registered under another name would be
// neither drawn by DrawAll nor landed by LandAll.
void RegisterPickupTemplates(PoolManagersCtr& pools) {
  pools.AddPoolInfo(PoolType::Common, {PoolObjName::C_ObFlyGold, [](lanehold::Engine& e) {
                                         return std::make_unique<obFlyGoldCtr>(e);
                                       }});
  pools.AddPoolInfo(PoolType::Common, {PoolObjName::C_ObFlyGem, [](lanehold::Engine& e) {
                                         return std::make_unique<obFlyGemCtr>(e);
                                       }});
  pools.AddPoolInfo(PoolType::Common, {PoolObjName::C_ObFlyCoin, [](lanehold::Engine& e) {
                                         return std::make_unique<obFlyCoinCtr>(e);
                                       }});
}

}  // namespace lanehold
