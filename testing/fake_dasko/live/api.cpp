// testing/fake_dasko/live/api.cpp — the live API's envelope: one request line, its handler, its
// reply; the event stream and the terminal observer that stay open; the params readers.
#include "testing/fake_dasko/live/api.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>

namespace korvo_testing::fake_dasko::live {
namespace {

using korvo_client::Json;

// How long a stream waits for news before it checks whether its client is still there.
constexpr std::chrono::milliseconds kStreamTick{200};
// The lines a "terminal.backend.observe" stream sends when the request names none.
constexpr int kObservedLinesDefault = 60;

std::string reply_line(const Json& id, std::string_view member, Json body) {
  Json out = Json::object();
  out["id"] = id;
  out[std::string(member)] = std::move(body);
  return out.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string failure_line(const Json& id, const ApiFailure& f) {
  return reply_line(id, "error", Json{{"code", f.code}, {"message", f.message}});
}

// Events after the one the client names (or from now on), until the client goes away.
void stream_events(DaemonLoop& loop, const Json& id, const Json& params, ApiReplyStream& out) {
  std::uint64_t seen = loop.events().last_sequence();
  if (auto after = count_param(params, "after_sequence")) seen = std::min(*after, seen);
  if (!out.write(reply_line(id, "result", Json{{"sequence", loop.events().last_sequence()}}))) {
    return;
  }
  for (;;) {
    for (const auto& e : loop.events().after(seen, kStreamTick)) {
      if (!out.write(event_line(e))) return;
      seen = e.sequence;
    }
    if (out.closed_within(std::chrono::milliseconds(0))) return;
  }
}

// The last lines of one pane's screen as text, sent again whenever they change.
void stream_terminal(DaemonLoop& loop, const Json& id, const Json& params, ApiReplyStream& out) {
  const auto pane = optional_text(params, "pane_id");
  int lines = kObservedLinesDefault;
  if (auto n = count_param(params, "lines")) lines = static_cast<int>(std::min<std::uint64_t>(*n, 1000));
  if (!pane) {
    out.write(failure_line(id, ApiFailure{"bad_request", "`pane_id` must be a text"}));
    return;
  }
  if (!out.write(reply_line(id, "result", ok()))) return;
  std::string last;
  std::uint64_t revision = 0;
  for (;;) {
    auto text = loop.call([pane = *pane, lines](LiveSession& s) -> std::optional<std::string> {
      const Terminal* term = s.terminal(pane);
      if (!term) return std::nullopt;
      return term->last_lines(static_cast<std::size_t>(lines));
    });
    if (!text) return;  // the pane is gone: the stream ends
    if (*text != last) {
      last = *text;
      const Json data{{"text", last},
                      {"content_revision", ++revision},
                      {"lines", lines},
                      {"truncated", false}};
      if (!out.write(Json{{"event", "terminal.frame"}, {"data", data}}.dump() + "\n")) return;
    }
    if (out.closed_within(kStreamTick)) return;
  }
}

class LiveResponder final : public ApiResponder {
 public:
  LiveResponder(DaemonLoop& loop, const EventLog& log) : loop_(loop), log_(log) {}

  void respond(std::uint64_t connection, std::string_view line,
               ApiReplyStream& out) const override {
    const Json request = korvo_client::parse_json_or_discarded(line);
    Json id;
    if (request.is_object()) {
      if (auto it = request.find("id"); it != request.end()) id = *it;
    }
    const auto method = request.is_object() ? request.find("method") : request.end();
    if (!request.is_object() || method == request.end() || !method->is_string()) {
      out.write(failure_line(
          id, ApiFailure{"bad_request", "expected a JSON object with a text \"method\""}));
      return;
    }
    const std::string& name = method->get_ref<const std::string&>();
    static const Json kNoParams = Json::object();
    const auto p = request.find("params");
    const Json& params = p != request.end() && p->is_object() ? *p : kNoParams;
    if (name == "events.subscribe") return stream_events(loop_, id, params, out);
    if (name == "terminal.backend.observe") return stream_terminal(loop_, id, params, out);
    const auto& table = live_methods();
    const auto handler = table.find(name);
    if (handler == table.end()) {
      log_.line(fmt::format("api {} unknown method {}", connection, name));
      out.write(failure_line(id, ApiFailure{"unknown_method", fmt::format("unknown method {}", name)}));
      return;
    }
    Outcome<Json> answer;
    try {
      answer = handler->second(loop_, params);
    } catch (const std::exception& e) {
      // A handler's own fault: the client gets an error, the daemon carries on.
      answer = std::unexpected(ApiFailure{"internal", e.what()});
    }
    if (!answer) {
      log_.line(fmt::format("api {} failed {}: {}", connection, answer.error().code,
                            answer.error().message));
    }
    out.write(answer ? reply_line(id, "result", *std::move(answer)) : failure_line(id, answer.error()));
  }

 private:
  DaemonLoop& loop_;
  const EventLog& log_;
};

}  // namespace

const MethodTable& live_methods() {
  static const MethodTable table = [] {
    MethodTable t;
    add_layout_methods(t);
    add_agent_methods(t);
    add_work_methods(t);
    add_git_methods(t);
    add_file_methods(t);
    add_note_methods(t);
    return t;
  }();
  return table;
}

std::shared_ptr<const ApiResponder> live_responder(DaemonLoop& loop, const EventLog& log) {
  return std::make_shared<LiveResponder>(loop, log);
}

Outcome<std::string> text_param(const Json& params, std::string_view key) {
  const auto it = params.find(key);
  if (it == params.end() || !it->is_string()) {
    return std::unexpected(ApiFailure{"bad_request", fmt::format("`{}` must be a text", key)});
  }
  return it->get<std::string>();
}

std::optional<std::string> optional_text(const Json& params, std::string_view key) {
  const auto it = params.find(key);
  if (it == params.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

Outcome<std::uint16_t> tab_param(const Json& params, std::string_view key) {
  const auto text = text_param(params, key);
  if (!text) return std::unexpected(text.error());
  std::string_view digits = *text;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  std::uint16_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
    return std::unexpected(
        ApiFailure{"bad_request", fmt::format("`{}` must be a tab number written as text", key)});
  }
  return value;
}

std::vector<std::string> text_list(const Json& params, std::string_view key) {
  std::vector<std::string> out;
  const auto it = params.find(key);
  if (it == params.end() || !it->is_array()) return out;
  for (const auto& item : *it) {
    if (item.is_string()) out.push_back(item.get<std::string>());
  }
  return out;
}

bool flag_param(const Json& params, std::string_view key) {
  const auto it = params.find(key);
  return it != params.end() && it->is_boolean() && it->get<bool>();
}

std::optional<std::uint64_t> count_param(const Json& params, std::string_view key) {
  const auto it = params.find(key);
  if (it == params.end() || !it->is_number_unsigned()) return std::nullopt;
  return it->get<std::uint64_t>();
}

ApiFailure not_found(std::string message) { return ApiFailure{"not_found", std::move(message)}; }

}  // namespace korvo_testing::fake_dasko::live
