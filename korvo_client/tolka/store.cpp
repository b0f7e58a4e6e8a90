// korvo_client/tolka/store.cpp — the chat documents' rows: their readers and writers, the
// opening with its one-time import, and the writer that keeps an unreadable row first.
#include "korvo_client/tolka/store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "korvo_client/io_error.h"
#include "korvo_client/log.h"
#include "korvo_client/private_files.h"
#include "korvo_client/tolka/contacts_file.h"
#include "korvo_client/tolka/offline_file.h"
#include "korvo_client/unique_fd.h"

namespace korvo_db {
namespace {

// Taking the reader as a function pointer lets the three documents share this step. The reader's
// error is flattened to its text, since `Document` reports failures as strings.
template <class File>
std::expected<File, std::string> parse_chat_record(
    korvo_client::tolka::Read<File> (*read)(std::string_view), std::string_view body) {
  auto file = read(body);
  if (!file) return std::unexpected(file.error().to_string());
  return std::move(*file);
}

}  // namespace

using ContactsFile = korvo_client::tolka::contacts::File;
using ChannelsFile = korvo_client::tolka::channels::File;
using OfflineFile = korvo_client::tolka::offline::File;

std::expected<ContactsFile, std::string> Document<ContactsFile>::parse(std::string_view body) {
  return parse_chat_record(&korvo_client::tolka::contacts::read_file, body);
}
std::expected<std::string, std::string> Document<ContactsFile>::dump(const ContactsFile& value) {
  return korvo_client::tolka::contacts::write_file(value);
}

std::expected<ChannelsFile, std::string> Document<ChannelsFile>::parse(std::string_view body) {
  return parse_chat_record(&korvo_client::tolka::channels::read_file, body);
}
std::expected<std::string, std::string> Document<ChannelsFile>::dump(const ChannelsFile& value) {
  return korvo_client::tolka::channels::write_file(value);
}

std::expected<OfflineFile, std::string> Document<OfflineFile>::parse(std::string_view body) {
  return parse_chat_record(&korvo_client::tolka::offline::read_file, body);
}
std::expected<std::string, std::string> Document<OfflineFile>::dump(const OfflineFile& value) {
  return korvo_client::tolka::offline::write_file(value);
}

}  // namespace korvo_db

namespace korvo_client::tolka::store {
namespace {

// The whole file, or none when it cannot be opened or read.
std::optional<std::string> read_legacy_file(const std::filesystem::path& file) {
  UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  std::string text;
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    // A read interrupted by a signal is repeated. Any other error drops the text gathered so far,
    // so a partly read file is not imported as if it were whole. An empty file gives an empty
    // string, not none.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return text;
    text.append(buf, static_cast<std::size_t>(n));
  }
}

// The writer for a row that `Db::get` refused: a body that did not parse is kept before the
// first write; a row that could not be read at all is never replaced this run.
DocWriter writer_after_failed_read(korvo_db::Db& db, std::string name,
                                   const korvo_db::Error& failure) {
  const std::string refusal =
      "could not read " + name + " from the database; it is not written again until the next start";
  // A `Json` failure means that the body was fetched but did not parse, so it can still be kept.
  // After any other failure the row's content is unknown, and a write could destroy it.
  if (!failure.is<korvo_db::error::Json>()) {
    return DocWriter::refusing(db, std::move(name), refusal);
  }
  std::expected<std::optional<std::string>, korvo_db::Error> body;
  {
    // The inner scope ends the hold on the connection before a writer is made. `get_text` fetches
    // the body as plain text, so the parse that failed is not repeated.
    auto held = db.conn();
    body = korvo_db::get_text(held.connection(), name);
  }
  if (!body) return DocWriter::refusing(db, std::move(name), refusal);
  // If the row is gone by now, there is nothing to keep.
  if (!*body) return DocWriter::ready(db, std::move(name));
  return DocWriter::keeping(db, std::move(name), std::move(**body));
}

}  // namespace

