/*
 * Opens korvo.db, keeps one shared handle per directory, and stores documents and import records
 * in it. Db::at looks up the directory's handle, or opens the file and falls back to memory on an
 * error; copies of a Db share one connection and one mutex. Functions that take a Connection
 * expect the caller to hold that mutex, while Db's own methods lock it themselves, so they must
 * not be called while it is held.
 */
#include "korvo_db/db.h"

#include <cassert>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "korvo_client/json.h"
#include "korvo_client/log.h"
#include "korvo_client/private_files.h"
#include "korvo_db/schema.h"

namespace korvo_db {
namespace {

using korvo_client::private_files::create_private;
using korvo_client::private_files::now;
using korvo_client::private_files::private_dir;

constexpr std::string_view kTarget = "korvo_db";
// NOMUTEX turns off SQLite's own locking of the connection, so Shared::mu is what keeps threads
// apart.
constexpr int kOpenFlags =
    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
// Long enough for another process's short write transaction, short enough that a stuck lock
// shows as an error rather than a frozen worker.
constexpr int kBusyTimeoutMs = 2000;

// Component-wise identity of a directory: "a/b", "a/b/" and "a/./b" give one key.
std::vector<std::string> directory_key(const std::filesystem::path& dir) {
  std::vector<std::string> key;
  bool first = true;
  for (const auto& part : dir) {
    std::string text = part.native();
    // Iterating "a/b/" ends with an empty part, which is dropped. A leading "." is kept, so "./a"
    // and "a" give different keys, and ".." is not resolved: the key comes from the text alone,
    // without asking the file system.
    bool skip = text.empty() || (text == "." && !first);
    first = false;
    if (!skip) key.push_back(std::move(text));
  }
  return key;
}

}  // namespace

std::expected<korvo_client::Json, std::string> Document<korvo_client::Json>::parse(
    std::string_view body) {
  return korvo_client::parse_json(body);
}

std::expected<std::string, std::string> Document<korvo_client::Json>::dump(
    const korvo_client::Json& value) {
  try {
    return value.dump();
  } catch (const korvo_client::Json::exception& e) {
    return std::unexpected(std::string(e.what()));
  }
}

std::expected<std::optional<std::string>, error::Sqlite> query_row_text(sqlite::Statement& st,
                                                                        std::string_view text) {
  // Parameters are numbered from 1 and columns from 0.
  if (st.parameter_count() != 1) {
    return std::unexpected(error::Sqlite{SQLITE_RANGE, "the query needs exactly one parameter"});
  }
  if (auto bound = st.bind_text(1, text); !bound) return std::unexpected(bound.error());
  auto row = st.step();
  if (!row) return std::unexpected(row.error());
  if (!*row) return std::nullopt;
  // SQLite would convert a number to text on request, so the type has to be checked before the
  // text is read.
  if (st.column_type(0) != SQLITE_TEXT) {
    return std::unexpected(error::Sqlite{SQLITE_MISMATCH, "column 0 is not text"});
  }
  // Copied, because SQLite's column text lasts only until the statement steps again or is
  // finalized.
  return std::string(st.column_text(0));
}

std::expected<std::optional<std::string>, Error> get_text(sqlite::Connection& conn,
                                                          std::string_view name) {
  auto st = conn.prepare("SELECT body FROM docs WHERE name = ?1");
  if (!st) return std::unexpected(st.error());
  auto body = query_row_text(*st, name);
  if (!body) return std::unexpected(body.error());
  return std::move(*body);
}

std::expected<void, Error> put_text(sqlite::Connection& conn, std::string_view name,
                                    std::string_view body) {
  // One statement covers both cases: a new name inserts a row, and a known one has its body and
  // time overwritten. `excluded` is SQLite's name for the row that could not be inserted.
  auto st = conn.prepare(
      "INSERT INTO docs (name, body, updated) VALUES (?1, ?2, ?3)\n"
      "         ON CONFLICT (name) DO UPDATE SET body = excluded.body, updated = excluded.updated");
  if (!st) return std::unexpected(st.error());
  if (auto b = st->bind_text(1, name); !b) return std::unexpected(b.error());
  if (auto b = st->bind_text(2, body); !b) return std::unexpected(b.error());
  if (auto b = st->bind_int64(3, now()); !b) return std::unexpected(b.error());
  if (auto ran = st->run(); !ran) return std::unexpected(ran.error());
  return {};
}

std::expected<Db, Error> Db::open(const std::filesystem::path& file) {
  // A bare file name such as "korvo.db" has no parent, so there is no directory to prepare.
  if (file.has_parent_path()) {
    if (auto made = private_dir(file.parent_path()); !made) return std::unexpected(made.error());
  }
  // The file is made before SQLite opens it, so that SQLite does not create it with its own
  // default permissions.
  if (auto made = create_private(file); !made) return std::unexpected(made.error());
  auto conn = sqlite::Connection::open(file.string(), kOpenFlags);
  if (!conn) return std::unexpected(conn.error());
  // Set before the first read, so that the version query also waits for a lock instead of failing
  // at once.
  if (auto set = conn->busy_timeout(kBusyTimeoutMs); !set) return std::unexpected(set.error());
  // The schema check comes before the journal mode: switching to WAL rewrites the file header,
  // and a database of a newer korvo must be left exactly as it is.
  auto version = schema::user_version(*conn);
  if (!version) return std::unexpected(version.error());
  if (*version > schema::kVersion) return std::unexpected(error::Newer{*version, schema::kVersion});
  if (auto set = conn->exec("PRAGMA journal_mode = 'WAL'"); !set) {
    return std::unexpected(set.error());
  }
  if (auto set = conn->exec("PRAGMA synchronous = 'NORMAL'"); !set) {
    return std::unexpected(set.error());
  }
  if (auto migrated = schema::migrate(*conn); !migrated) {
    return std::unexpected(migrated.error());
  }
  return Db(std::make_shared<Shared>(std::move(*conn)), true);
}

Db Db::in_memory() {
  // Each connection to ":memory:" has a database of its own, so two calls share nothing.
  auto conn = sqlite::Connection::open(":memory:", kOpenFlags);
  if (!conn) {
    assert(false && "an in-memory database always opens");
    // This is the last resort of Db::at, with nothing left to fall back on, and the assert
    // vanishes in builds with NDEBUG.
    std::abort();
  }
  if (auto migrated = schema::migrate(*conn); !migrated) {
    assert(false && "the migrations run on an empty database");
    std::abort();
  }
  return Db(std::make_shared<Shared>(std::move(*conn)), false);
}

Db Db::at(const std::filesystem::path& dir) {
  static std::mutex map_mu;
  static auto* handles = new std::map<std::vector<std::string>, Db>();  // lives until exit
  // Held across the open and the migration: two first users of one directory wait for one open.
  std::scoped_lock lock(map_mu);
  auto key = directory_key(dir);
  if (auto it = handles->find(key); it != handles->end()) return it->second;

  std::filesystem::path file = dir / "korvo.db";
  auto opened = open(file);
  Db db = opened ? std::move(*opened) : in_memory();
  if (!opened) {
    std::string reason = "could not open " + file.string() + ": " + opened.error().message();
    korvo_client::log::warn(kTarget, reason);
    // Set before the handle enters the map, while map_mu is held, because fallback_reason() reads
    // it without a lock.
    db.shared_->fallback_reason = std::move(reason);
  }
  // The fallback is stored as well: later calls for this directory get the same in-memory database
  // and do not try the file again.
  handles->emplace(std::move(key), db);
  return db;
}

bool Db::imported(std::string_view tag) {
  Held held = conn();
  auto st = held->prepare("SELECT 1 FROM imports WHERE tag = ?1");
  // A failed query looks like a missing tag; import then repeats the query and reports the error.
  if (!st || !st->bind_text(1, tag)) return false;
  auto row = st->step();
  return row && *row;
}

std::expected<bool, Error> Db::import(std::string_view tag, const Filler& fill) {
  // This must come before the mutex is taken, since imported() locks it too and std::mutex cannot
  // be locked twice by one thread.
  if (imported(tag)) return false;
  Held held = conn();
  // IMMEDIATE takes the write lock first; the tag is checked again under it, so a second process
  // that raced past the check above waits here and then sees the first one's record.
  auto tx = sqlite::Transaction::begin(held.connection(), sqlite::Transaction::Kind::Immediate);
  if (!tx) return std::unexpected(tx.error());
  {
    auto st = held->prepare("SELECT 1 FROM imports WHERE tag = ?1");
    if (!st) return std::unexpected(st.error());
    if (auto b = st->bind_text(1, tag); !b) return std::unexpected(b.error());
    auto row = st->step();
    if (!row) return std::unexpected(row.error());
    if (*row) return false;
  }
  // `fill` runs with the mutex held, so it has to work through the transaction; calling this Db's
  // get or put from it would block forever. On an early return `tx` is destroyed before `held`, so
  // the rollback still happens under the mutex.
  if (auto filled = fill(*tx); !filled) return std::unexpected(filled.error());
  {
    auto st = held->prepare("INSERT OR IGNORE INTO imports (tag, at) VALUES (?1, ?2)");
    if (!st) return std::unexpected(st.error());
    if (auto b = st->bind_text(1, tag); !b) return std::unexpected(b.error());
    if (auto b = st->bind_int64(2, now()); !b) return std::unexpected(b.error());
    if (auto ran = st->run(); !ran) return std::unexpected(ran.error());
  }
  // The tag and the imported data become visible together here, and true is returned only once the
  // commit has succeeded.
  if (auto committed = tx->commit(); !committed) return std::unexpected(committed.error());
  return true;
}

}  // namespace korvo_db
