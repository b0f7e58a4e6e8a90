// korvo_client/uhp.cpp — the UHP requests and the two stream readers of uhp.h; the inventory's
// and capabilities' readers are in uhp_queries.cpp.
#include "korvo_client/uhp.h"

#include <algorithm>
#include <span>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "korvo_client/internal/json_read.h"
#include "korvo_client/internal/reply_read.h"
#include "korvo_protocol/utf8.h"

namespace korvo_client::uhp {
namespace {

namespace json_read = internal::json_read;

constexpr std::string_view kObserveMethod = "terminal.backend.observe";
constexpr std::string_view kSubscribeMethod = "events.subscribe";

Error control_error(std::string text) { return Error(error::Control{std::move(text)}); }

// The control line with `auth` after `params`. The token is written only here, into the line
// itself; no error text or log names it.
std::string request_line(std::uint64_t id, std::string_view method, const Json& params,
                         const std::optional<std::string>& auth) {
  std::string line = control::request_line(id, method, params);
  if (!auth) return line;
  line.pop_back();  // the object's closing brace
  line += ",\"auth\":";
  line += Json(*auth).dump(-1, ' ', false, Json::error_handler_t::replace);
  line += '}';
  return line;
}

constexpr std::string_view kUhpLogTarget = "korvo_client::uhp";

// Opens the endpoint and writes the request line, then its line feed, then flushes.
std::expected<LineReader, Error> send(UhpClient& client, std::string_view method,
                                      const Json& params) {
  const std::string line = request_line(++client.next_id, method, params, client.auth);
  auto stream = client.endpoint.open();
  if (!stream) return std::unexpected(stream.error());
  const std::uint8_t newline = '\n';
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
  if (auto r = stream->write_all(bytes); !r) return std::unexpected(Error(r.error()));
  if (auto r = stream->write_all(std::span(&newline, 1)); !r)
    return std::unexpected(Error(r.error()));
  if (auto r = stream->flush(); !r) return std::unexpected(Error(r.error()));
  return LineReader(std::make_shared<const transport::Stream>(std::move(*stream)));
}

// A read failure of `method`'s connection; a line past the limit names the method.
Error read_failure(std::string_view method, Error failure) {
  if (const auto* c = failure.get_if<error::Control>();
      c && (c->text == "reply too large" || c->text == "timed out")) {
    return control_error(fmt::format("{}: {}", method, c->text));
  }
  return failure;
}

// The line's value; the hold covers the line on entry and the value on return. A value past the
// budget is too large, as a line past the limit is.
std::expected<Json, Error> parse(std::string line, reply_budget::Hold& hold,
                                 std::string_view method) {
  auto value = internal::parse_reply_line(std::move(line), hold, kUhpLogTarget);
  if (!value && value.error().too_large)
    return std::unexpected(control_error(fmt::format("{}: reply too large", method)));
  if (!value) return std::unexpected(control_error(std::move(value.error().text)));
  return std::move(*value);
}

// The daemon's words for a failure: `error.message` when it is a text, else "uhp error".
std::string error_message(const Json& error) {
  return json_read::text(error, "message", "uhp error");
}

// The steps both readers share: the next object with a text `event`, nothing at the end of the
// stream, or the line's error. Lines that are not objects, or have no text `event`, are skipped.
// `hold` covers the object on return.
std::expected<std::optional<Json>, Error> next_event_object(LineReader& reader,
                                                            std::string_view method,
                                                            reply_budget::Hold& hold) {
  for (;;) {
    auto line = reader.read_line(hold);
    if (!line) return std::unexpected(read_failure(method, line.error()));
    if (line->empty()) return std::nullopt;
    auto value = parse(std::move(*line), hold, method);
    if (!value) return std::unexpected(value.error());
    if (!value->is_object()) continue;
    if (const Json* error = json_read::member(*value, "error")) {
      return std::unexpected(control_error(error_message(*error)));
    }
    if (!json_read::optional_text(*value, "event")) continue;
    return std::move(*value);
  }
}

TerminalFrame read_frame(const Json& data) {
  TerminalFrame frame;
  frame.text = json_read::text(data, "text");
  frame.content_revision =
      json_read::unsigned_int<std::uint64_t>(data, "content_revision").value_or(0);
  // The daemon's count is wider than ours; only its low 16 bits are kept.
  frame.lines =
      static_cast<std::uint16_t>(json_read::unsigned_int<std::uint64_t>(data, "lines").value_or(0));
  frame.truncated = json_read::boolean(data, "truncated");
  return frame;
}

}  // namespace

LineReader::LineReader(std::shared_ptr<const transport::Stream> stream, std::size_t limit)
    : stream_(std::move(stream)), limit_(limit), buffer_(kReadBuffer) {}

std::expected<std::string, Error> LineReader::read_line(
    reply_budget::Hold& hold, std::optional<std::chrono::steady_clock::time_point> deadline) {
  std::string line;
  for (;;) {
    if (begin_ == end_) {
      if (deadline) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            *deadline - std::chrono::steady_clock::now());
        auto readable = left.count() > 0 ? stream_->wait_readable(left) : false;
        if (!readable) return std::unexpected(Error(readable.error()));
        if (!*readable) return std::unexpected(control_error("timed out"));
      }
      auto n = stream_->read(buffer_);
      if (!n) return std::unexpected(Error(n.error()));
      if (*n == 0) break;
      begin_ = 0;
      end_ = *n;
    }
    const auto unread = std::span(buffer_).subspan(begin_, end_ - begin_);
    const auto feed = std::ranges::find(unread, std::uint8_t{'\n'});
    const bool ends = feed != unread.end();
    // The line feed is kept but not counted against the limit.
    const std::size_t taken = static_cast<std::size_t>(feed - unread.begin()) + (ends ? 1 : 0);
    if (auto refused =
            internal::append_within(line, unread.first(taken), limit_ + (ends ? 1 : 0), hold)) {
      return std::unexpected(internal::refuse_line(*refused, kUhpLogTarget, limit_, hold));
    }
    begin_ += taken;
    if (ends) break;
  }
  if (korvo_protocol::first_invalid_utf8(line)) {
    return std::unexpected(
        Error(IoError::custom(IoError::Kind::InvalidData, "stream did not contain valid UTF-8")));
  }
  return line;
}

