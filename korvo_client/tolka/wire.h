// korvo_client/tolka/wire.h — the envelope of every exchange between two tolka peers: one request
// object ({"method","params"}) and one reply object ({"result"} or {"error":{"code","message"}}),
// each the whole content of one direction of a stream, compact and unterminated. Pure: no I/O.
//   std::string text = wire::request("chat.send", Json{{"text", "hi"}});
//   auto reply = wire::parse_reply(bytes);  // nullopt: not a readable reply
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "korvo_client/json.h"

namespace korvo_client::tolka::wire {

// A refusal: a short machine word ("bad_request", "unauthorized", …) and a sentence for a person.
struct WireError {
  std::string code;
  std::string message;

  WireError(std::string code, std::string message)
      : code(std::move(code)), message(std::move(message)) {}
  friend bool operator==(const WireError&, const WireError&) = default;
};

// A reply: the peer's result, or its refusal.
using Reply = std::variant<Json, WireError>;

struct Request {
  std::string method;
  Json params;  // always an object
};

// Replies and requests nested deeper than this are not readable: the values are handed on and
// copied, and a deep nest must not be able to exhaust a thread's stack.
inline constexpr std::size_t kDepthLimit = 128;

// The compact text of {"method": method, "params": params}. Never fails; text that is not UTF-8
// is written with U+FFFD in place of each bad sequence.
std::string request(std::string_view method, const Json& params);

// The request in `bytes`: an object with a string "method" and an object, null or no "params"
// (the last two give {}); other members are ignored. nullopt for anything else.
std::optional<Request> parse_request(std::string_view bytes);

// The compact text of {"result": value} or {"error": {"code": …, "message": …}}. Never fails.
std::string reply(const Reply& reply);

// The reply in `bytes`. An object with "error" is a refusal whatever its value (a code or message
// that is not a string reads as "unknown" / "The other side refused."), and "result" is then not
// looked at; otherwise "result" is the success, null included. nullopt for anything else.
std::optional<Reply> parse_reply(std::string_view bytes);

}  // namespace korvo_client::tolka::wire
