/*
 * Holds a directory's notes in memory and writes them back to the database as a whole. Opening a
 * store first brings in the older file if that is still due, then loads the rows and the next id.
 * If either cannot be read, the store stays empty and save refuses until ensure_loaded succeeds.
 * As a save replaces the table with one store's list, shared_store hands the same store to every
 * caller of a directory.
 */
#include "korvo/gui/md_notes/note_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <system_error>

#include "korvo_client/log.h"
#include "korvo_client/private_files.h"
#include "korvo_client/unique_fd.h"

namespace korvo::gui::md_notes {
namespace {

constexpr std::string_view kLogTarget = "korvo::md_notes";

// Parameters count from 1 here, while the columns load_rows reads count from 0.
constexpr std::string_view kInsert =
    "INSERT OR REPLACE INTO md_notes\n"
    "                 (id, endpoint, path, first_line, last_line, quote, body, sent_to)\n"
    "             VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
// The order by id is what makes `notes` ascending after a load.
constexpr std::string_view kLoad =
    "SELECT id, endpoint, path, first_line, last_line, quote, body, sent_to\n"
    "             FROM md_notes ORDER BY id";
constexpr std::string_view kClear = "DELETE FROM md_notes";

using korvo_db::Error;
using korvo_db::sqlite::Connection;

// A read error drops what was read so far, so the parser never sees half a file. An empty file is
// a success with empty text, and a read broken off by a signal is tried again.
std::optional<std::string> read_whole(const std::filesystem::path& file) {
  korvo_client::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  std::string text;
  char buf[16384];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return text;
    text.append(buf, static_cast<std::size_t>(n));
  }
}

// Opens no transaction of its own: it stops at the first error with earlier rows already inserted,
// so callers must run it inside one they can undo.
std::expected<void, Error> insert_notes(Connection& conn, std::span<const ExcerptNote> notes) {
  auto st = conn.prepare(kInsert);
  if (!st) return std::unexpected(st.error());
  for (const ExcerptNote& note : notes) {
    // The lambda gathers the eight binds into one result, so a failing bind ends the note before
    // its step.
    auto bound = [&]() -> korvo_db::sqlite::Result {
      if (auto r = st->bind_int64(1, static_cast<std::int64_t>(note.id)); !r) return r;
      if (auto r = st->bind_text(2, note.endpoint); !r) return r;
      if (auto r = st->bind_text(3, note.path); !r) return r;
      if (note.lines) {
        if (auto r = st->bind_int64(4, note.lines->first); !r) return r;
        if (auto r = st->bind_int64(5, note.lines->second); !r) return r;
      } else {
        if (auto r = st->bind_null(4); !r) return r;
        if (auto r = st->bind_null(5); !r) return r;
      }
      if (auto r = st->bind_text(6, note.quote); !r) return r;
      if (auto r = st->bind_text(7, note.body); !r) return r;
      return note.sent_to ? st->bind_text(8, *note.sent_to) : st->bind_null(8);
    }();
    if (!bound) return std::unexpected(bound.error());
    if (auto stepped = st->step(); !stepped) return std::unexpected(stepped.error());
    // SQLite refuses new bindings on a statement that was stepped and not reset, so the next note
    // needs this.
    st->reset();
  }
  return {};
}

std::expected<void, Error> write_next_id(Connection& conn, std::uint64_t next_id) {
  return korvo_db::put_text(conn, kNextIdDocument, std::to_string(next_id));
}

std::expected<std::vector<ExcerptNote>, std::string> load_rows(Connection& conn) {
  auto st = conn.prepare(kLoad);
  if (!st) return std::unexpected(Error(st.error()).message());
  std::vector<ExcerptNote> notes;
  for (;;) {
    auto row = st->step();
    if (!row) return std::unexpected(Error(row.error()).message());
    if (!*row) return notes;
    // These are endpoint, path, quote and body. SQLite can hold another type in a text column, and
    // such a row fails the whole load instead of being converted.
    for (int text_column : {1, 2, 5, 6}) {
      if (st->column_type(text_column) != SQLITE_TEXT) {
        return std::unexpected("md_notes: column " + std::to_string(text_column) + " is not text");
      }
    }
    ExcerptNote note;
    note.id = static_cast<std::uint64_t>(std::llabs(st->column_int64(0)));
    note.endpoint = std::string(st->column_text(1));
    note.path = std::string(st->column_text(2));
    if (st->column_type(3) != SQLITE_NULL && st->column_type(4) != SQLITE_NULL) {
      note.lines = std::pair{static_cast<std::uint32_t>(st->column_int64(3)),
                             static_cast<std::uint32_t>(st->column_int64(4))};
    }
    note.quote = std::string(st->column_text(5));
    note.body = std::string(st->column_text(6));
    if (st->column_type(7) != SQLITE_NULL) note.sent_to = std::string(st->column_text(7));
    notes.push_back(std::move(note));
  }
}

void import_legacy(korvo_db::Db& db, const std::filesystem::path& dir) {
  const std::filesystem::path file = dir / kLegacyFile;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec) || db.imported(kImportTag)) return;
  // A file that cannot be read or parsed now stays for the next start, without a word.
  const auto text = read_whole(file);
  if (!text) return;
  auto legacy = parse_legacy_notes(*text);
  if (!legacy) return;
  // The ids in the file may come in any order, so the largest is searched for. Ids 9 and 3 with
  // next id 0 give 10; id 9 with next id 42 gives 42; no notes and 0 give 1.
  std::uint64_t largest = 0;
  for (const ExcerptNote& note : legacy->notes) largest = std::max(largest, note.id);
  const std::uint64_t next_id = std::max(legacy->next_id, legacy->notes.empty() ? 1 : largest + 1);
  // The tag is checked again under the transaction: another process may have imported since.
  auto imported = db.import(kImportTag, [&](korvo_db::sqlite::Transaction& tx) {
    // Both writes use the transaction passed in, so the rows and the next id that stands above
    // them belong to one commit.
    if (auto r = insert_notes(tx.connection(), legacy->notes); !r) return r;
    return write_next_id(tx.connection(), next_id);
  });
  if (!imported) {
    korvo_client::log::warn(
        kLogTarget, "could not import " + file.string() + ": " + imported.error().message());
    return;
  }
  // Comes only after an import without error; until then the file stays in place and the next open
  // can try again.
  korvo_client::private_files::retire(file);
}

}  // namespace

