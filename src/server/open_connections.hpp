#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace lanehold {

namespace server {

// What OpenConnections needs of a connection: a way to end it from any thread.
class ClosableConnection {
 public:
  virtual ~ClosableConnection() = default;
  virtual void Close() = 0;
};

// The connections a front holds open: their bounds, in all and per client address, and
// closing them all at once when the front stops. Safe to use from many threads.
class OpenConnections {
 public:
  // A counted connection; destroying it frees its place.
  class Place {
   public:
    Place(Place&& other) noexcept;
    Place& operator=(Place&&) = delete;
    ~Place();
    // Makes CloseAll() reach the connection.
    void Attach(std::weak_ptr<ClosableConnection> connection);

   private:
    friend class OpenConnections;
    Place(OpenConnections* owner, std::string address, std::uint64_t id);
    OpenConnections* owner_;
    std::string address_;
    std::uint64_t id_;
  };

  OpenConnections(std::size_t maxTotal, std::size_t maxPerAddress);

  // A place for one more connection from `address`; none when a bound is reached or the front
  // has stopped. `addressBound` false: only the total applies (a trusted proxy speaks for
  // many clients).
  std::optional<Place> Open(const std::string& address, bool addressBound);
  // Closes every attached connection and refuses new ones from now on.
  void CloseAll();

 private:
  void Release(const std::string& address, std::uint64_t id);

  const std::size_t maxTotal_;
  const std::size_t maxPerAddress_;
  std::mutex mutex_;
  std::map<std::string, std::size_t> perAddress_;
  std::map<std::uint64_t, std::weak_ptr<ClosableConnection>> connections_;
  std::size_t total_ = 0;
  std::uint64_t nextId_ = 1;
  bool closed_ = false;
};

}  // namespace server

}  // namespace lanehold
