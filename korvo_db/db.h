// korvo_db/db.h — the client's own database korvo.db: one shared SQLite connection per
// configuration directory, whole JSON documents by name, and the record of flat files that were
// read in once. When the file cannot be used (a newer schema included) an in-memory database
// stands in for the rest of the run, and the reason is kept for the window's notice.
//   auto db = korvo_db::Db::at(korvo_client::discovery::korvo_config_dir());
//   auto state = db.get<UiState>("ui_state");  // optional value, or Error
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "korvo_client/json_fwd.h"
#include "korvo_db/browse.h"
#include "korvo_db/error.h"
#include "korvo_db/sqlite.h"

namespace korvo_db {

// How a document type is read from and written to its stored JSON text. Specialise it beside a
// record type: `parse` gives the record or the JSON reader's error text; `dump` gives compact
// JSON text or an error text.
template <class T>
struct Document;

template <>
struct Document<korvo_client::Json> {
  static std::expected<korvo_client::Json, std::string> parse(std::string_view body);
  static std::expected<std::string, std::string> dump(const korvo_client::Json& value);
};

// A document's stored text, read or written on a connection the caller already holds (inside
// Db::conn, or inside its transaction). No row gives no value.
std::expected<std::optional<std::string>, Error> get_text(sqlite::Connection& conn,
                                                          std::string_view name);
// Inserts or replaces the document's text, stamped with korvo_client::private_files::now().
std::expected<void, Error> put_text(sqlite::Connection& conn, std::string_view name,
                                    std::string_view body);

template <class T>
std::expected<std::optional<T>, Error> get(sqlite::Connection& conn, std::string_view name) {
  auto body = get_text(conn, name);
  if (!body) return std::unexpected(body.error());
  if (!*body) return std::optional<T>();
  auto value = Document<T>::parse(**body);
  if (!value) return std::unexpected(error::Json{std::move(value.error())});
  return std::optional<T>(std::move(*value));
}

template <class T>
std::expected<void, Error> put(sqlite::Connection& conn, std::string_view name, const T& value) {
  auto body = Document<T>::dump(value);
  if (!body) return std::unexpected(error::Json{std::move(body.error())});
  return put_text(conn, name, *body);
}

// Binds `text` as the statement's one parameter and reads column 0 of the first row as text. No
// row gives no value; a statement without exactly one parameter, or a value that is not text,
// is an error.
std::expected<std::optional<std::string>, error::Sqlite> query_row_text(sqlite::Statement& st,
                                                                        std::string_view text);

class Db {
 public:
  // The connection held under the database's mutex until this goes away.
  class Held {
   public:
    sqlite::Connection& connection() const { return *conn_; }
    sqlite::Connection* operator->() const { return conn_; }

   private:
    friend class Db;
    Held(std::mutex& mu, sqlite::Connection& conn) : lock_(mu), conn_(&conn) {}
    std::unique_lock<std::mutex> lock_;
    sqlite::Connection* conn_;
  };

  // Writes the imported rows or documents through the open transaction.
  using Filler = std::function<std::expected<void, Error>(sqlite::Transaction&)>;

  // The one handle of `dir`'s korvo.db for this process. Never fails: when the file cannot be
  // opened it logs "could not open <path>: <error>" and an in-memory database stands in, for
  // good. Paths are compared component by component ("a/b", "a/b/" and "a/./b" are one).
  static Db at(const std::filesystem::path& dir);
  // The file database, created owner-only, in WAL mode and migrated.
  static std::expected<Db, Error> open(const std::filesystem::path& file);
  // A fresh migrated in-memory database.
  static Db in_memory();

  bool on_disk() const { return on_disk_; }
  // Why `at` fell back to memory ("could not open ...: ..."), for the window's notice; empty for
  // a file database and for an in-memory one that was asked for.
  const std::optional<std::string>& fallback_reason() const { return shared_->fallback_reason; }

  // Whether the import tag is recorded; false also when the query fails.
  bool imported(std::string_view tag);

  template <class T>
  std::expected<std::optional<T>, Error> get(std::string_view name) {
    std::expected<std::optional<std::string>, Error> body;
    {
      Held held = conn();
      body = get_text(held.connection(), name);
    }
    // The parse runs after the mutex is released: other users need not wait for it.
    if (!body) return std::unexpected(body.error());
    if (!*body) return std::optional<T>();
    auto value = Document<T>::parse(**body);
    if (!value) return std::unexpected(error::Json{std::move(value.error())});
    return std::optional<T>(std::move(*value));
  }

  template <class T>
  std::expected<void, Error> put(std::string_view name, const T& value) {
    Held held = conn();
    return korvo_db::put(held.connection(), name, value);
  }

  // Reads a flat file in once: false (and `fill` not called) when the tag is recorded; otherwise
  // runs `fill` and records the tag in one immediate transaction, so that two processes
  // importing one tag never both fill. Any failure rolls everything back.
  std::expected<bool, Error> import(std::string_view tag, const Filler& fill);

  // Holds the mutex for the caller's own SQL on its own tables.
  Held conn() { return Held(shared_->mu, shared_->conn); }

  // The database browser: tables with their sizes, and pages of one table's rows as display
  // cells. Read-only; each call holds the mutex for its whole run.
  std::expected<browse::DbSummary, Error> summary();
  std::expected<browse::RowPage, Error> rows(std::string_view table, std::uint64_t offset,
                                             std::uint64_t limit);

 private:
  struct Shared {
    explicit Shared(sqlite::Connection c) : conn(std::move(c)) {}
    std::mutex mu;  // every use of `conn`
    sqlite::Connection conn;
    std::optional<std::string> fallback_reason;
  };

  Db(std::shared_ptr<Shared> shared, bool on_disk)
      : shared_(std::move(shared)), on_disk_(on_disk) {}

  std::shared_ptr<Shared> shared_;
  bool on_disk_;
};

}  // namespace korvo_db
