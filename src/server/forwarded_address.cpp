/*
 * Brings IP address texts into one canonical spelling, so that the proxy list can be searched by
 * plain string comparison, and takes the client's address from the forwarded field only when the
 * peer is on that list.
 */
#include "server/forwarded_address.hpp"

#include <boost/asio/ip/address.hpp>

#include <algorithm>
#include <stdexcept>

namespace lanehold {

namespace server {

std::string NormalisedAddress(std::string_view text) {
  boost::system::error_code ec;
  auto address = boost::asio::ip::make_address(std::string(text), ec);
  if (ec) return {};
  if (address.is_v6() && address.to_v6().is_v4_mapped()) {
    address = boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address.to_v6());
  }
  return address.to_string();
}

TrustedProxies::TrustedProxies(const std::vector<std::string>& addresses) {
  for (const auto& a : addresses) {
    std::string normalised = NormalisedAddress(a);
    if (normalised.empty()) {
      throw std::runtime_error("\"" + a + "\" is not an IP address");
    }
    addresses_.push_back(std::move(normalised));
  }
}

// Compares the text exactly, so `address` must already be in the form NormalisedAddress returns.
bool TrustedProxies::Contains(const std::string& address) const {
  return std::find(addresses_.begin(), addresses_.end(), address) != addresses_.end();
}

std::string ClientAddress(const std::string& peer, std::string_view forwardedFor,
                          const TrustedProxies& proxies) {
  if (forwardedFor.empty() || !proxies.Contains(peer)) return peer;
  const auto comma = forwardedFor.rfind(',');
  std::string_view last =
      comma == std::string_view::npos ? forwardedFor : forwardedFor.substr(comma + 1);
  const auto first = last.find_first_not_of(" \t");
  if (first == std::string_view::npos) return peer;
  last = last.substr(first, last.find_last_not_of(" \t") - first + 1);
  std::string client = NormalisedAddress(last);
  return client.empty() ? peer : client;
}

}  // namespace server

}  // namespace lanehold