std::expected<std::optional<TerminalFrame>, Error> Observer::next_frame() {
  while (reader_) {
    reply_budget::Hold hold(reply_budget::shared());  // outlives the object below
    auto object = next_event_object(*reader_, kObserveMethod, hold);
    if (!object || !*object) {
      reader_.reset();
      if (!object) return std::unexpected(object.error());
      return std::nullopt;
    }
    const std::string event = json_read::text(**object, "event");
    if (event == "terminal.resync_required") {
      reader_.reset();
      return std::unexpected(control_error("terminal stream fell behind and must resync"));
    }
    if (event == "terminal.frame") {
      static const Json kNoData;
      const Json* data = json_read::member(**object, "data");
      return read_frame(data == nullptr ? kNoData : *data);
    }
  }
  return std::nullopt;
}

std::expected<std::optional<UhpEvent>, Error> EventStream::next_event() {
  if (!reader_) return std::nullopt;
  reply_budget::Hold hold(reply_budget::shared());  // outlives the object below
  auto object = next_event_object(*reader_, kSubscribeMethod, hold);
  if (!object || !*object) {
    reader_.reset();
    if (!object) return std::unexpected(object.error());
    return std::nullopt;
  }
  Json& line = **object;
  UhpEvent event;
  event.event = json_read::text(line, "event");
  event.sequence = json_read::unsigned_int<std::uint64_t>(line, "sequence").value_or(0);
  if (auto data = line.find("data"); data != line.end()) event.data = std::move(*data);
  return event;
}

std::expected<Json, Error> UhpClient::request(std::string_view method, const Json& params) {
  const bool remote = !std::holds_alternative<control::UnixEndpoint>(endpoint.kind());
  auto reader = send(*this, method, params);
  if (!reader) return std::unexpected(reader.error());
  reply_budget::Hold hold(reply_budget::shared());
  auto line = reader->read_line(
      hold, remote ? std::optional(std::chrono::steady_clock::now() + control::kReplyWait)
                   : std::nullopt);
  if (!line) return std::unexpected(read_failure(method, line.error()));
  auto reply = parse(std::move(*line), hold, method);
  if (!reply) return std::unexpected(reply.error());
  if (!reply->is_object()) return Json();
  if (const Json* error = json_read::member(*reply, "error")) {
    return std::unexpected(control_error(fmt::format("{}: {}", method, error_message(*error))));
  }
  auto result = reply->find("result");
  return result == reply->end() ? Json() : std::move(*result);
}

std::expected<Observer, Error> UhpClient::observe(std::string_view server_generation,
                                                  const TerminalInfo& terminal, std::uint16_t lines,
                                                  bool ansi) {
  Json params = Json::object();
  params["server_generation"] = server_generation;
  params["terminal_id"] = terminal.terminal_id;
  params["pane_id"] = terminal.pane_id;
  params["lines"] = lines;
  params["ansi"] = ansi;
  auto reader = send(*this, kObserveMethod, params);
  if (!reader) return std::unexpected(reader.error());
  return Observer(std::move(*reader));
}

std::expected<EventStream, Error> UhpClient::subscribe_after(
    std::optional<std::uint64_t> after_sequence) {
  Json params = Json::object();
  if (after_sequence) params["after_sequence"] = *after_sequence;
  auto reader = send(*this, kSubscribeMethod, params);
  if (!reader) return std::unexpected(reader.error());
  return EventStream(std::move(*reader));
}

}  // namespace korvo_client::uhp
