// lanehold-server: the game backend over HTTP/JSON, and the administrator's commands on its
// database.
#include <pthread.h>
#include <sys/resource.h>
#include <csignal>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "cli/bash_completion.hpp"
#include "cli/parse_error.hpp"
#include "server/backend_service.hpp"
#include "server/http_front.hpp"
#include "server/request_validation.hpp"
#include "server/server_settings.hpp"
#include "server/service_storage_factory.hpp"
#include "server/storage_copy.hpp"
#include "version.hpp"

namespace {

using namespace lanehold::server;

struct ListenAddress {
  std::string host;
  int port = 0;
};

// Splits at the last colon, because an IPv6 host has colons of its own: "[::1]:8787" splits at
// index 5 into "[::1]" and "8787", and the host then loses its brackets. It throws with a text
// that the --listen check shows to the user.
ListenAddress ParseListen(const std::string& text) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
    throw std::runtime_error("must be HOST:PORT, e.g. 127.0.0.1:8787");
  }
  ListenAddress address;
  address.host = text.substr(0, colon);
  if (address.host.size() > 2 && address.host.front() == '[' && address.host.back() == ']') {
    address.host = address.host.substr(1, address.host.size() - 2);
  }
  const std::string port = text.substr(colon + 1);
  // The order matters: digits only and at most five of them means std::stoi sees 99999 at most and
  // cannot overflow. "70000" passes the first two tests and fails the last; 0 is allowed.
  if (port.find_first_not_of("0123456789") != std::string::npos || port.size() > 5 ||
      std::stoi(port) > 65535) {
    throw std::runtime_error("the port must be a number from 0 to 65535");
  }
  address.port = std::stoi(port);
  return address;
}

// Runs the server until it stops. The order is deliberate: signals are blocked before any thread
// starts, settings are complete before the storage opens, and the port is bound before the
// listening line is printed.
int Serve(const std::string& listen, const std::string& db, int dbPool,
          const std::string& settingsFile, const std::string& tlsCert, const std::string& tlsKey) {
  // Signals are taken by one waiting thread, which stops the server; every other thread
  // (started below) inherits the blocked mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  ServerSettings settings;
  if (!settingsFile.empty()) LoadServerSettings(settingsFile, settings);
  // Read after the settings file, so the environment wins. A variable that is set but empty counts
  // as unset and leaves the file's key in place.
  if (const char* key = std::getenv("LANEHOLD_ADMIN_KEY"); key && *key) {
    settings.service.adminKey = key;
  }
  settings.http.tlsCertificate = tlsCert;
  settings.http.tlsPrivateKey = tlsKey;
  const ListenAddress address = ParseListen(listen);

  // Each connection is a descriptor: allow as many as the system lets this process have.
  if (rlimit files{}; getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    // Raising the soft limit to the hard one needs no privilege. The result is not checked: if it
    // fails, the server runs with the lower limit, and the front waits briefly and retries when
    // accepting a connection fails.
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }

  // Declared before the front, which keeps a reference to it, so the service is destroyed after
  // it. An older schema is refused here rather than changed while starting to serve; bringing it
  // up to date is left to the migrate command.
  BackendService service(
      OpenServiceStorage(db, {settings.service.databaseBusyTimeout, OlderSchema::Refuse, dbPool}),
      settings.service);
  HttpFront front(service, settings.http);
  const int port = front.Bind(address.host, address.port);
  // Prints the port actually bound, which differs from the requested one when that was 0.
  // std::endl flushes, so a program reading this through a pipe sees the line at once.
  std::cout << "listening on " << address.host << ":" << port << std::endl;
  if (settings.service.adminKey.empty()) {
    std::cerr << "no administrator key is set: title data can only be changed with the title "
                 "command\n";
  }

  // Written by the waiting thread and read by this one, hence atomic.
  std::atomic<bool> signalled{false};
  std::thread waiter([&] {
    int signal = 0;
    // A signal that arrived after the mask was set but before this thread began is still pending
    // and is taken here at once. Only one is taken; a further SIGINT or SIGTERM stays blocked and
    // does not cut the shutdown short.
    sigwait(&signals, &signal);
    // Set before Stop(), so that when Run() returns because of the signal, the flag is already
    // true and no second signal is sent.
    signalled = true;
    front.Stop();
  });
  // Blocks while the front serves. It can also return without a signal, and the waiting thread is
  // then still in sigwait() and has to be woken before it can be joined.
  const bool ok = front.Run();
  // Wakes our own waiting thread: SIGTERM is blocked and only waited for, it ends nothing.
  // NOLINTNEXTLINE(bugprone-bad-signal-to-kill-thread)
  if (!signalled) pthread_kill(waiter.native_handle(), SIGTERM);
  // The thread uses signals, signalled and front by reference, so it must end before they go out
  // of scope.
  waiter.join();
  if (!ok && !signalled) {
    std::cerr << "lanehold-server: serving failed\n";
    return 1;
  }
  std::cerr << "lanehold-server: stopped\n";
  return 0;
}

