#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace lanehold {

namespace server {

// At most maxOpen connections of type T, opened by `open` when first needed and then reused.
// A lease hands one connection to one caller and gives it back when it ends; a caller waits
// while all of them are leased. A connection whose Broken() says true when its lease ends is
// closed instead of kept (for T that has Broken()).
template <typename T>
class ConnectionPool {
 public:
  ConnectionPool(int maxOpen, std::function<std::unique_ptr<T>()> open)
      : maxOpen_(maxOpen < 1 ? 1 : maxOpen), open_(std::move(open)) {}
  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;

  class Lease {
   public:
    explicit Lease(ConnectionPool& pool) : pool_(pool), connection_(pool.Take()) {}
    ~Lease() { pool_.Give(std::move(connection_)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    T& operator*() { return *connection_; }

   private:
    ConnectionPool& pool_;
    std::unique_ptr<T> connection_;
  };

 private:
  std::unique_ptr<T> Take() {
    std::unique_lock lock(mutex_);
    returned_.wait(lock, [&] { return !idle_.empty() || open_count_ < maxOpen_; });
    if (!idle_.empty()) {
      auto connection = std::move(idle_.back());
      idle_.pop_back();
      return connection;
    }
    ++open_count_;
    lock.unlock();
    try {
      return open_();
    } catch (...) {
      std::lock_guard relock(mutex_);
      --open_count_;
      returned_.notify_one();
      throw;
    }
  }

  void Give(std::unique_ptr<T> connection) {
    bool broken = false;
    if constexpr (requires(const T& c) { c.Broken(); }) broken = connection->Broken();
    {
      std::lock_guard lock(mutex_);
      if (broken) {
        --open_count_;
      } else {
        idle_.push_back(std::move(connection));
      }
    }
    returned_.notify_one();
  }

  const int maxOpen_;
  const std::function<std::unique_ptr<T>()> open_;
  std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<std::unique_ptr<T>> idle_;
  int open_count_ = 0;
};

}  // namespace server

}  // namespace lanehold
