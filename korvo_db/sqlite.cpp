/*
 * Wraps SQLite calls so that failures come back as values carrying the result code and a message.
 * A Connection prepares Statements, which are bound, stepped and read column by column, while a
 * Transaction sends BEGIN, COMMIT and ROLLBACK through the Connection's exec(). A Transaction
 * keeps a bare pointer to its Connection, which therefore has to stay alive and in place until the
 * Transaction ends.
 */
#include "korvo_db/sqlite.h"

#include <utility>

namespace korvo_db::sqlite {
namespace {

error::Sqlite error_of(sqlite3* db, int code) {
  // The connection's message is more specific than the code's generic text when it belongs to
  // this failure; SQLite keeps it until the next call on the connection.
  const char* text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  return error::Sqlite{code, text != nullptr ? text : sqlite3_errstr(code)};
}

Result check(sqlite3* db, int code) {
  if (code == SQLITE_OK) return {};
  return std::unexpected(error_of(db, code));
}

}  // namespace

error::Sqlite Statement::last_error(int code) const { return error_of(db_, code); }

Result Statement::bind_int64(int index, std::int64_t value) {
  return check(db_, sqlite3_bind_int64(stmt_, index, value));
}

Result Statement::bind_double(int index, double value) {
  return check(db_, sqlite3_bind_double(stmt_, index, value));
}

Result Statement::bind_text(int index, std::string_view value) {
  return check(db_, sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT,
                                        SQLITE_UTF8));
}

Result Statement::bind_null(int index) { return check(db_, sqlite3_bind_null(stmt_, index)); }

std::expected<bool, error::Sqlite> Statement::step() {
  int code = sqlite3_step(stmt_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  return std::unexpected(last_error(code));
}

Result Statement::run() {
  for (;;) {
    auto row = step();
    if (!row) return std::unexpected(row.error());
    if (!*row) return {};
  }
}

std::string_view Statement::column_text(int column) const {
  // column_text comes before column_bytes because it may convert the value, and the length has to
  // be that of the converted text: an integer 42 gives "42" and 2.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  if (text == nullptr) return {};
  return {text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
}

std::string Statement::column_name(int column) const {
  const char* name = sqlite3_column_name(stmt_, column);
  return name != nullptr ? name : "";
}

std::expected<Connection, error::Sqlite> Connection::open(const std::string& path, int flags) {
  sqlite3* db = nullptr;
  int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  Connection conn(db);  // closes `db` on every path out, as SQLite asks even after a failure
  if (code != SQLITE_OK) return std::unexpected(error_of(db, code));
  sqlite3_extended_result_codes(db, 1);
  return conn;
}

Connection::~Connection() {
  // sqlite3_close_v2 defers the close until stray statements are finalised instead of failing.
  if (db_ != nullptr) sqlite3_close_v2(db_);
}

std::expected<Statement, error::Sqlite> Connection::prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  int code = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, &tail);
  // Takes ownership before the checks, so the refusals below also finalise stmt.
  Statement statement(stmt, db_);
  if (code != SQLITE_OK) return std::unexpected(error_of(db_, code));
  // SQL that is blank or only a comment compiles without error to a null statement.
  if (stmt == nullptr) return std::unexpected(error::Sqlite{SQLITE_MISUSE, "empty statement"});
  // After "SELECT 1; " only blanks remain and it passes; after "SELECT 1; SELECT 2" the second
  // SELECT remains and is refused.
  std::string_view rest(tail, sql.data() + sql.size() - tail);
  if (rest.find_first_not_of(" \t\r\n;") != std::string_view::npos) {
    return std::unexpected(error::Sqlite{SQLITE_MISUSE, "more than one statement"});
  }
  return statement;
}

Result Connection::exec(const std::string& sql) {
  char* message = nullptr;
  int code = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
  if (code == SQLITE_OK) return {};
  error::Sqlite e{code, message != nullptr ? message : sqlite3_errstr(code)};
  sqlite3_free(message);
  return std::unexpected(std::move(e));
}

Result Connection::busy_timeout(int milliseconds) {
  return check(db_, sqlite3_busy_timeout(db_, milliseconds));
}

std::expected<Transaction, error::Sqlite> Transaction::begin(Connection& conn, Kind kind) {
  auto begun = conn.exec(kind == Kind::Immediate ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED");
  if (!begun) return std::unexpected(begun.error());
  return Transaction(conn);
}

Result Transaction::commit() {
  if (conn_ == nullptr) return {};
  auto committed = conn_->exec("COMMIT");
  // A COMMIT refused as busy leaves the transaction open, so it is rolled back here and cannot be
  // retried through this object.
  if (!committed) rollback();
  conn_ = nullptr;
  return committed;
}

void Transaction::rollback() {
  // SQLite ends the transaction by itself on some errors, such as a full disk; asking first avoids
  // a ROLLBACK with nothing to undo. The result is dropped since the destructor also calls this.
  if (conn_ != nullptr && conn_->in_transaction()) (void)conn_->exec("ROLLBACK");
  conn_ = nullptr;
}

}  // namespace korvo_db::sqlite