// Writes straight to the database, so no server needs to be running. Key and value are checked
// before the storage is opened, so a bad argument leaves the database untouched.
int TitleSet(const std::string& db, const std::string& key, const std::string& value) {
  if (!request_validation::IsValidName(key)) {
    throw std::runtime_error("KEY must be 1 to 64 printable characters");
  }
  if (!request_validation::IsValidUtf8(value)) throw std::runtime_error("VALUE must be UTF-8");
  OpenServiceStorage(db, {.olderSchema = OlderSchema::Refuse})->SetTitleData(key, value);
  std::cout << "title data \"" << key << "\" set\n";
  return 0;
}

// Stores the file's own text, not a re-serialised form, so its spacing and key order survive.
int TitleImportConfig(const std::string& db, const std::string& file, int64_t version) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file);
  std::stringstream text;
  text << in.rdbuf();
  try {
    // Parsed only to check the syntax; the result is dropped. An empty file fails here too,
    // because empty text is not valid JSON.
    const auto parsed = nlohmann::json::parse(text.str());
    (void)parsed;
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(file + " is not valid JSON: " + e.what());
  }
  // Configuration and version go in through one call, the version as decimal text: 12 is stored as
  // "12".
  OpenServiceStorage(db, {.olderSchema = OlderSchema::Refuse})
      ->SetTitleData({{"CF", text.str()}, {"VER", std::to_string(version)}});
  std::cout << "configuration " << file << " stored as version " << version << "\n";
  return 0;
}

// Reports one of three outcomes. A newly created database is tested for first, since it has no
// earlier version worth naming; equal versions mean nothing had to change.
int Migrate(const std::string& db) {
  const SchemaMigration done = MigrateServiceStorage(db);
  if (done.created) {
    std::cout << "created the tables at schema version " << done.toVersion << "\n";
  } else if (done.fromVersion == done.toVersion) {
    std::cout << "already at schema version " << done.toVersion << ": nothing to do\n";
  } else {
    std::cout << "migrated from schema version " << done.fromVersion << " to " << done.toVersion
              << "\n";
  }
  return 0;
}

int Copy(const std::string& from, const std::string& to, bool replace) {
  CopyServiceStorage(from, to, {replace, &std::cout});
  return 0;
}

// A password in a connection string on the command line is readable by every user of the
// machine.
std::string RefusePassword(const std::string& location) {
  // Returns the complaint, or an empty string when the location is acceptable, as a CLI11 check
  // expects. A location without "://" is taken for a file path and passes.
  const size_t scheme = location.find("://");
  if (scheme == std::string::npos) return {};
  const std::string rest = location.substr(scheme + 3);
  const std::string authority = rest.substr(0, rest.find_first_of("/?"));
  // A colon before the last '@' separates user and password: "game:pw@db:5432" is refused, while
  // in "game@db:5432" the colon comes after the '@' and belongs to the port. A "password="
  // parameter anywhere after the scheme is refused as well.
  const size_t at = authority.rfind('@');
  if ((at != std::string::npos && authority.substr(0, at).find(':') != std::string::npos) ||
      rest.find("password=") != std::string::npos) {
    return "a database location must not carry a password: give it in PGPASSWORD or "
           "~/.pgpass";
  }
  return {};
}

}  // namespace

