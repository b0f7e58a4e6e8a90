// korvo_db/sqlite.h — the one thin RAII layer over SQLite's C interface that every database of the
// client uses (korvo.db, the transcript index, the chat store): a connection, a prepared
// statement with parameters bound by index, and a transaction that rolls back unless committed.
// Nothing here knows a schema. Not thread-safe: the owner of a connection serialises its use.
//   auto st = conn.prepare("SELECT body FROM docs WHERE name = ?1");
//   if (!st) return std::unexpected(st.error());
//   st->bind_text(1, name);
//   auto row = st->step();  // true: a row is ready
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "korvo_db/error.h"

namespace korvo_db::sqlite {

using Result = std::expected<void, error::Sqlite>;

class Statement {
 public:
  Statement(Statement&& o) noexcept : stmt_(std::exchange(o.stmt_, nullptr)), db_(o.db_) {}
  Statement& operator=(Statement o) noexcept {
    std::swap(stmt_, o.stmt_);
    std::swap(db_, o.db_);
    return *this;
  }
  Statement(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt_); }

  // Parameters count from 1. Text and blobs are copied by SQLite.
  Result bind_int64(int index, std::int64_t value);
  Result bind_double(int index, double value);
  Result bind_text(int index, std::string_view value);
  Result bind_null(int index);

  // One step: true when a row is ready to be read, false when the statement is done.
  std::expected<bool, error::Sqlite> step();
  // Steps until done, for statements that give no rows.
  Result run();
  // Back to the start with the bindings kept.
  void reset() { sqlite3_reset(stmt_); }

  int parameter_count() const { return sqlite3_bind_parameter_count(stmt_); }
  int column_count() const { return sqlite3_column_count(stmt_); }
  // True when the statement cannot change the database file.
  bool read_only() const { return sqlite3_stmt_readonly(stmt_) != 0; }

  // Columns of the current row, counting from 0.
  int column_type(int column) const { return sqlite3_column_type(stmt_, column); }
  std::int64_t column_int64(int column) const { return sqlite3_column_int64(stmt_, column); }
  double column_double(int column) const { return sqlite3_column_double(stmt_, column); }
  // The value's bytes as text; empty for NULL. Valid until the next step or column call.
  std::string_view column_text(int column) const;
  int column_bytes(int column) const { return sqlite3_column_bytes(stmt_, column); }
  std::string column_name(int column) const;

 private:
  friend class Connection;
  Statement(sqlite3_stmt* stmt, sqlite3* db) : stmt_(stmt), db_(db) {}
  error::Sqlite last_error(int code) const;

  sqlite3_stmt* stmt_ = nullptr;
  sqlite3* db_ = nullptr;
};

class Connection {
 public:
  // Opens `path` ("" or ":memory:" included) with SQLite's open flags. On failure the half-open
  // handle is closed and SQLite's complaint returned.
  static std::expected<Connection, error::Sqlite> open(const std::string& path, int flags);

  Connection(Connection&& o) noexcept : db_(std::exchange(o.db_, nullptr)) {}
  Connection& operator=(Connection o) noexcept {
    std::swap(db_, o.db_);
    return *this;
  }
  Connection(const Connection&) = delete;
  ~Connection();

  // One statement; text after it is an error rather than silently ignored.
  std::expected<Statement, error::Sqlite> prepare(std::string_view sql);
  // Runs every statement of `sql` (a script), giving no rows back.
  Result exec(const std::string& sql);
  Result busy_timeout(int milliseconds);
  // True while a transaction is open (SQLite is not in autocommit mode).
  bool in_transaction() const { return sqlite3_get_autocommit(db_) == 0; }

  sqlite3* handle() const { return db_; }

 private:
  explicit Connection(sqlite3* db) : db_(db) {}
  sqlite3* db_ = nullptr;
};

// BEGIN on construction (through `begin`), ROLLBACK on destruction unless `commit` succeeded.
class Transaction {
 public:
  enum class Kind { Deferred, Immediate };

  static std::expected<Transaction, error::Sqlite> begin(Connection& conn, Kind kind);

  Transaction(Transaction&& o) noexcept : conn_(std::exchange(o.conn_, nullptr)) {}
  Transaction& operator=(Transaction&&) = delete;
  Transaction(const Transaction&) = delete;
  ~Transaction() { rollback(); }

  Connection& connection() const { return *conn_; }
  // COMMIT; when SQLite is still inside the transaction afterwards (the commit failed), ROLLBACK.
  Result commit();
  // ROLLBACK when still inside the transaction; idempotent.
  void rollback();

 private:
  explicit Transaction(Connection& conn) : conn_(&conn) {}
  Connection* conn_;
};

}  // namespace korvo_db::sqlite
