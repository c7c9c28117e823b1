#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/handle.hpp"

namespace lanehold {

class Engine;
struct SequenceTag;
using SequenceHandle = Handle<SequenceTag>;

// Which clock a wait or a tween counts: game time (real time × time scale, standing still
// while paused) or real time.
enum class TimeKind { Game, Real };

// A timed sequence: a coroutine that the engine runs on a host node. Write it as a function
// returning Sequence and hand it to Engine::StartSequence, which runs its body at once up to
// the first wait. The body must not capture anything that may die before it ends: pass what
// it needs as parameters.
//
//   Sequence Blink(Node* n) { for (;;) { n->SetActive(!n->activeSelf()); co_await
//   WaitSeconds(0.5f); } }
class Sequence {
 public:
  struct promise_type {
    Engine* engine = nullptr;
    uint32_t slot = 0;
    std::exception_ptr error;

    Sequence get_return_object() {
      return Sequence{std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    // Coroutine frames are recycled: a battle restarts its timers all the time, and once the
    // busiest moment has been reached no start allocates any more.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };
  using CoHandle = std::coroutine_handle<promise_type>;

  Sequence(Sequence&& other) noexcept : co_(std::exchange(other.co_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      if (co_) co_.destroy();
      co_ = std::exchange(other.co_, {});
    }
    return *this;
  }
  ~Sequence() {
    if (co_) co_.destroy();
  }

  // Hands the coroutine over to its runner.
  CoHandle Release() { return std::exchange(co_, {}); }

 private:
  explicit Sequence(CoHandle co) : co_(co) {}
  CoHandle co_;
};

// Suspends the running sequence for a number of seconds of game or real time. The sequence
// resumes in the first frame whose clock has reached the deadline (at most once per frame); a
// wait of 0 lasts exactly one frame. A game-time wait does not end while the game is paused.
struct WaitSeconds {
  float seconds = 0;
  TimeKind kind = TimeKind::Game;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::CoHandle co) const noexcept;
  void await_resume() const noexcept {}
};

inline WaitSeconds WaitRealSeconds(float seconds) {
  return {seconds, TimeKind::Real};
}

// Suspends until the next frame, paused or not.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::CoHandle co) const noexcept;
  void await_resume() const noexcept {}
};

}  // namespace lanehold
