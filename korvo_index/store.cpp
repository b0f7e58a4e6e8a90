// korvo_index/store.cpp — opening index.db (owner-only file, WAL, the schema rule), the writes of
// the refresh and the pages, and the statement cache the writes reuse for every row.
#include "korvo_index/store.h"

#include <fmt/format.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>
#include <thread>

#include "korvo_client/private_files.h"
#include "korvo_index/internal/index_state.h"

namespace korvo_index::internal {

std::expected<Statement*, Sqlite> StatementCache::get(Connection& conn, std::string_view sql) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->first == sql) {
      entries_.splice(entries_.begin(), entries_, it);
      Statement& st = entries_.front().second;
      st.reset();
      return &st;
    }
  }
  auto prepared = conn.prepare(sql);
  if (!prepared) return std::unexpected(prepared.error());
  if (entries_.size() >= capacity_) entries_.pop_back();
  entries_.emplace_front(std::string(sql), std::move(*prepared));
  return &entries_.front().second;
}

Binder& Binder::text(std::string_view value) {
  if (status_) status_ = st_.bind_text(next_, value);
  ++next_;
  return *this;
}

Binder& Binder::int64(std::int64_t value) {
  if (status_) status_ = st_.bind_int64(next_, value);
  ++next_;
  return *this;
}

Binder& Binder::count(std::uint64_t value) {
  constexpr auto kMax = static_cast<std::uint64_t>(INT64_MAX);
  return int64(static_cast<std::int64_t>(value > kMax ? kMax : value));
}

std::expected<void, Sqlite> Binder::done() {
  if (!status_) return status_;
  if (st_.parameter_count() != next_ - 1) {
    return std::unexpected(
        Sqlite{SQLITE_RANGE, "the statement takes " + std::to_string(st_.parameter_count()) +
                                 " parameters, " + std::to_string(next_ - 1) + " were given"});
  }
  return {};
}

IndexedSession read_session_columns(const Statement& st, int first, Agent agent) {
  IndexedSession s;
  s.machine = std::string(st.column_text(first));
  s.path = std::string(st.column_text(first + 1));
  s.session_id = std::string(st.column_text(first + 2));
  s.cwd = std::string(st.column_text(first + 3));
  s.title = std::string(st.column_text(first + 4));
  s.branch = std::string(st.column_text(first + 5));
  s.started = st.column_int64(first + 6);
  s.updated = st.column_int64(first + 7);
  s.size = magnitude(st.column_int64(first + 8));
  s.agent = agent;
  return s;
}

}  // namespace korvo_index::internal

