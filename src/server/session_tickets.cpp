/*
 * Makes session tickets and player ids, and handles the secrets that come back. A ticket from
 * NewTicket returns in a header, TicketFromAuthorization takes it out, and HashTicket gives the
 * digest it is stored under. The functions share no state.
 */
#include "server/session_tickets.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <stdexcept>

#include "server/request_validation.hpp"

namespace lanehold {

namespace server::session_tickets {
namespace {

std::string ToHex(const unsigned char* bytes, std::size_t size, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out.push_back(digits[bytes[i] >> 4]);
    out.push_back(digits[bytes[i] & 0x0f]);
  }
  return out;
}

// Takes at most 64 bytes, the size of the buffer; a larger request throws just as a failed random
// source does.
std::string RandomHex(std::size_t bytes, bool upper) {
  std::array<unsigned char, 64> buffer{};
  if (bytes > buffer.size() || RAND_bytes(buffer.data(), static_cast<int>(bytes)) != 1) {
    throw std::runtime_error("the secure random source failed");
  }
  return ToHex(buffer.data(), bytes, upper);
}

std::array<unsigned char, 32> Sha256(const std::string& text) {
  std::array<unsigned char, 32> digest{};
  unsigned int size = 0;
  if (EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1 ||
      size != digest.size()) {
    throw std::runtime_error("SHA-256 failed");
  }
  return digest;
}

bool IsLowerHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

}  // namespace

std::string NewTicket() {
  return RandomHex(32, false);
}

std::string NewPlayerId() {
  return RandomHex(8, true);
}

std::string HashTicket(const std::string& ticket) {
  const auto digest = Sha256(ticket);
  return ToHex(digest.data(), digest.size(), false);
}

std::optional<std::string> TicketFromAuthorization(const std::string& header) {
  // The scheme's name is matched without regard to case, and one or more spaces follow it.
  static constexpr std::string_view kScheme = "bearer";
  if (!request_validation::StartsWithNoCase(header, kScheme)) return std::nullopt;
  const std::size_t start = header.find_first_not_of(' ', kScheme.size());
  // "Bearer" fills indices 0 to 5, so a start of 6 means no space followed, and npos that nothing
  // but spaces did. With one space, start is 7 and the whole header must be 71 long, which also
  // refuses trailing characters.
  if (start == kScheme.size() || start == std::string::npos || header.size() - start != 64) {
    return std::nullopt;
  }
  std::string ticket = header.substr(start);
  for (char c : ticket) {
    // Upper-case digits are refused: the digest is taken of the text, so another spelling would
    // not match the stored one.
    if (!IsLowerHex(c)) return std::nullopt;
  }
  return ticket;
}

bool SecretsEqual(const std::string& given, const std::string& expected) {
  // Comparing digests keeps the time independent of both lengths.
  const auto a = Sha256(given);
  const auto b = Sha256(expected);
  // Both digests are 32 bytes, so the comparison covers the same amount whatever was given.
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace server::session_tickets

}  // namespace lanehold
