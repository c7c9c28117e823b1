#pragma once

#include <optional>
#include <string>

namespace lanehold {

namespace server {

// Session tickets are 256 random bits written as 64 lower-case hex digits. Only their SHA-256
// digest is stored, so a copy of the database cannot be used to act as a player.
namespace session_tickets {

// A fresh ticket from the system's secure random source. Throws std::runtime_error when it
// cannot deliver.
std::string NewTicket();

// A fresh player id: 64 random bits as 16 upper-case hex digits.
std::string NewPlayerId();

// The stored form of a ticket: its SHA-256 digest in hex.
std::string HashTicket(const std::string& ticket);

// The ticket of an "Authorization: Bearer <ticket>" header value (the scheme in any case);
// empty when the header has another form or the ticket is not 64 hex digits.
std::optional<std::string> TicketFromAuthorization(const std::string& header);

// Compares two secrets in time that does not depend on where they differ or on their lengths.
bool SecretsEqual(const std::string& given, const std::string& expected);

}  // namespace session_tickets
}  // namespace server

}  // namespace lanehold