NoteStore NoteStore::open(const std::filesystem::path& dir) {
  return open(korvo_db::Db::at(dir), dir);
}

NoteStore NoteStore::open(korvo_db::Db db, const std::filesystem::path& dir) {
  // Has to run before the load, or the imported notes would be missing from this store until it is
  // opened again.
  import_legacy(db, dir);
  NoteStore store(std::move(db));
  store.load();
  return store;
}

void NoteStore::load() {
  std::expected<std::vector<ExcerptNote>, std::string> rows;
  std::expected<std::optional<std::string>, Error> body;
  {
    // Both reads share one hold of the connection, and the braces end it before the parsing and
    // logging below.
    auto held = db_.conn();
    rows = load_rows(held.connection());
    body = korvo_db::get_text(held.connection(), kNextIdDocument);
  }
  // A missing document is no error: the 0 stays, and the rows alone decide the next id.
  std::expected<std::uint64_t, std::string> stored = 0;
  if (!body) {
    stored = std::unexpected(body.error().message());
  } else if (*body) {
    stored = parse_next_id(**body);
  }
  // Either failure counts, so an unreadable next id also discards rows that were read well. The
  // rows' error is reported first.
  const std::optional<std::string> error = !rows     ? std::optional(rows.error())
                                           : !stored ? std::optional(stored.error())
                                                     : std::nullopt;
  if (error) {
    korvo_client::log::warn(kLogTarget, "could not read the notes: " + *error);
    notes.clear();
    next_id = 1;
    load_error_ = error;
    return;
  }
  notes = *std::move(rows);
  std::uint64_t after = 1;
  // Rows 3 and 9 give 10 here; a stored 42 would then win over it and a stored 0 would not.
  for (const ExcerptNote& note : notes) after = std::max(after, note.id + 1);
  next_id = std::max(*stored, after);
  load_error_.reset();
}

bool NoteStore::ensure_loaded() {
  // Loads only after a failure, because loading replaces `notes` and would lose changes not yet
  // saved.
  if (load_error_) load();
  return !load_error_;
}

std::expected<void, std::string> NoteStore::save() {
  if (load_error_) return std::unexpected(*load_error_);
  auto held = db_.conn();
  auto tx = korvo_db::sqlite::Transaction::begin(held.connection(),
                                                 korvo_db::sqlite::Transaction::Kind::Deferred);
  if (!tx) return std::unexpected(Error(tx.error()).message());
  // The commit is part of the lambda, so a failed commit reaches the rollback below just like a
  // failed insert.
  auto written = [&]() -> std::expected<void, Error> {
    // Clearing first is how a note erased from `notes` leaves the table; if a later step fails,
    // the rollback brings the old rows back.
    if (auto r = held->exec(std::string(kClear)); !r) return std::unexpected(r.error());
    if (auto r = insert_notes(held.connection(), notes); !r) return r;
    if (auto r = write_next_id(held.connection(), next_id); !r) return r;
    if (auto r = tx->commit(); !r) return std::unexpected(r.error());
    return {};
  }();
  if (!written) {
    tx->rollback();
    return std::unexpected(written.error().message());
  }
  return {};
}

// Replaces an earlier name, and ids that match no note are passed over.
void NoteStore::mark_sent(std::span<const std::uint64_t> ids, std::string_view name) {
  for (ExcerptNote& note : notes) {
    if (std::ranges::find(ids, note.id) != ids.end()) note.sent_to = std::string(name);
  }
}

std::shared_ptr<NoteStore> shared_store(const std::filesystem::path& dir) {
  static std::mutex mu;
  static std::map<std::filesystem::path, std::weak_ptr<NoteStore>> stores;
  // Worked out from the text alone, without asking the file system, so a relative path and its
  // absolute form are two keys.
  const std::filesystem::path key = (dir / "").lexically_normal();  // "a", "a/", "a/." alike
  // Held while the store is opened too, so two first calls cannot each create one.
  std::lock_guard lock(mu);
  // The map holds weak pointers: once the last holder lets go, the next call reads the database
  // anew and unsaved changes are gone.
  if (auto held = stores[key].lock()) return held;
  auto store = std::make_shared<NoteStore>(NoteStore::open(dir));
  stores[key] = store;
  return store;
}

}  // namespace korvo::gui::md_notes
