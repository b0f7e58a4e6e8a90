// korvo/ctl/reply.h — the one reply line the window's control socket sends back: whether the
// request was carried out, the reason when it was not, and the command's result when it has one.
//   write_reply({.ok = false, .error = "no korvo window is open"});
//   // {"ok":false,"error":"no korvo window is open"}
#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "korvo_client/json_fwd.h"

namespace korvo::ctl {

// A reply's result, when it has one: an optional JSON value, held on the heap so that this
// header, which every control request's handler includes, needs only the value's name. Only the
// files that build or read a result include korvo_client/json.h.
class ReplyData {
 public:
  ReplyData() noexcept;
  // Implicit, so that a reply reads as with an optional: {.ok = true, .data = "done"}.
  ReplyData(std::nullopt_t) noexcept;   // NOLINT: implicit
  ReplyData(korvo_client::Json value);  // NOLINT: implicit
  ReplyData(std::string text);          // NOLINT: implicit
  ReplyData(const char* text);          // NOLINT: implicit
  // A number or a boolean keeps its JSON type, as the value's own constructors give it. The
  // value's type is a parameter too, so that it is completed only where a caller builds one
  // (clang checks a construction of a type that is not a parameter where the template stands).
  template <class T, class Value = korvo_client::Json>
    requires std::is_arithmetic_v<T>
  ReplyData(T value) : ReplyData(Value(value)) {}  // NOLINT: implicit
  ReplyData(const ReplyData& other);
  ReplyData(ReplyData&& other) noexcept;
  ReplyData& operator=(const ReplyData& other);
  ReplyData& operator=(ReplyData&& other) noexcept;
  ~ReplyData();

  explicit operator bool() const noexcept { return value_ != nullptr; }
  const korvo_client::Json& operator*() const noexcept { return *value_; }
  korvo_client::Json& operator*() noexcept { return *value_; }
  const korvo_client::Json* operator->() const noexcept { return value_.get(); }
  korvo_client::Json* operator->() noexcept { return value_.get(); }

  friend bool operator==(const ReplyData& a, const ReplyData& b);

 private:
  std::unique_ptr<korvo_client::Json> value_;
};

struct Reply {
  bool ok = false;
  std::optional<std::string> error = std::nullopt;  // the reason, when `ok` is false
  // The command's result; a JSON null reads as none, so a null result and no result look alike.
  ReplyData data = std::nullopt;
  friend bool operator==(const Reply&, const Reply&) = default;
};

// Compact JSON without the line feed: "ok" first, then "error" and "data" only when present.
// Text in `data` that is not UTF-8 is written with U+FFFD in its place, so this never fails.
std::string write_reply(const Reply& reply);

// Reads one reply line. Takes the object form in any key order (other keys ignored) and the
// positional form [ok, error, data]. Every error ends with " at line L column C".
std::expected<Reply, std::string> read_reply(std::string_view line);

}  // namespace korvo::ctl
