// korvo_client/control_reply.cpp — the request API's lines: a request written as one JSON line,
// a reply line read (bounded, UTF-8 only) and its result or error read.
#include "korvo_client/control.h"

#include <algorithm>
#include <array>
#include <span>

#include <fmt/format.h>

#include "korvo_client/json.h"
#include "korvo_client/json_depth.h"
#include "korvo_protocol/utf8.h"

namespace korvo_client::control {
namespace {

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
                                                  std::optional<std::size_t> limit) {
  // In blocks: a reply of a whole file's diff is tens of megabytes, a read per byte a minute.
  std::string line;
  std::array<std::uint8_t, 64 * 1024> block;
  for (;;) {
    auto n = stream.read(block);
    if (!n) return std::unexpected(Error(n.error()));
    const auto read = std::span(block).first(*n);
    const auto end = std::ranges::find(read, std::uint8_t{'\n'});
    line.append(read.begin(), end);
    if (limit && line.size() > *limit) return std::unexpected(reply_error("reply too large"));
    if (*n == 0 || end != read.end()) break;
  }
  if (auto bad = korvo_protocol::first_invalid_utf8(line)) {
    return std::unexpected(reply_error(
        fmt::format("control response was not UTF-8: invalid UTF-8 sequence at byte {}", *bad)));
  }
  return line;
}

std::expected<Json, Error> read_reply(std::string_view line) {
  if (!nests_at_most(line, kReplyDepthLimit)) {
    return std::unexpected(reply_error(
        fmt::format("bad control response: nested more than {} levels deep", kReplyDepthLimit)));
  }
  auto read = parse_json(line);
  if (!read) return std::unexpected(reply_error("bad control response: " + read.error()));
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

}  // namespace korvo_client::control
