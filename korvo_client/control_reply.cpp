// korvo_client/control_reply.cpp — the request API's lines: a request written as one JSON line,
// a reply line read (bounded in length and by the reply budget, UTF-8 only) and its result or
// error read.
#include "korvo_client/control.h"

#include <algorithm>
#include <array>
#include <span>

#include <fmt/format.h>

#include "korvo_client/internal/reply_read.h"
#include "korvo_client/json.h"
#include "korvo_protocol/utf8.h"

namespace korvo_client::control {
namespace {

constexpr std::string_view kReplyLogTarget = "korvo_client::control";

Error reply_error(std::string text) { return Error(error::Control{std::move(text)}); }

}  // namespace

std::string request_line(std::uint64_t id, std::string_view method, const Json& params) {
  Json request = Json::object();
  request["id"] = std::to_string(id);
  request["method"] = method;
  request["params"] = params;
  // Text is written as UTF-8, not escaped; invalid bytes (never in our own params) become U+FFFD.
  return request.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::expected<std::string, Error> read_reply_line(const transport::Stream& stream,
                                                  std::size_t limit, reply_budget::Hold& hold) {
  // In blocks: a reply of a whole file's diff is tens of megabytes, a read per byte a minute.
  // Never more than one byte past the limit is asked for, so a refused line is read no further.
  std::string line;
  std::array<std::uint8_t, 64 * 1024> block;
  for (;;) {
    const std::size_t room = limit - std::min(limit, line.size()) + 1;
    auto n = stream.read(std::span(block).first(std::min(block.size(), room)));
    if (!n) return std::unexpected(Error(n.error()));
    const auto read = std::span(block).first(*n);
    const auto end = std::ranges::find(read, std::uint8_t{'\n'});
    const auto piece = read.first(static_cast<std::size_t>(end - read.begin()));
    if (auto refused = internal::append_within(line, piece, limit, hold)) {
      return std::unexpected(internal::refuse_line(*refused, kReplyLogTarget, limit, hold));
    }
    if (*n == 0 || end != read.end()) break;
  }
  if (auto bad = korvo_protocol::first_invalid_utf8(line)) {
    return std::unexpected(reply_error(
        fmt::format("control response was not UTF-8: invalid UTF-8 sequence at byte {}", *bad)));
  }
  return line;
}

std::expected<Json, Error> read_reply(std::string line, reply_budget::Hold& hold) {
  auto read = internal::parse_reply_line(std::move(line), hold, kReplyLogTarget);
  if (!read) {
    if (read.error().too_large) return std::unexpected(reply_error("reply too large"));
    return std::unexpected(reply_error("bad control response: " + read.error().text));
  }
  Json parsed = std::move(*read);
  if (!parsed.is_object()) return Json();
  if (const auto error = parsed.find("error"); error != parsed.end()) {
    const Json& e = *error;
    const bool object = e.is_object();
    const std::string code = object && e.contains("code") && e["code"].is_string()
                                 ? e["code"].get<std::string>()
                                 : "error";
    const std::string message = object && e.contains("message") && e["message"].is_string()
                                    ? e["message"].get<std::string>()
                                    : "";
    return std::unexpected(reply_error(code + ": " + message));
  }
  const auto result = parsed.find("result");
  return result == parsed.end() ? Json() : std::move(*result);
}

std::expected<Json, Error> read_reply(std::string_view line) {
  reply_budget::Hold hold(reply_budget::shared());
  std::string text(line);
  if (!hold.resize(text.capacity())) return std::unexpected(reply_error("reply too large"));
  return read_reply(std::move(text), hold);
}

}  // namespace korvo_client::control
