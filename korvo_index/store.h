// korvo_index/store.h — the transcript index database `index.db`: one owner-only SQLite file in
// WAL mode holding a `sessions` row per transcript file and its `usage` rows per UTC hour and
// model. Nothing in it is the only copy of anything: a file of another schema number is emptied
// and the next refresh fills it again. The handle is for one thread; every user opens its own.
//   auto index = store::Index::open(config_dir / "index.db");
//   if (!index) return std::unexpected(index.error());
//   auto found = index->search("fix login", {}, 200);
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvo_db/sqlite.h"
#include "korvo_index/error.h"
#include "korvo_index/model.h"
#include "korvo_index/stats.h"

namespace korvo_index::store {

using model::Agent;
using model::IndexedSession;
using model::UsageBucket;

// The schema number kept in the file's user_version.
inline constexpr std::int64_t kSchemaVersion = 3;
// How long a statement waits for another handle's write lock before failing busy.
inline constexpr int kBusyTimeoutMs = 500;
// How long opening waits for another handle that is making the same new file (its switch to WAL,
// its schema): a few writes, but a loaded machine's disk can stretch them past the busy timeout.
inline constexpr int kOpenWaitMs = 10000;
// Prepared statements kept per handle; the writes of a refresh reuse theirs for every row.
inline constexpr std::size_t kStatementCacheSize = 16;

// Only sessions of this machine and of this kind; absent: all.
struct SearchFilter {
  std::optional<std::string> machine;
  std::optional<Agent> agent;
};

// A session row with its usage buckets, as upsert_with_usage writes them.
using SessionWithUsage = std::pair<IndexedSession, std::vector<UsageBucket>>;
// Path → (size, updated) of every indexed transcript of one machine.
using KnownFiles = std::map<std::string, std::pair<std::uint64_t, std::int64_t>>;

class Index {
 public:
  // Opens or creates the index at `path` (the client's configuration directory joined with
  // "index.db"): the folder is made owner-only, the file created 0600 or tightened to 0600, the
  // connection set to WAL with a 500 ms busy timeout, and a schema other than 3 replaced by empty
  // tables. Error::Io for the folder and file steps, Error::Database from SQLite on.
  static std::expected<Index, Error> open(const std::filesystem::path& path);

  Index(Index&&) noexcept;
  Index& operator=(Index&&) noexcept;
  ~Index();

  // --- writes (each one transaction; on any failure nothing of the call stays) ---

  // For each pair in order: the session row replaces any row of its (machine, path), the
  // transcript's usage rows are deleted, and its buckets inserted. Two buckets of one session
  // with the same hour and model fail the whole call.
  std::expected<void, Error> upsert_with_usage(const std::vector<SessionWithUsage>& items);
  // Deletes the session and usage rows of each path of `machine`; unknown paths are no error.
  std::expected<void, Error> remove(std::string_view machine,
                                    const std::vector<std::string>& paths);
  // Deletes every session and usage row of `machine`, both or neither.
  std::expected<void, Error> forget_machine(std::string_view machine);

  // --- reads of the sessions table ---

  // Every indexed transcript of `machine`, titled or not.
  std::expected<KnownFiles, Error> known(std::string_view machine);
  // Titled sessions, of one machine or of all.
  std::expected<std::uint64_t, Error> count(const std::optional<std::string>& machine);
  // Titled sessions in which every white-space separated word of `text` occurs (ASCII letters
  // case-blind, "%" and "_" literally) in the title, cwd, branch, agent text or session id,
  // newest first, at most `limit`. The empty text matches every titled session of the filter.
  std::expected<std::vector<IndexedSession>, Error> search(std::string_view text,
                                                           const SearchFilter& filter,
                                                           std::uint64_t limit);
  // The titled session of `machine` and `agent` whose id is `session_id` (when given and not
  // empty), else the newest one whose cwd is exactly `cwd`; none when neither exists.
  std::expected<std::optional<IndexedSession>, Error> session_for(
      std::string_view machine, Agent agent, const std::optional<std::string>& session_id,
      std::string_view cwd);

  // --- usage statistics (stats.cpp) ---

  // One entry per hour with buckets, ascending.
  std::expected<std::vector<stats::HourUsage>, Error> hourly(const stats::UsageFilter& filter);
  // Totals over the window; all zeros without buckets.
  std::expected<stats::UsageOverview, Error> overview(const stats::UsageFilter& filter);
  // One of the statistics page's breakdowns (see stats::Breakdown for keys, joins and limits).
  std::expected<std::vector<stats::UsageGroup>, Error> grouped_usage(
      stats::Breakdown breakdown, const stats::UsageFilter& filter);
  std::expected<std::vector<stats::UsageGroup>, Error> by_agent(const stats::UsageFilter& f) {
    return grouped_usage(stats::Breakdown::Agent, f);
  }
  std::expected<std::vector<stats::UsageGroup>, Error> by_model(const stats::UsageFilter& f) {
    return grouped_usage(stats::Breakdown::Model, f);
  }
  std::expected<std::vector<stats::UsageGroup>, Error> by_project(const stats::UsageFilter& f) {
    return grouped_usage(stats::Breakdown::Project, f);
  }
  std::expected<std::vector<stats::UsageGroup>, Error> by_machine(const stats::UsageFilter& f) {
    return grouped_usage(stats::Breakdown::Machine, f);
  }

  // The connection, for tests that inspect the file's pragmas and rows.
  korvo_db::sqlite::Connection& connection();

  // The connection and statement cache; defined in internal/index_state.h for the library's
  // own files.
  struct State;

 private:
  explicit Index(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// Deletes `path`, then `path` + "-wal", then `path` + "-shm"; a missing file (or folder) is no
// failure. Every deletion is tried; the error is the first failure's, Error::Message "<file
// name>: <system text>". Counts one more wipe of the process either way (wipe_generation). The
// caller drops its own handle first.
std::expected<void, Error> wipe(const std::filesystem::path& path);
// How many wipes this process has run. A handle opened before the latest one may read a file that
// is gone: its holder opens the index again (each window keeps handles of its own).
std::uint64_t wipe_generation();

// The search statement for `text` with its text parameters in number order (machine, agent,
// then one LIKE pattern per word). Exposed for its tests.
struct SearchStatement {
  std::string sql;
  std::vector<std::string> params;
};
SearchStatement search_statement(std::string_view text, const SearchFilter& filter,
                                 std::uint64_t limit);

// "%" + `word` with "\", "%" and "_" escaped by "\" + "%".
std::string like_pattern(std::string_view word);

}  // namespace korvo_index::store

namespace korvo_index {
using store::Index;
}  // namespace korvo_index
