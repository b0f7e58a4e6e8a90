// korvo/ctl/reply.h — the one reply line the window's control socket sends back: whether the
// request was carried out, the reason when it was not, and the command's result when it has one.
//   write_reply({.ok = false, .error = "no korvo window is open"});
//   // {"ok":false,"error":"no korvo window is open"}
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "korvo_client/json.h"

namespace korvo::ctl {

struct Reply {
  bool ok = false;
  std::optional<std::string> error = std::nullopt;  // the reason, when `ok` is false
  // The command's result; a JSON null reads as none, so a null result and no result look alike.
  std::optional<korvo_client::Json> data = std::nullopt;
  friend bool operator==(const Reply&, const Reply&) = default;
};

// Compact JSON without the line feed: "ok" first, then "error" and "data" only when present.
// Text in `data` that is not UTF-8 is written with U+FFFD in its place, so this never fails.
std::string write_reply(const Reply& reply);

// Reads one reply line. Takes the object form in any key order (other keys ignored) and the
// positional form [ok, error, data]. Every error ends with " at line L column C".
std::expected<Reply, std::string> read_reply(std::string_view line);

}  // namespace korvo::ctl
