// korvo_db/error.h — the client database's error value. `message()` is the text a person reads
// ("korvo.db is from a newer korvo (schema 2, this one knows 1)"); holders that deal in I/O errors
// (the chat store, the notes) convert it with `to_io_error()`.
//   if (!db) log::warn(kTarget, "could not open " + path.string() + ": " + db.error().message());
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "korvo_client/io_error.h"

namespace korvo_db::error {

// What the SQLite library said: its result code and its own text.
struct Sqlite {
  int code = 0;
  std::string text;
};
struct Io {
  korvo_client::IoError error;
};
// A stored document that could not be read or written as JSON; `text` is the JSON error.
struct Json {
  std::string text;
};
// The database browser was asked for a name that is not a user table.
struct NoTable {
  std::string name;
};
// The file's schema version is one this build does not know.
struct Newer {
  std::int64_t found = 0;
  std::int64_t known = 0;
};

class Error {
 public:
  using Variant = std::variant<Sqlite, Io, Json, NoTable, Newer>;

  template <class T>
  requires std::is_constructible_v<Variant, T&&> Error(T&& v)
      : v_(std::forward<T>(v)) {}                           // NOLINT: implicit from each variant
  Error(korvo_client::IoError e) : v_(Io{std::move(e)}) {}  // NOLINT: implicit conversion

  const Variant& variant() const { return v_; }
  template <class T>
  const T* get_if() const {
    return std::get_if<T>(&v_);
  }
  template <class T>
  bool is() const {
    return std::holds_alternative<T>(v_);
  }

  // "database: ...", "database file: ...", "stored document: ...", "no table named ...", or the
  // newer-schema sentence.
  std::string message() const;
  // `Io` gives the error it carries unchanged; every other variant an `Other` error showing
  // `message()`.
  korvo_client::IoError to_io_error() const;

 private:
  Variant v_;
};

}  // namespace korvo_db::error

namespace korvo_db {
using error::Error;
}  // namespace korvo_db
