/*
 * Holds the script that builds the version 1 schema and the step that applies it to a connection.
 * migrate() reads user_version, refuses a higher number, leaves any other non-zero one alone, and
 * takes 0 to kVersion in a single transaction. The version is set after the tables inside that
 * transaction, so the new number is committed only together with all of them.
 */
#include "korvo_db/schema.h"

#include <string>

#include <fmt/format.h>

namespace korvo_db::schema {

// Plain CREATE statements without IF NOT EXISTS: a table of the same name already in the file
// makes the script fail, and migrate() then undoes what ran.
const std::string_view kScript = R"sql(
CREATE TABLE docs (
  name TEXT PRIMARY KEY,
  body TEXT NOT NULL,
  updated INTEGER NOT NULL
) WITHOUT ROWID;

CREATE TABLE imports (
  tag TEXT PRIMARY KEY,
  at INTEGER NOT NULL
) WITHOUT ROWID;

CREATE TABLE chat_threads (
  thread TEXT PRIMARY KEY,
  next INTEGER NOT NULL DEFAULT 0,
  read_through INTEGER NOT NULL DEFAULT 0
) WITHOUT ROWID;

CREATE TABLE chat_lines (
  thread TEXT NOT NULL,
  id INTEGER NOT NULL,
  mine INTEGER NOT NULL,
  text TEXT NOT NULL,
  at INTEGER NOT NULL,
  who TEXT,
  agent TEXT,
  reply TEXT,
  delegation TEXT,
  PRIMARY KEY (thread, id)
) WITHOUT ROWID;

CREATE TABLE chat_requests (
  thread TEXT NOT NULL,
  line INTEGER NOT NULL,
  request TEXT NOT NULL,
  PRIMARY KEY (thread, line)
) WITHOUT ROWID;
CREATE INDEX chat_requests_by_request ON chat_requests (thread, request);

CREATE TABLE chat_cursors (
  thread TEXT NOT NULL,
  daemon TEXT NOT NULL,
  session TEXT NOT NULL,
  through INTEGER NOT NULL,
  PRIMARY KEY (thread, daemon)
) WITHOUT ROWID;

CREATE TABLE md_notes (
  id INTEGER PRIMARY KEY,
  endpoint TEXT NOT NULL,
  path TEXT NOT NULL,
  first_line INTEGER,
  last_line INTEGER,
  quote TEXT NOT NULL,
  body TEXT NOT NULL,
  sent_to TEXT
);
CREATE INDEX md_notes_by_file ON md_notes (endpoint, path);

CREATE TABLE github_cache (
  key TEXT PRIMARY KEY,
  fetched_at INTEGER NOT NULL,
  etag TEXT NOT NULL,
  body TEXT NOT NULL
) WITHOUT ROWID;
)sql";

std::expected<std::int64_t, Error> user_version(sqlite::Connection& conn) {
  auto st = conn.prepare("PRAGMA user_version");
  if (!st) return std::unexpected(st.error());
  auto row = st->step();
  if (!row) return std::unexpected(row.error());
  if (!*row) return std::unexpected(error::Sqlite{SQLITE_ERROR, "user_version gave no row"});
  return st->column_int64(0);
}

std::expected<void, Error> migrate(sqlite::Connection& conn) {
  auto version = user_version(conn);
  if (!version) return std::unexpected(version.error());
  if (*version > kVersion) return std::unexpected(error::Newer{*version, kVersion});
  // A negative version is never written by this program; like the current one it needs nothing.
  if (*version != 0) return {};

  auto tx = sqlite::Transaction::begin(conn, sqlite::Transaction::Kind::Deferred);
  if (!tx) return std::unexpected(tx.error());
  // Returning early here or below destroys tx, whose destructor rolls back.
  if (auto ran = conn.exec(std::string(kScript)); !ran) return std::unexpected(ran.error());
  if (auto set = conn.exec(fmt::format("PRAGMA user_version = {}", kVersion)); !set) {
    return std::unexpected(set.error());
  }
  if (auto committed = tx->commit(); !committed) return std::unexpected(committed.error());
  return {};
}

}  // namespace korvo_db::schema
