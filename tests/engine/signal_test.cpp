/*
 * Drives Signal with lambdas that log into local vectors or counters, so the expected values show
 * who was called and in what order. Subscribe returns a Subscription that ends its connection on
 * Reset, and the tests do this between emissions, inside a running one, after an exception and
 * after the signal is gone.
 */
#include "engine/signal.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace lanehold {

namespace {

TEST(SignalTest, TwoSubscribersRemovedInEitherOrderLeaveTheRemainingOneCalled) {
  struct Case {
    const char* name;
    bool reverse;
  };
  for (const Case c : {Case{"in the order added", false}, Case{"in reverse order", true}}) {
    SCOPED_TRACE(c.name);
    Signal<int> signal;
    std::vector<std::string> calls;
    Subscription first =
        signal.Subscribe([&](int v) { calls.push_back("first " + std::to_string(v)); });
    Subscription second =
        signal.Subscribe([&](int v) { calls.push_back("second " + std::to_string(v)); });
    // Added last, so both removals happen in front of it in the list.
    Subscription kept =
        signal.Subscribe([&](int v) { calls.push_back("kept " + std::to_string(v)); });
    signal.Emit(1);
    if (c.reverse) {
      second.Reset();
      first.Reset();
    } else {
      first.Reset();
      second.Reset();
    }
    signal.Emit(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1", "kept 1", "kept 2"}));
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(kept.IsActive());
    EXPECT_EQ(signal.SubscriberCount(), 1u);
  }
}

TEST(SignalTest, ChangesDuringAnEmissionTakeEffectAsDocumented) {
  Signal<> signal;
  std::vector<std::string> calls;
  // The handles are declared before the lambda so that it can capture them by reference and reset
  // its own connection while it runs.
  Subscription self, later, added;
  self = signal.Subscribe([&] {
    calls.push_back("self");
    // Removing itself and a later subscriber, adding a new one: the later one is not called
    // any more, the new one only from the next emission.
    self.Reset();
    later.Reset();
    added = signal.Subscribe([&] { calls.push_back("added"); });
  });
  later = signal.Subscribe([&] { calls.push_back("later"); });
  signal.Emit();
  EXPECT_EQ(calls, (std::vector<std::string>{"self"}));
  signal.Emit();
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "added"}));
  EXPECT_EQ(signal.SubscriberCount(), 1u);
}

TEST(SignalTest, NestedEmissionsAndAThrowingSubscriberLeaveTheListSound) {
  Signal<int> signal;
  std::vector<int> calls;
  // Emit(0) logs 0, then the nested Emit(1) logs 1 and passes thrower without an exception; back
  // at depth 0 thrower raises, which leaves {0, 1}.
  Subscription a = signal.Subscribe([&](int depth) {
    calls.push_back(depth);
    if (depth == 0) signal.Emit(1);
  });
  Subscription thrower = signal.Subscribe([&](int depth) {
    if (depth == 0) throw std::runtime_error("boom");
  });
  EXPECT_THROW(signal.Emit(0), std::runtime_error);
  EXPECT_EQ(calls, (std::vector<int>{0, 1}));
  // The failed emission ended: a removal is swept at once again.
  thrower.Reset();
  EXPECT_EQ(signal.SubscriberCount(), 1u);
  signal.Emit(5);
  EXPECT_EQ(calls, (std::vector<int>{0, 1, 5}));
}

TEST(SignalTest, SubscriptionsMoveAndOutliveTheirSignal) {
  std::optional<Subscription> kept;
  int calls = 0;
  {
    auto signal = std::make_unique<Signal<>>();
    Subscription moved = signal->Subscribe([&] { ++calls; });
    // The connection moves with the object and leaves the source inactive; the optional lives
    // outside the block and so outlasts the signal.
    kept.emplace(std::move(moved));
    EXPECT_FALSE(moved.IsActive());
    signal->Emit();
    EXPECT_TRUE(kept->IsActive());
    // A subscriber that destroys the signal's owner during the emission.
    Subscription destroyer = signal->Subscribe([&] { signal.reset(); });
    // The counting subscriber runs first and brings calls to 2, then destroyer frees the signal
    // while Emit is still on the stack.
    signal->Emit();
  }
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(kept->IsActive());
  kept->Reset();
}

}  // namespace

}  // namespace lanehold
