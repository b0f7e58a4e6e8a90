// korvo_client/tolka/store.h — the chat's whole-document state (the contacts directory, the
// channels, the offline state) as rows of the docs table in korvo.db. A document is read with
// `Db::get` and written with `Db::put` through the Document specialisations below; `open_doc`
// reads it once at start, importing the flat file of earlier versions when there is no row yet.
// Its owner then writes every change through the `DocWriter` it was given, which never lets an
// unreadable stored body be lost: before the first write it is kept as the row "<name>.bad".
//   auto opened = store::open_doc<contacts::File>(db, "contacts", tolka_dir / "contacts.json");
//   if (auto saved = opened.writer.write(opened.doc); !saved) ...
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "korvo_db/db.h"

namespace korvo_client::tolka::contacts {
struct File;
}  // namespace korvo_client::tolka::contacts
namespace korvo_client::tolka::channels {
struct File;
}  // namespace korvo_client::tolka::channels
namespace korvo_client::tolka::offline {
struct File;
}  // namespace korvo_client::tolka::offline

namespace korvo_db {

// The records' own readers and writers; a refusal is the reader's `to_string()`.
template <>
struct Document<korvo_client::tolka::contacts::File> {
  static std::expected<korvo_client::tolka::contacts::File, std::string> parse(
      std::string_view body);
  static std::expected<std::string, std::string> dump(
      const korvo_client::tolka::contacts::File& value);
};
template <>
struct Document<korvo_client::tolka::channels::File> {
  static std::expected<korvo_client::tolka::channels::File, std::string> parse(
      std::string_view body);
  static std::expected<std::string, std::string> dump(
      const korvo_client::tolka::channels::File& value);
};
template <>
struct Document<korvo_client::tolka::offline::File> {
  static std::expected<korvo_client::tolka::offline::File, std::string> parse(
      std::string_view body);
  static std::expected<std::string, std::string> dump(
      const korvo_client::tolka::offline::File& value);
};

}  // namespace korvo_db

namespace korvo_client::tolka::store {

// The module the store's warnings are logged under.
inline constexpr std::string_view kLogTarget = "korvo_client::tolka::store";

// How the owner of one document writes it for the rest of the run. Not synchronised: the owner
// calls it under its own lock, which it takes before the database's.
class DocWriter {
 public:
  // Writes straight through.
  static DocWriter ready(korvo_db::Db db, std::string name);
  // The stored body did not read as the document: the first write keeps `body` as the row
  // "<name>.bad" (replacing an older one) before it replaces the document. When that copy
  // fails, nothing more is written this run.
  static DocWriter keeping(korvo_db::Db db, std::string name, std::string body);
  // The stored row could not be read at all: nothing is written this run, and each write gives
  // an Other I/O error with `why`.
  static DocWriter refusing(korvo_db::Db db, std::string name, std::string why);

  // Stores `doc` as the row, replacing the body before.
  template <class T>
  std::expected<void, korvo_db::Error> write(const T& doc) {
    auto held = begin_write();
    if (!held) return std::unexpected(held.error());
    return korvo_db::put(held->connection(), name_, doc);
  }

 private:
  DocWriter(korvo_db::Db db, std::string name) : db_(std::move(db)), name_(std::move(name)) {}

  // The connection, held, once the unreadable body is safe; or why nothing is written.
  std::expected<korvo_db::Db::Held, korvo_db::Error> begin_write();

  korvo_db::Db db_;
  std::string name_;
  std::optional<std::string> unreadable_body_;  // kept as "<name>.bad" before the first write
  std::optional<std::string> refusal_;          // set: this document is not written this run
};

template <class T>
struct Opened {
  T doc;
  DocWriter writer;
};

// The document `name` as stored, else the one imported from `legacy_file`, else the empty one.
// Never fails:
// - a row that cannot be read logs "could not read <name> from the database: <error>" and gives
//   the empty document; the legacy file is not looked at;
// - with no row, a legacy file that cannot be read or parsed is left alone, silently;
// - a parsed legacy file is written as the row and then set aside as "<file>.migrated"; when
//   that write fails, "could not import <file>: <error>" is logged and the file stays.
// Instantiated for the contacts, channels and offline documents.
template <class T>
Opened<T> open_doc(korvo_db::Db& db, std::string_view name,
                   const std::filesystem::path& legacy_file);

}  // namespace korvo_client::tolka::store
