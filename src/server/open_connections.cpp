/*
 * Counts open connections against a total and a per-address bound, under one mutex. Open hands out
 * a Place, whose destructor gives the count back through Release, so the OpenConnections must
 * outlive its Places. Attach records a weak pointer under the Place's id for CloseAll to use.
 */
#include "server/open_connections.hpp"

#include <vector>

namespace lanehold {

namespace server {

OpenConnections::Place::Place(OpenConnections* owner, std::string address, std::uint64_t id)
    : owner_(owner), address_(std::move(address)), id_(id) {}

OpenConnections::Place::Place(Place&& other) noexcept
    : owner_(other.owner_), address_(std::move(other.address_)), id_(other.id_) {
  other.owner_ = nullptr;
}

OpenConnections::Place::~Place() {
  if (owner_) owner_->Release(address_, id_);
}

void OpenConnections::Place::Attach(std::weak_ptr<ClosableConnection> connection) {
  std::lock_guard lock(owner_->mutex_);
  owner_->connections_[id_] = std::move(connection);
}

OpenConnections::OpenConnections(std::size_t maxTotal, std::size_t maxPerAddress)
    : maxTotal_(maxTotal), maxPerAddress_(maxPerAddress) {}

std::optional<OpenConnections::Place> OpenConnections::Open(const std::string& address,
                                                            bool addressBound) {
  std::lock_guard lock(mutex_);
  if (closed_ || total_ >= maxTotal_) return std::nullopt;
  std::size_t& fromAddress = perAddress_[address];
  if (addressBound && fromAddress >= maxPerAddress_) {
    if (fromAddress == 0) perAddress_.erase(address);
    return std::nullopt;
  }
  ++fromAddress;
  ++total_;
  // The temporary is moved into the optional and destroyed while the mutex is still held; only its
  // cleared owner_ keeps it from calling Release and deadlocking.
  return Place(this, address, nextId_++);
}

void OpenConnections::Release(const std::string& address, std::uint64_t id) {
  std::lock_guard lock(mutex_);
  connections_.erase(id);
  --total_;
  if (auto it = perAddress_.find(address); it != perAddress_.end() && --it->second == 0) {
    perAddress_.erase(it);
  }
}

void OpenConnections::CloseAll() {
  std::vector<std::shared_ptr<ClosableConnection>> open;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    for (auto& [id, weak] : connections_) {
      if (auto c = weak.lock()) open.push_back(std::move(c));
    }
  }
  // Close runs without the mutex, because a connection that drops its Place here comes back in
  // through Release.
  for (auto& c : open) c->Close();
}

}  // namespace server

}  // namespace lanehold