namespace {

int Run(int argc, char** argv) {
  CLI::App app{
      "lanehold-server: the Lanehold game backend (accounts, title data, player data, server "
      "time, statistics, leaderboards) over HTTP/JSON, stored in SQLite or PostgreSQL.\n"
      "Without a command it serves; see docs/backend-api.md for the endpoints."};
  // The option table below is what the parser and the bash completion both read.
  app.fallthrough();
  // No command at all is valid and means serving. fallthrough() lets the program's own options
  // follow a command, as in "migrate --db PATH"; subcommands inherit it when they are created, so
  // it has to be set before they are added.
  app.require_subcommand(0, 1);
  app.set_version_flag("--version", std::string("lanehold-server ") + lanehold::kVersion,
                       "Print the version and exit");

  // The parser writes into these variables through references, so they must live until parsing is
  // done; what they hold now is the default.
  std::string listen = "127.0.0.1:8787";
  std::string db = "./lanehold-server.sqlite";
  std::string settingsFile, tlsCert, tlsKey;
  app.add_option("--listen", listen,
                 "HOST:PORT to listen on; port 0 picks a free one. The first line written to "
                 "standard output is \"listening on HOST:PORT\"")
      ->capture_default_str()
      ->check([](const std::string& text) {
        // Turns the exception into the text the parser expects; an empty string means accepted.
        // The address itself is dropped, and Serve() parses the text again.
        try {
          ParseListen(text);
          return std::string();
        } catch (const std::exception& e) {
          return std::string(e.what());
        }
      });
  app.add_option("--db", db,
                 "The database: sqlite:PATH or a bare PATH, a SQLite file (created when "
                 "missing), or a postgresql://USER@HOST:PORT/NAME connection string (its "
                 "password from PGPASSWORD or ~/.pgpass)")
      ->capture_default_str()
      ->check(RefusePassword);
  int dbPool = 8;
  app.add_option("--db-pool", dbPool,
                 "PostgreSQL: the most database connections this server keeps open (each serves "
                 "one request at a time)")
      ->capture_default_str()
      ->check(CLI::Range(1, 1000));
  app.add_option(
         "--settings", settingsFile,
         "JSON settings (each optional): adminKey, ticketLifetimeHours, rateLimitRequests, "
         "rateLimitWindowSeconds, maxBodyBytes (1 MiB), maxHeaderBytes (16384), maxHeaderCount "
         "(100), headerTimeoutSeconds (10, the whole request head), bodyTimeoutSeconds (30, the "
         "whole body; also writing an answer), keepAliveTimeoutSeconds (30), maxConnections "
         "(10000), maxConnectionsPerAddress (128; trusted proxies are exempt), listenBacklog "
         "(1024), threads (2, running every connection and the requests), trustedProxies (IP "
         "addresses whose right-most X-Forwarded-For entry names the client). The environment "
         "variable LANEHOLD_ADMIN_KEY, when set, gives the administrator key instead")
      ->check(CLI::ExistingFile);
  app.add_option("--tls-cert", tlsCert, "PEM certificate chain: serve HTTPS (needs --tls-key)")
      ->check(CLI::ExistingFile);
  app.add_option("--tls-key", tlsKey, "PEM private key for --tls-cert")->check(CLI::ExistingFile);

  // The returned pointer is not kept, because naming this command changes nothing: serving is what
  // remains when no other command was parsed.
  app.add_subcommand("serve", "Serve the backend until SIGINT or SIGTERM (the default)");
  auto* migrate = app.add_subcommand(
      "migrate", "Create the database's tables or bring its schema up to date, in one transaction");
  auto* title = app.add_subcommand("title", "Change the title data in the database directly");
  // "title" alone does nothing, so leaving out its subcommand is a usage error.
  title->require_subcommand(1);
  std::string key, value, configFile;
  int64_t version = 0;
  auto* set = title->add_subcommand("set", "Set title data KEY to VALUE");
  set->add_option("KEY", key, "The key, 1 to 64 printable characters")->required();
  set->add_option("VALUE", value, "The value (any text)")->required();
  // Its --version takes the configuration's number. A subcommand looks through its own options
  // first, so the program's --version flag does not get in the way.
  auto* import = title->add_subcommand(
      "import-config", "Store a configuration file as \"CF\" and its version as \"VER\"");
  import->add_option("FILE", configFile, "The configuration, a JSON file")
      ->required()
      ->check(CLI::ExistingFile);
  import->add_option("--version", version, "The configuration version (an integer)")->required();
  auto* copy = app.add_subcommand(
      "copy", "Copy a SQLite game database into an empty PostgreSQL database, in one transaction");
  std::string copyFrom, copyTo;
  bool replace = false;
  copy->add_option("--from", copyFrom, "The SQLite file: sqlite:PATH or PATH")->required();
  copy->add_option("--to", copyTo,
                   "The PostgreSQL database: postgresql://USER@HOST:PORT/NAME (its password "
                   "from PGPASSWORD or ~/.pgpass)")
      ->required()
      ->check(RefusePassword);
  copy->add_flag("--replace", replace,
                 "Drop what the PostgreSQL database holds instead of refusing a non-empty one");

  lanehold::cli::AddBashCompletionFlag(app, "lanehold-server");

  try {
    // CLI11 also throws for --help and --version, so the handler below deals with those as well as
    // with real mistakes.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return lanehold::cli::ReportParseError(app, e, "lanehold-server");
  }
  try {
    // At most one command can have been parsed, so the order of these tests does not matter. An
    // exception from any of them becomes one line on standard error and exit status 1.
    if (migrate->parsed()) return Migrate(db);
    if (set->parsed()) return TitleSet(db, key, value);
    if (import->parsed()) return TitleImportConfig(db, configFile, version);
    if (copy->parsed()) return Copy(copyFrom, copyTo, replace);
    return Serve(listen, db, dbPool, settingsFile, tlsCert, tlsKey);
  } catch (const std::exception& e) {
    std::cerr << "lanehold-server: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // What nothing below caught (running out of memory, say) still ends with a message.
  try {
    // Run() reports the errors of parsing and of the commands itself; what reaches the handlers
    // here comes from outside its try blocks, such as a failure while the option table is built.
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "lanehold-server: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "lanehold-server: stopped by an unknown error\n";
  }
  return 1;
}
