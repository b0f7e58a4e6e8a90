// The GitHub account's stored cache and back-off, and the account's construction and write paths.
#include "korvo_client/github/account_store.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include "korvo_client/github/account.h"
#include "korvo_client/json.h"
#include "korvo_client/log.h"
#include "korvo_client/private_files.h"

namespace korvo_client::github {

namespace {

// Keeps a GitHub account's cached answers and back-off deadline in memory and in the database.
// Construction imports the older file first, then loads the rows and the back-off, and fills the
// state only when both loads succeed. Later writes hold `state_mu_` and take the database
// connection inside it, so the two copies change under one lock. A failed save is logged, and
// memory still takes the new value. Functions given a `Connection` rely on the caller to hold it,
// which lets the import use them inside its transaction.
constexpr std::string_view kTarget = "korvo_client::github";
constexpr std::string_view kPutEntry =
    "INSERT OR REPLACE INTO github_cache (key, fetched_at, etag, body) VALUES (?1, ?2, ?3, ?4)";

// Used for single writes and for each imported row. The first failing step returns its error and
// nothing is logged here; the callers decide that.
std::expected<void, korvo_db::Error> insert_entry(korvo_db::sqlite::Connection& conn,
                                                  std::string_view key, const Entry& entry) {
  auto st = conn.prepare(kPutEntry);
  if (!st) return std::unexpected(st.error());
  // SQLite's integers are signed; a time past INT64_MAX is not a time anyone fetched at.
  const auto fetched_at = static_cast<std::int64_t>(
      std::min<std::uint64_t>(entry.fetched_at, std::numeric_limits<std::int64_t>::max()));
  if (auto b = st->bind_text(1, key); !b) return std::unexpected(b.error());
  if (auto b = st->bind_int64(2, fetched_at); !b) return std::unexpected(b.error());
  if (auto b = st->bind_text(3, entry.etag); !b) return std::unexpected(b.error());
  if (auto b = st->bind_text(4, entry.body); !b) return std::unexpected(b.error());
  if (auto ran = st->run(); !ran) return std::unexpected(ran.error());
  return {};
}

// Turns a stored signed time back into an unsigned one. For -42 the cast gives
// 18446744073709551574, and 0 minus that wraps to 42.
std::uint64_t magnitude(std::int64_t v) {
  // Negating in unsigned arithmetic keeps INT64_MIN defined.
  return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

// Gives nullopt when the file cannot be opened. An empty file gives an empty string: it sets
// failbit on `text`, which is not checked.
std::optional<std::string> read_whole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(text).str();
}

// The older flat file, read once: it stays where it is when it cannot be read or parsed (the
// next start tries again), and is set aside once imported.
void import_legacy_file(korvo_db::Db& db, const std::filesystem::path& config_dir) {
  const auto path = config_dir / kLegacyCacheFile;
  std::error_code ec;
  // The file is looked for first, so a start without one does not ask for the import record. With
  // the error code overload, a failing lookup counts as no file instead of throwing.
  if (!std::filesystem::is_regular_file(path, ec) || db.imported(kLegacyCacheTag)) return;
  const auto text = read_whole(path);
  if (!text) return;
  const auto store = read_stored<Store>(*text);
  if (!store) return;
  const auto imported =
      import_legacy_cache(db, kLegacyCacheTag, store->entries, store->backoff_until);
  // Tests for an error, not for the bool inside: a tag that was already recorded gives false and
  // the file is still set aside. Retiring must come after the import, or a failed one would have
  // nothing to retry from.
  if (imported) {
    private_files::retire(path);
  } else {
    log::warn(kTarget, "could not import " + path.string() + ": " + imported.error().message());
  }
}

}  // namespace

std::expected<std::map<std::string, Entry>, korvo_db::Error> load_cache(korvo_db::Db& db) {
  // Held until the function returns. `st` is declared later, so it is destroyed before the
  // connection is given back.
  auto held = db.conn();
  auto st = held->prepare("SELECT key, fetched_at, etag, body FROM github_cache");
  if (!st) return std::unexpected(st.error());
  std::map<std::string, Entry> entries;
  for (;;) {
    auto row = st->step();
    if (!row) return std::unexpected(row.error());
    // A false row is the normal end of the table, unlike the error above.
    if (!*row) break;
    // The texts are copied into strings at once, because SQLite's column text lasts only until the
    // next step.
    std::string key(st->column_text(0));
    Entry entry{magnitude(st->column_int64(1)), std::string(st->column_text(2)),
                std::string(st->column_text(3))};
    entries.insert_or_assign(std::move(key), std::move(entry));
  }
  return entries;
}

std::expected<std::uint64_t, korvo_db::Error> load_backoff(korvo_db::Db& db) {
  // Declared outside the block so that the connection is given back before the text is parsed. It
  // has three outcomes: an error, no document, or the document's body.
  std::expected<std::optional<std::string>, korvo_db::Error> body;
  {
    auto held = db.conn();
    body = korvo_db::get_text(held.connection(), kBackoffDoc);
  }
  if (!body) return std::unexpected(body.error());
  if (!*body) return 0;
  auto value = parse_json(**body);
  if (!value) return std::unexpected(korvo_db::error::Json{std::move(value.error())});
  // 1900000000 passes; -5, 1.5 and a quoted text do not. A number above the 64-bit range is parsed
  // as floating point and is refused as well.
  if (!value->is_number_unsigned()) {
    return std::unexpected(korvo_db::error::Json{"the back-off is not an unsigned number"});
  }
  return value->get<std::uint64_t>();
}

std::expected<bool, korvo_db::Error> import_legacy_cache(
    korvo_db::Db& db, std::string_view tag, const std::map<std::string, Entry>& entries,
    std::uint64_t backoff_until) {
  return db.import(tag,
                   [&](korvo_db::sqlite::Transaction& tx) -> std::expected<void, korvo_db::Error> {
                     for (const auto& [key, entry] : entries) {
                       // The first failing row stops the loop and hands its error to `db.import`.
                       // The writes go through `tx`, so they belong to the same transaction as the
                       // back-off below.
                       if (auto put = insert_entry(tx.connection(), key, entry); !put) return put;
                     }
                     return write_backoff(tx.connection(), backoff_until);
                   });
}

std::expected<void, korvo_db::Error> put_entry(korvo_db::Db& db, std::string_view key,
                                               const Entry& entry) {
  auto held = db.conn();
  return insert_entry(held.connection(), key, entry);
}

std::expected<void, korvo_db::Error> write_backoff(korvo_db::sqlite::Connection& conn,
                                                   std::uint64_t deadline) {
  // Plain decimal digits are also a valid JSON number, which is what `load_backoff` parses.
  return korvo_db::put_text(conn, kBackoffDoc, std::to_string(deadline));
}

std::expected<void, korvo_db::Error> store_backoff(korvo_db::Db& db, std::uint64_t deadline) {
  auto held = db.conn();
  return write_backoff(held.connection(), deadline);
}

GhClocks GhClocks::system() {
  // The first clock gives Unix seconds, which still mean something after a restart. The second
  // never runs backwards, but its readings cannot be compared between processes.
  return {[] { return static_cast<std::uint64_t>(private_files::now()); },
          [] { return std::chrono::steady_clock::now(); }};
}

GhAccount::GhAccount(const std::filesystem::path& config_dir, GhClocks clocks)
    : clocks_(std::move(clocks)), db_(korvo_db::Db::at(config_dir)) {
  // Must run before the loads, so that rows imported now are already in memory for this start.
  import_legacy_file(db_, config_dir);
  auto entries = load_cache(db_);
  // The back-off is not read when the entries failed; their error is carried over instead.
  auto backoff = entries ? load_backoff(db_) : std::unexpected(entries.error());
  if (!entries || !backoff) {
    log::warn(kTarget, "could not read the GitHub cache: " +
                           (entries ? backoff.error() : entries.error()).message());
    // Neither part is kept when one fails, so well-read rows are dropped along with a bad
    // back-off. The account is still constructed and starts from its initial state.
    return;
  }
  state_.entries = std::move(*entries);
  state_.backoff_until = *backoff;
}

namespace {

// Marks the state unusable unless the update it guards reached its end: an exception in the
// middle leaves entries and the table out of step.
struct UpdateGuard {
  bool& unusable;
  bool done = false;
  ~UpdateGuard() {
    if (!done) unusable = true;
  }
};

}  // namespace

void GhAccount::store_entry(const std::string& key, const Entry& entry) {
  std::lock_guard lock(state_mu_);
  // Once an earlier update was cut short, later ones are dropped without a log line.
  if (state_.unusable) return;
  // Created after the lock, so its destructor runs first and sets the flag while the mutex is
  // still held.
  UpdateGuard guard{state_.unusable};
  if (auto put = put_entry(db_, key, entry); !put) {
    log::warn(kTarget, "could not save the GitHub cache: " + put.error().message());
  }
  // Runs after a failed save too: this process goes on with the new answer, and only a later start
  // misses it.
  state_.entries.insert_or_assign(key, entry);
  // Must stay the last step; an exception above skips it and the guard then marks the state.
  guard.done = true;
}

void GhAccount::set_backoff(std::uint64_t deadline) {
  std::lock_guard lock(state_mu_);
  if (state_.unusable) return;
  UpdateGuard guard{state_.unusable};
  // Replaces the deadline without comparing, so an earlier one or 0 is taken too. A failed save
  // below leaves this value in force.
  state_.backoff_until = deadline;
  if (auto stored = store_backoff(db_, deadline); !stored) {
    log::warn(kTarget, "could not save the GitHub cache: " + stored.error().message());
  }
  guard.done = true;
}

}  // namespace korvo_client::github