DocWriter DocWriter::ready(korvo_db::Db db, std::string name) {
  return DocWriter(std::move(db), std::move(name));
}

DocWriter DocWriter::keeping(korvo_db::Db db, std::string name, std::string body) {
  DocWriter writer(std::move(db), std::move(name));
  writer.unreadable_body_ = std::move(body);
  return writer;
}

DocWriter DocWriter::refusing(korvo_db::Db db, std::string name, std::string why) {
  DocWriter writer(std::move(db), std::move(name));
  writer.refusal_ = std::move(why);
  return writer;
}

// This is the gate before a write, and the caller writes on the connection it returns. A refusal
// returns before a connection is taken and lasts as long as the writer. An unreadable body is put
// aside once, on the first call that gets this far.
std::expected<korvo_db::Db::Held, korvo_db::Error> DocWriter::begin_write() {
  const auto refused = [this] {
    return std::unexpected(korvo_db::Error(IoError::custom(IoError::Kind::Other, *refusal_)));
  };
  if (refusal_) return refused();
  korvo_db::Db::Held held = db_.conn();
  if (unreadable_body_) {
    // For a row named `contacts`, the body goes to `contacts.bad`. If that fails, a refusal is
    // set, so later calls stop at the first check and the row itself is not overwritten through
    // this writer.
    const std::string bad = name_ + ".bad";
    if (auto kept = korvo_db::put_text(held.connection(), bad, *unreadable_body_); !kept) {
      log::warn(kLogTarget, "could not keep the unreadable " + name_ + " document as " + bad +
                                ", so it is not replaced this run: " + kept.error().message());
      // `refused` dereferences `refusal_` when it is called, so the text has to be set before the
      // return below.
      refusal_ = "the unreadable " + name_ + " document could not be kept as " + bad +
                 "; it is not replaced until the next start";
      unreadable_body_.reset();
      return refused();
    }
    log::warn(kLogTarget,
              "kept the unreadable " + name_ + " document as " + bad + " before replacing it");
    unreadable_body_.reset();
  }
  return held;
}

// An unreadable row gives a default document and a writer that guards the row. A stored row wins,
// and the legacy file is then not looked at. With no row, the legacy file is imported if it can be
// read and parsed; otherwise the document starts at its defaults.
template <class T>
Opened<T> open_doc(korvo_db::Db& db, std::string_view name,
                   const std::filesystem::path& legacy_file) {
  std::string row(name);
  auto stored = db.get<T>(row);
  if (!stored) {
    log::warn(kLogTarget,
              "could not read " + row + " from the database: " + stored.error().message());
    return {T{}, writer_after_failed_read(db, std::move(row), stored.error())};
  }
  if (*stored) return {std::move(**stored), DocWriter::ready(db, std::move(row))};

  auto text = read_legacy_file(legacy_file);
  if (!text) return {T{}, DocWriter::ready(db, std::move(row))};
  auto parsed = korvo_db::Document<T>::parse(*text);
  if (!parsed) return {T{}, DocWriter::ready(db, std::move(row))};
  // The file is retired only after the row is written, so a failed write leaves it for the next
  // start to import. The parsed document is returned either way.
  if (auto written = db.put(row, *parsed); written) {
    private_files::retire(legacy_file);
  } else {
    log::warn(kLogTarget,
              "could not import " + legacy_file.string() + ": " + written.error().message());
  }
  return {std::move(*parsed), DocWriter::ready(db, std::move(row))};
}

// The template's body is in this source file, so other files can link only against the types
// instantiated here. A new document type needs its own line and a `Document` specialization.
template Opened<contacts::File> open_doc(korvo_db::Db&, std::string_view,
                                         const std::filesystem::path&);
template Opened<channels::File> open_doc(korvo_db::Db&, std::string_view,
                                         const std::filesystem::path&);
template Opened<offline::File> open_doc(korvo_db::Db&, std::string_view,
                                        const std::filesystem::path&);

}  // namespace korvo_client::tolka::store
