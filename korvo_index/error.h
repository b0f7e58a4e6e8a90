// korvo_index/error.h — the one error of the transcript index library. Its `message()` is the
// text the pages show, so every failure reads the same wherever it surfaces.
//   if (!index) show(index.error().message());  // "the index database failed: ..."
#pragma once

#include <expected>
#include <string>
#include <utility>
#include <variant>

#include "korvo_client/io_error.h"
#include "korvo_db/error.h"

namespace korvo_index::error {

class Error {
 public:
  // What SQLite said.
  struct Database {
    korvo_db::error::Sqlite sqlite;
  };
  // An operating-system failure while reading transcripts or creating the index file.
  struct Io {
    korvo_client::IoError error;
  };
  // A text shown as it is ("a path with a line break", a remote command's complaint).
  struct Message {
    std::string text;
  };
  struct NotTranscript {};

  using Variant = std::variant<Database, Io, Message, NotTranscript>;

  Error(Database e) : v_(std::move(e)) {}  // NOLINT: implicit from each variant
  Error(Io e) : v_(std::move(e)) {}        // NOLINT
  Error(Message e) : v_(std::move(e)) {}   // NOLINT
  Error(NotTranscript e) : v_(e) {}        // NOLINT
  Error(korvo_db::error::Sqlite e) : v_(Database{std::move(e)}) {}  // NOLINT
  Error(korvo_client::IoError e) : v_(Io{std::move(e)}) {}          // NOLINT

  static Error message_text(std::string text) { return Error(Message{std::move(text)}); }

  const Variant& variant() const { return v_; }
  template <class T>
  const T* get_if() const {
    return std::get_if<T>(&v_);
  }
  template <class T>
  bool is() const {
    return std::holds_alternative<T>(v_);
  }

  // "the index database failed: <SQLite's text>", "couldn't read the sessions: <system text>",
  // the message itself, or "not a session transcript".
  std::string message() const;

 private:
  Variant v_;
};

// A database failure as the error value of a fallible index call.
inline std::unexpected<Error> db_error(korvo_db::error::Sqlite e) {
  return std::unexpected(Error(std::move(e)));
}

}  // namespace korvo_index::error

namespace korvo_index {
using error::Error;
}  // namespace korvo_index
