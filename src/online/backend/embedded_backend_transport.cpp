/*
 * Answers backend calls in process: Send copies the request into the service's own form, calls
 * Handle directly and copies the answer back. The constructor sets up the service and then its
 * title data, so seeding is over before the first Send.
 */
#include "online/backend/embedded_backend_transport.hpp"

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "server/backend_service.hpp"
#include "util/log.hpp"

namespace lanehold {

namespace {

void SeedTitleData(server::BackendService& service, const std::filesystem::path& configPath) {
  // VER is written last below, so a value here means the configuration is already in place; later
  // edits to the shipped file do not reach such a database.
  if (!service.GetTitleData("VER").empty()) return;
  std::ifstream in(configPath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // An empty file passes this test and is refused by the parser instead.
  if (!in) {
    log::Error("embedded backend: cannot read " + configPath.string() +
               "; its title data stays empty");
    return;
  }
  // Kept unless the document has an integer version: 7 gives "7", while 1.5 or a quoted 7 gives
  // "1".
  int64_t version = 1;
  try {
    const nlohmann::json doc = nlohmann::json::parse(text.str());
    if (const auto v = doc.find("version"); v != doc.end() && v->is_number_integer()) {
      version = v->get<int64_t>();
    }
  } catch (const nlohmann::json::exception& e) {
    log::Error("embedded backend: " + configPath.string() + " is not JSON (" + e.what() +
               "); its title data stays empty");
    return;
  }
  // The text first: a VER without CF would make every client fail its configuration step.
  service.SetTitleData("CF", text.str());
  service.SetTitleData("VER", std::to_string(version));
}

}  // namespace

EmbeddedBackendTransport::EmbeddedBackendTransport(const std::filesystem::path& dataDir,
                                                   const std::filesystem::path& assetsDir) {
  server::BackendServiceOptions options;
  options.databasePath = dataDir / kDatabaseFileName;
  service_ = std::make_unique<server::BackendService>(std::move(options));
  SeedTitleData(*service_, assetsDir / "config" / "GameConfigs.json");
}

EmbeddedBackendTransport::~EmbeddedBackendTransport() = default;

TransportResponse EmbeddedBackendTransport::Send(const TransportRequest& request) {
  server::ServiceRequest in;
  in.method = request.method;
  in.path = request.path;
  in.query = request.query;
  in.body = request.body;
  in.remoteAddress = "embedded";
  // Without a ticket the header is left out, not sent as a bare Bearer.
  if (!request.sessionTicket.empty()) {
    in.headers["authorization"] = "Bearer " + request.sessionTicket;
  }
  if (!request.body.empty()) in.headers["content-type"] = "application/json";
  const server::ServiceResponse out = service_->Handle(in);
  TransportResponse response;
  response.status = out.status;
  response.body = out.body;
  // Lower-case names let the client find retry-after whatever case the service used.
  for (const auto& [name, value] : out.headers) {
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    response.headers[lower] = value;
  }
  return response;
}

}  // namespace lanehold
