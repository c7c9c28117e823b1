#pragma once

#include "app/shell/g_ctr.hpp"
#include "battle/pool_managers_ctr.hpp"
#include "battle/pooled_object.hpp"
#include "engine/draw_list.hpp"
#include "engine/engine.hpp"
#include "engine/random.hpp"
#include "engine/vector.hpp"
#include "engine/view_camera.hpp"
#include "engine/widget.hpp"
#include "ui/style/icon_painter.hpp"

namespace lanehold {

// A reward pickup: it pops up where the reward was earned, pauses, then flies in an arc to a
// counter of the top bar and credits its amount when it lands. It flies in world units; the
// counter is a widget of the canvas, mapped into the world every frame (through GCtr's
// camera), so a counter that moves during the flight is still where the pickup lands. It
// moves in game time: a pickup made while the game is paused waits for the game to resume.
// Arriving deactivates it, which hands it back to its pool.
class obFlysCtr : public PooledObject {
 public:
  // Size of the picture in world units.
  static constexpr float kIconWorldSize = 0.6f;

  obFlysCtr(lanehold::Engine& engine, IconId icon, std::string name);
  ~obFlysCtr() override;

  // Starts the pickup from where the pool placed it, towards the widget `targetPos` (which
  // must outlive the flight). Without a target, or without GCtr, it credits at once.
  void SetLoad(double quantity, const lanehold::Widget* targetPos, bool isRandomMoveFirst,
               OrderLayerType orderType);

  // Every active pickup of the common pool, at its drawing order, over the battlefield.
  static void DrawAll(lanehold::DrawList& list, const lanehold::ViewCamera& camera);
  // Every pickup still on its way lands now and credits its amount (before the game saves on
  // leaving or quitting, so that nothing in flight is lost).
  static void LandAll();
  // A prestige: no pickup of the old run reaches the new one. Gold ones vanish unpaid (the
  // run's gold is gone); gems and coins, which a prestige keeps, land now.
  static void ClearRun();

  bool IsFlying() const { return _isFly; }
  double Quantity() const { return _quantity; }
  int DrawOrder() const { return order_; }
  IconId Icon() const { return icon_; }
  float Duration() const { return _duration; }

 protected:
  // The pause has ended: the flight begins.
  virtual void CallWhenDoneDelay();
  // Landed: subclasses credit their currency first, then call this.
  virtual void CallBackWhenFinishFly();

  double _quantity = 0;

 private:
  void Update(float deltaTime);
  // Where the target is in the world now; false when it cannot be placed.
  bool TargetWorld(lanehold::Vector2& out) const;
  // The pop-in has ended: the pickup rests where it is for `pause` seconds.
  void Rest(float pause);
  // Calls visit with every pickup of the common pool that is out and has not landed.
  template <class Visit>
  static void ForEachInFlight(Visit visit);

  lanehold::Engine& engine_;
  lanehold::UpdateHandle update_;
  IconId icon_;
  lanehold::Random random_;
  const lanehold::Widget* _targetPos = nullptr;
  bool _isFly = false;
  float _timeDelayToFly = 0;
  lanehold::Vector2 _startPosition;
  lanehold::Vector2 _posRandomMove;
  lanehold::Vector2 _flatPosition;
  // The last place of the target, for a frame in which it cannot be placed.
  lanehold::Vector2 lastTarget_;
  float _height = 2;
  float _width = 2;
  float _duration = 0.5f;
  float _elapsedTime = 0;
  int order_ = 1000;
  bool landed_ = true;
};

class obFlyGoldCtr final : public obFlysCtr {
 public:
  explicit obFlyGoldCtr(lanehold::Engine& engine);

 protected:
  void CallBackWhenFinishFly() override;
};

class obFlyGemCtr final : public obFlysCtr {
 public:
  explicit obFlyGemCtr(lanehold::Engine& engine);

 protected:
  void CallBackWhenFinishFly() override;
};

class obFlyCoinCtr final : public obFlysCtr {
 public:
  explicit obFlyCoinCtr(lanehold::Engine& engine);

 protected:
  void CallBackWhenFinishFly() override;
};

// Registers the three pickup templates (C_ObFlyGold, C_ObFlyGem, C_ObFlyCoin) in the common
// pool.
void RegisterPickupTemplates(PoolManagersCtr& pools);

}  // namespace lanehold