namespace korvo_index::store {
namespace {

using error::db_error;

using internal::Binder;
using korvo_db::sqlite::Connection;
using korvo_db::sqlite::Transaction;

constexpr int kOpenFlags =
    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;

constexpr const char* kCreateSchema =
    "CREATE TABLE sessions ("
    " machine TEXT NOT NULL, path TEXT NOT NULL, agent TEXT NOT NULL, session_id TEXT NOT NULL,"
    " cwd TEXT NOT NULL, title TEXT NOT NULL, branch TEXT NOT NULL, started INTEGER NOT NULL,"
    " updated INTEGER NOT NULL, size INTEGER NOT NULL, PRIMARY KEY (machine, path));"
    "CREATE INDEX sessions_updated ON sessions (updated DESC);"
    "CREATE TABLE usage ("
    " machine TEXT NOT NULL, path TEXT NOT NULL, hour INTEGER NOT NULL, model TEXT NOT NULL,"
    " input INTEGER NOT NULL, output INTEGER NOT NULL, cache_read INTEGER NOT NULL,"
    " cache_write INTEGER NOT NULL, turns INTEGER NOT NULL, cost_micros INTEGER NOT NULL,"
    " recorded INTEGER NOT NULL, PRIMARY KEY (machine, path, hour, model));"
    "CREATE INDEX usage_hour ON usage (hour);";

constexpr std::string_view kInsertSession =
    "INSERT OR REPLACE INTO sessions (machine, path, agent, session_id, cwd, title, branch,"
    " started, updated, size) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)";
constexpr std::string_view kDeleteUsage = "DELETE FROM usage WHERE machine = ?1 AND path = ?2";
constexpr std::string_view kInsertUsage =
    "INSERT INTO usage (machine, path, hour, model, input, output, cache_read, cache_write,"
    " turns, cost_micros, recorded) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)";
constexpr std::string_view kDeleteSession = "DELETE FROM sessions WHERE machine = ?1 AND path = ?2";

std::expected<std::int64_t, korvo_db::error::Sqlite> user_version(Connection& conn) {
  auto st = conn.prepare("PRAGMA user_version");
  if (!st) return std::unexpected(st.error());
  auto row = st->step();
  if (!row) return std::unexpected(row.error());
  return *row ? st->column_int64(0) : 0;
}

// The file's journal mode as SQLite names it ("wal", "delete", …).
std::expected<std::string, korvo_db::error::Sqlite> journal_mode(Connection& conn) {
  auto st = conn.prepare("PRAGMA journal_mode");
  if (!st) return std::unexpected(st.error());
  auto row = st->step();
  if (!row) return std::unexpected(row.error());
  return *row ? std::string(st->column_text(0)) : std::string();
}

// Switches a new file to WAL. Asking for WAL when the file has it already still wants the file to
// itself, which a handle that stays open denies; and SQLite answers busy at once, without the busy
// handler, while another handle switches the file: waits for it up to the open wait.
std::expected<void, korvo_db::error::Sqlite> use_wal(Connection& conn) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kOpenWaitMs);
  while (true) {
    auto mode = journal_mode(conn);
    if (mode && *mode == "wal") return {};
    auto set = mode ? conn.exec("PRAGMA journal_mode = WAL") : std::unexpected(mode.error());
    if (set || (set.error().code & 0xff) != SQLITE_BUSY ||
        std::chrono::steady_clock::now() >= until) {
      return set;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Replaces whatever tables the file holds by the empty schema, in `tx`; the schema may have come
// while `tx` waited for the lock.
std::expected<void, korvo_db::error::Sqlite> make_schema(Connection& conn, Transaction& tx) {
  auto version = user_version(conn);
  if (!version) return std::unexpected(version.error());
  if (*version == kSchemaVersion) return {};
  if (auto r = conn.exec("DROP TABLE IF EXISTS sessions; DROP TABLE IF EXISTS usage;"); !r) {
    return r;
  }
  if (auto r = conn.exec(kCreateSchema); !r) return r;
  if (auto r = conn.exec("PRAGMA user_version = " + std::to_string(kSchemaVersion)); !r) return r;
  return tx.commit();
}

// Makes the schema unless the file has it, under the write lock: two handles may open a new file
// at once (a page's search and the update worker), and the second must find the schema the first
// made rather than make it again. A failure part-way rolls back, leaving user_version unchanged,
// so the next opening starts over.
std::expected<void, korvo_db::error::Sqlite> prepare_schema(Connection& conn) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kOpenWaitMs);
  auto version = user_version(conn);
  if (!version) return std::unexpected(version.error());
  if (*version == kSchemaVersion) return {};
  while (true) {
    auto tx = Transaction::begin(conn, Transaction::Kind::Immediate);
    if (tx) return make_schema(conn, *tx);
    // A handle that writes batch after batch can keep the lock from us past the busy timeout;
    // when it is the one that made the schema, there is nothing left to do. One still making it
    // is waited for: its commit brings the schema, its failure leaves the making to us.
    version = user_version(conn);
    if (version && *version == kSchemaVersion) return {};
    if ((tx.error().code & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() >= until) {
      return std::unexpected(tx.error());
    }
  }
}

// One statement of the cache, bound by `bind` and run to its end.
template <class Bind>
std::expected<void, korvo_db::error::Sqlite> run_cached(Index::State& state, std::string_view sql,
                                                        Bind&& bind) {
  auto st = state.cache.get(state.conn, sql);
  if (!st) return std::unexpected(st.error());
  Binder binder(**st);
  bind(binder);
  if (auto bound = binder.done(); !bound) return bound;
  return (*st)->run();
}

// Runs `body` inside BEGIN DEFERRED … COMMIT; any failure rolls the whole call back.
template <class Body>
std::expected<void, Error> in_transaction(Connection& conn, Body&& body) {
  auto tx = Transaction::begin(conn, Transaction::Kind::Deferred);
  if (!tx) return db_error(tx.error());
  if (auto done = body(); !done) return db_error(done.error());  // tx rolls back when dropped
  if (auto committed = tx->commit(); !committed) return db_error(committed.error());
  return {};
}

}  // namespace

Index::Index(std::unique_ptr<State> state) : state_(std::move(state)) {}
Index::Index(Index&&) noexcept = default;
Index& Index::operator=(Index&&) noexcept = default;
Index::~Index() = default;

korvo_db::sqlite::Connection& Index::connection() { return state_->conn; }

std::expected<Index, Error> Index::open(const std::filesystem::path& path) {
  // A NUL would cut the name short at the system call and open some other file.
  if (path.native().find('\0') != std::string::npos) {
    return std::unexpected(Error(korvo_client::IoError::from_errno(EINVAL)));
  }
  if (path.has_parent_path()) {
    if (auto made = korvo_client::private_files::private_dir(path.parent_path()); !made) {
      return std::unexpected(Error(made.error()));
    }
  }
  // Creates the file 0600 without truncating it, or tightens a looser existing one to 0600;
  // SQLite then gives its -wal and -shm files the same mode.
  if (auto made = korvo_client::private_files::create_private(path); !made)
    return std::unexpected(Error(made.error()));

  auto conn = Connection::open(path.string(), kOpenFlags);
  if (!conn) return db_error(conn.error());
  if (auto set = conn->busy_timeout(kBusyTimeoutMs); !set) return db_error(set.error());
  if (auto set = use_wal(*conn); !set) return db_error(set.error());
  if (auto made = prepare_schema(*conn); !made) return db_error(made.error());
  return Index(std::make_unique<State>(std::move(*conn)));
}

std::expected<void, Error> Index::upsert_with_usage(const std::vector<SessionWithUsage>& items) {
  State& s = *state_;
  return in_transaction(s.conn, [&]() -> std::expected<void, korvo_db::error::Sqlite> {
    for (const auto& [session, buckets] : items) {
      auto wrote = run_cached(s, kInsertSession, [&](Binder& b) {
        b.text(session.machine)
            .text(session.path)
            .text(model::agent_text(session.agent))
            .text(session.session_id)
            .text(session.cwd)
            .text(session.title)
            .text(session.branch)
            .int64(session.started)
            .int64(session.updated)
            .count(session.size);
      });
      if (!wrote) return wrote;
      auto cleared = run_cached(s, kDeleteUsage,
                                [&](Binder& b) { b.text(session.machine).text(session.path); });
      if (!cleared) return cleared;
      for (const auto& u : buckets) {
        auto added = run_cached(s, kInsertUsage, [&](Binder& b) {
          b.text(session.machine)
              .text(session.path)
              .int64(u.hour)
              .text(u.model)
              .count(u.input)
              .count(u.output)
              .count(u.cache_read)
              .count(u.cache_write)
              .count(u.turns)
              .count(u.cost_micros)
              .count(u.recorded);
        });
        if (!added) return added;
      }
    }
    return {};
  });
}

std::expected<void, Error> Index::remove(std::string_view machine,
                                         const std::vector<std::string>& paths) {
  State& s = *state_;
  return in_transaction(s.conn, [&]() -> std::expected<void, korvo_db::error::Sqlite> {
    for (const auto& path : paths) {
      for (auto sql : {kDeleteSession, kDeleteUsage}) {
        auto gone = run_cached(s, sql, [&](Binder& b) { b.text(machine).text(path); });
        if (!gone) return gone;
      }
    }
    return {};
  });
}

std::expected<void, Error> Index::forget_machine(std::string_view machine) {
  // One transaction: a failure of the second delete must not leave usage rows whose sessions
  // are gone (they would still count in the machine and model breakdowns).
  State& s = *state_;
  return in_transaction(s.conn, [&]() -> std::expected<void, korvo_db::error::Sqlite> {
    for (auto sql :
         {"DELETE FROM sessions WHERE machine = ?1", "DELETE FROM usage WHERE machine = ?1"}) {
      auto gone = run_cached(s, sql, [&](Binder& b) { b.text(machine); });
      if (!gone) return gone;
    }
    return {};
  });
}

std::expected<KnownFiles, Error> Index::known(std::string_view machine) {
  State& s = *state_;
  auto st = s.cache.get(s.conn, "SELECT path, size, updated FROM sessions WHERE machine = ?1");
  if (!st) return db_error(st.error());
  Binder binder(**st);
  binder.text(machine);
  if (auto bound = binder.done(); !bound) return db_error(bound.error());
  KnownFiles known;
  for (;;) {
    auto row = (*st)->step();
    if (!row) return db_error(row.error());
    if (!*row) break;
    known[std::string((*st)->column_text(0))] = {internal::magnitude((*st)->column_int64(1)),
                                                 (*st)->column_int64(2)};
  }
  return known;
}

std::expected<std::uint64_t, Error> Index::count(const std::optional<std::string>& machine) {
  State& s = *state_;
  auto st = s.cache.get(s.conn,
                        machine ? "SELECT COUNT(*) FROM sessions WHERE title <> '' AND machine = ?1"
                                : "SELECT COUNT(*) FROM sessions WHERE title <> ''");
  if (!st) return db_error(st.error());
  Binder binder(**st);
  if (machine) binder.text(*machine);
  if (auto bound = binder.done(); !bound) return db_error(bound.error());
  auto row = (*st)->step();
  if (!row) return db_error(row.error());
  std::uint64_t n = *row ? internal::magnitude((*st)->column_int64(0)) : 0;
  (*st)->reset();  // release the read so the cached statement holds no snapshot open
  return n;
}

namespace {

std::atomic<std::uint64_t> wipes{0};

}  // namespace

std::expected<void, Error> wipe(const std::filesystem::path& path) {
  wipes.fetch_add(1, std::memory_order_relaxed);
  std::expected<void, Error> first;
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::filesystem::path file = path;
    file += suffix;
    std::error_code failed;
    std::filesystem::remove(file, failed);
    // Under a missing folder, or under a file, there is nothing to delete either.
    const bool missing =
        failed == std::errc::no_such_file_or_directory || failed == std::errc::not_a_directory;
    if (failed && !missing && first) {
      first = std::unexpected(Error::message_text(
          fmt::format("{}: {}", file.filename().string(),
                      korvo_client::IoError::from_errno(failed.value()).message())));
    }
  }
  return first;
}

std::uint64_t wipe_generation() { return wipes.load(std::memory_order_relaxed); }

}  // namespace korvo_index::store
