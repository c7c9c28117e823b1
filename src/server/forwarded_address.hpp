#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lanehold {

namespace server {

// The peers allowed to say who their client is: reverse proxies of the operator's own.
class TrustedProxies {
 public:
  TrustedProxies() = default;
  // Throws std::runtime_error naming an entry that is not an IPv4 or IPv6 address.
  explicit TrustedProxies(const std::vector<std::string>& addresses);

  bool Contains(const std::string& address) const;
  bool empty() const { return addresses_.empty(); }

 private:
  std::vector<std::string> addresses_;  // normalised, see NormalisedAddress
};

// The canonical text of an IP address (an IPv4-mapped IPv6 address becomes IPv4); empty when
// `text` is not an address.
std::string NormalisedAddress(std::string_view text);

// Who is asking: the peer itself, or, when the peer is a trusted proxy, the client address
// the proxy appended to X-Forwarded-For (its right-most entry; entries to its left came from
// the client and prove nothing). `forwardedFor` is the last X-Forwarded-For field, empty when
// there is none; a trusted proxy that sent no usable entry is taken as the client.
std::string ClientAddress(const std::string& peer, std::string_view forwardedFor,
                          const TrustedProxies& proxies);

}  // namespace server

}  // namespace lanehold
