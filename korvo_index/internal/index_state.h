// korvo_index/internal/index_state.h — what an Index handle holds (its connection and statement
// cache) and the binding and value rules its statements share across store, search and stats.
#pragma once

#include <cstdint>
#include <expected>
#include <list>
#include <string>
#include <string_view>
#include <utility>

#include "korvo_db/sqlite.h"
#include "korvo_index/store.h"

namespace korvo_index::internal {

using korvo_db::error::Sqlite;
using korvo_db::sqlite::Connection;
using korvo_db::sqlite::Statement;

// Up to `capacity` prepared statements keyed by their SQL text, least recently used evicted.
// A returned statement is reset and stays valid until `capacity` other texts have been asked for.
class StatementCache {
 public:
  explicit StatementCache(std::size_t capacity) : capacity_(capacity) {}
  std::expected<Statement*, Sqlite> get(Connection& conn, std::string_view sql);
  std::size_t size() const { return entries_.size(); }

 private:
  std::size_t capacity_;
  std::list<std::pair<std::string, Statement>> entries_;  // most recent first
};

// Binds ?1, ?2, … in call order and checks at the end that the statement takes exactly as many
// parameters as were given. The first failure is kept and returned by `done`.
class Binder {
 public:
  explicit Binder(Statement& st) : st_(st) {}
  Binder& text(std::string_view value);
  Binder& int64(std::int64_t value);
  // An unsigned count, saturated at the largest signed 64-bit value.
  Binder& count(std::uint64_t value);
  std::expected<void, Sqlite> done();

 private:
  Statement& st_;
  int next_ = 1;
  std::expected<void, Sqlite> status_;
};

// The magnitude of a stored integer: counts and sizes are never negative when read back.
inline std::uint64_t magnitude(std::int64_t v) {
  return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

// Columns of a session row in the order every read selects them: machine, path, session_id,
// cwd, title, branch, started, updated, size, starting at `first`.
IndexedSession read_session_columns(const Statement& st, int first, Agent agent);

}  // namespace korvo_index::internal

namespace korvo_index::store {

struct Index::State {
  explicit State(korvo_db::sqlite::Connection c) : conn(std::move(c)) {}
  korvo_db::sqlite::Connection conn;
  internal::StatementCache cache{kStatementCacheSize};
};

}  // namespace korvo_index::store
