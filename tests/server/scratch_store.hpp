#pragma once

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "common/temp_dir.hpp"
#include "server/service_storage_factory.hpp"

namespace lanehold {

namespace test {

enum class StoreKind { Sqlite, Postgres };

inline void PrintTo(StoreKind kind, std::ostream* out) {
  *out << (kind == StoreKind::Sqlite ? "SQLite" : "PostgreSQL");
}

// Names the instances of a suite run over both stores: ".../sqlite", ".../postgresql".
inline std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info) {
  return info.param == StoreKind::Sqlite ? "sqlite" : "postgresql";
}

// The key=value connection string of the scratch cluster the ctest fixture started
// (scripts/pg-scratch writes it to LANEHOLD_PG_SCRATCH/conninfo), or empty when there is none.
inline std::string ScratchCluster() {
  const char* dir = std::getenv("LANEHOLD_PG_SCRATCH");
  if (dir == nullptr) return {};
  std::ifstream in(std::string(dir) + "/conninfo");
  std::string line;
  std::getline(in, line);
  return line;
}

// Runs SQL of the test's own on a PostgreSQL database; false with the error in `error`.
inline bool PostgresSql(const std::string& conninfo, const std::string& sql, std::string* error) {
  std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdb(conninfo.c_str()), &PQfinish);
  if (PQstatus(conn.get()) != CONNECTION_OK) {
    *error = PQerrorMessage(conn.get());
    return false;
  }
  std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(conn.get(), sql.c_str()), &PQclear);
  const auto status = PQresultStatus(r.get());
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return true;
  *error = PQresultErrorMessage(r.get());
  return false;
}

// A fresh, empty store of one kind for one test: a SQLite file in a folder of its own, or a
// database of its own on the scratch PostgreSQL cluster, dropped again at the end. Without a
// scratch cluster a PostgreSQL store is not available and the test skips.
class ScratchStore {
 public:
  explicit ScratchStore(StoreKind kind) : kind_(kind) {
    if (kind == StoreKind::Sqlite) {
      location_ = "sqlite:" + (dir_ / "backend.sqlite").string();
      return;
    }
    cluster_ = ScratchCluster();
    if (cluster_.empty()) return;
    static std::atomic<int> made{0};
    database_ = "t_" + std::to_string(::getpid()) + "_" + std::to_string(made++);
    Cluster("DROP DATABASE IF EXISTS " + database_);
    Cluster("CREATE DATABASE " + database_);
    conninfo_ = cluster_ + " dbname=" + database_;
    // The same database as a URI, the form --db takes: host and port from the cluster's line.
    location_ = "postgresql://lanehold@/" + database_ + "?" + Field("host") + "&" + Field("port");
  }
  ~ScratchStore() {
    if (!database_.empty()) Cluster("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
  }
  ScratchStore(const ScratchStore&) = delete;
  ScratchStore& operator=(const ScratchStore&) = delete;

  bool available() const { return !location_.empty(); }
  StoreKind kind() const { return kind_; }
  // What --db and OpenServiceStorage take.
  const std::string& location() const { return location_; }

  std::unique_ptr<server::ServiceStorage> Open(
      int pool = 4, server::OlderSchema older = server::OlderSchema::Upgrade) const {
    return server::OpenServiceStorage(location_, {.olderSchema = older, .poolSize = pool});
  }

  // Runs SQL of the test's own on the store.
  void Sql(const std::string& sql) const {
    if (kind_ == StoreKind::Postgres) {
      std::string error;
      ASSERT_TRUE(PostgresSql(conninfo_, sql, &error)) << sql << ": " << error;
      return;
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / "backend.sqlite").c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << message;
  }

  // SQL on the cluster's administration database.
  void Cluster(const std::string& sql) const {
    std::string error;
    ASSERT_TRUE(PostgresSql(cluster_, sql, &error)) << sql << ": " << error;
  }

 private:
  // "key=value" of the cluster's connection string.
  std::string Field(const std::string& key) const {
    const auto at = cluster_.find(key + "=");
    if (at == std::string::npos) return {};
    return cluster_.substr(at, cluster_.find(' ', at) - at);
  }

  StoreKind kind_;
  TempDir dir_{"lanehold-store"};
  std::string cluster_, database_, conninfo_, location_;
};

}  // namespace test

}  // namespace lanehold
