#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace lanehold {

namespace detail {

// What a Subscription needs of the signal it belongs to, whatever the signal's arguments.
class SubscriberList {
 public:
  virtual ~SubscriberList() = default;
  virtual void Remove(uint64_t id) = 0;
  virtual bool Holds(uint64_t id) const = 0;
};

}  // namespace detail

// One subscriber's place in a Signal. It ends when it is destroyed or reset, whichever comes
// first; a subscription that outlives its signal ends quietly. Move-only: whoever keeps it
// decides how long the subscriber listens.
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<detail::SubscriberList> list, uint64_t id)
      : list_(std::move(list)), id_(id) {}
  ~Subscription() { Reset(); }
  Subscription(Subscription&& other) noexcept
      : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      list_ = std::move(other.list_);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;

  // Unsubscribes now: the subscriber is not called again, not even later in an emission that
  // is under way.
  void Reset() {
    if (id_ == 0) return;
    if (auto list = list_.lock()) list->Remove(id_);
    list_.reset();
    id_ = 0;
  }
  bool IsActive() const {
    auto list = list_.lock();
    return list && list->Holds(id_);
  }

 private:
  std::weak_ptr<detail::SubscriberList> list_;
  uint64_t id_ = 0;
};

// How a lower layer tells the layers above it that something happened: any number of
// subscribers, each called in the order it subscribed, each removable in any order through
// the Subscription it got.
//
// Emitting never changes the list under its own iteration: a subscriber added during an
// emission is first called by the next one, a subscriber removed during an emission is not
// called after its removal, and the removed entries are swept once no emission runs.
// Emissions may nest (a subscriber may emit the same signal again). Main thread only.
template <class... Args>
class Signal {
 public:
  Signal() : list_(std::make_shared<List>()) {}
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  Subscription Subscribe(std::function<void(Args...)> subscriber) {
    const uint64_t id = ++list_->lastId;
    list_->entries.push_back(Entry{id, std::move(subscriber), true});
    return Subscription(list_, id);
  }

  void Emit(Args... args) const {
    // Most signals have no subscriber most of the time (the engine's phases each frame).
    if (list_->entries.empty()) return;
    // The list stays alive even if a subscriber destroys the signal's owner.
    const std::shared_ptr<List> list = list_;
    // Counts the emission until it ends, also when a subscriber throws.
    struct Emitting {
      List& list;
      explicit Emitting(List& l) : list(l) { ++list.emitting; }
      ~Emitting() {
        if (--list.emitting == 0) list.Sweep();
      }
      Emitting(const Emitting&) = delete;
      Emitting& operator=(const Emitting&) = delete;
    } emitting(*list);
    const size_t count = list->entries.size();
    for (size_t i = 0; i < count; ++i) {
      // A deque keeps its entries in place while subscribers are added at its end, and a
      // removed entry keeps its function until the sweep, so a subscriber may remove itself.
      const Entry& entry = list->entries[i];
      if (entry.alive) entry.call(args...);
    }
  }

  size_t SubscriberCount() const {
    return static_cast<size_t>(std::count_if(list_->entries.begin(), list_->entries.end(),
                                             [](const Entry& e) { return e.alive; }));
  }

 private:
  struct Entry {
    uint64_t id = 0;
    std::function<void(Args...)> call;
    bool alive = false;
  };
  struct List final : detail::SubscriberList {
    std::deque<Entry> entries;
    uint64_t lastId = 0;
    int emitting = 0;

    // Ids grow with every subscription, so the entries stay sorted by id. The index of the
    // live entry with this id, or the list's size when there is none.
    size_t IndexOf(uint64_t id) const {
      auto it = std::lower_bound(entries.begin(), entries.end(), id,
                                 [](const Entry& e, uint64_t key) { return e.id < key; });
      if (it == entries.end() || it->id != id || !it->alive) return entries.size();
      return static_cast<size_t>(it - entries.begin());
    }
    void Remove(uint64_t id) override {
      const size_t i = IndexOf(id);
      if (i == entries.size()) return;
      entries[i].alive = false;
      if (emitting == 0) Sweep();
    }
    bool Holds(uint64_t id) const override { return IndexOf(id) != entries.size(); }
    void Sweep() {
      std::erase_if(entries, [](const Entry& e) { return !e.alive; });
    }
  };

  std::shared_ptr<List> list_;
};

}  // namespace lanehold
