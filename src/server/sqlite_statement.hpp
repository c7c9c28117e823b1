#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "server/storage_fault.hpp"

namespace lanehold {

namespace server {

// A statement prepared once on one connection, bound and stepped through a cursor that
// resets it when it goes. Errors throw StorageUnavailable or std::runtime_error
// (server/storage_fault.hpp).
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    if (rc != SQLITE_OK) ThrowDatabaseError(rc, "cannot prepare a statement", sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  class Cursor {
   public:
    explicit Cursor(Statement& s) : s_(s) {}
    ~Cursor() {
      sqlite3_reset(s_.stmt_);
      sqlite3_clear_bindings(s_.stmt_);
    }
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // True while there is a row.
    bool Step() {
      const int rc = sqlite3_step(s_.stmt_);
      if (rc == SQLITE_ROW) return true;
      if (rc == SQLITE_DONE) return false;
      ThrowDatabaseError(rc, "database error", sqlite3_errmsg(s_.db_));
    }
    std::string Text(int column) {
      const auto* text = sqlite3_column_text(s_.stmt_, column);
      const int size = sqlite3_column_bytes(s_.stmt_, column);
      return text ? std::string(reinterpret_cast<const char*>(text), size) : std::string();
    }
    int64_t Int(int column) { return sqlite3_column_int64(s_.stmt_, column); }
    bool IsNull(int column) { return sqlite3_column_type(s_.stmt_, column) == SQLITE_NULL; }

   private:
    Statement& s_;
  };

  // Binds the parameters in order.
  template <typename... Args>
  Cursor Run(const Args&... args) {
    int index = 0;
    (Bind(++index, args), ...);
    return Cursor(*this);
  }

  // Runs a statement without result rows.
  template <typename... Args>
  void Exec(const Args&... args) {
    auto cursor = Run(args...);
    while (cursor.Step()) {
    }
  }

  // The first column of the first row, or fallback when there is no row.
  template <typename... Args>
  int64_t Integer(int64_t fallback, const Args&... args) {
    auto cursor = Run(args...);
    return cursor.Step() ? cursor.Int(0) : fallback;
  }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) ThrowDatabaseError(rc, "cannot bind a value", sqlite3_errmsg(db_));
  }
  void Bind(int i, const std::string& v) {
    Check(sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
  }
  void Bind(int i, int64_t v) { Check(sqlite3_bind_int64(stmt_, i, v)); }
  void Bind(int i, int v) { Check(sqlite3_bind_int64(stmt_, i, v)); }

  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace server

}  // namespace lanehold
