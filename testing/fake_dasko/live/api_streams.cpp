// testing/fake_dasko/live/api_streams.cpp — the two requests that keep their connection open:
// "events.subscribe" sends the daemon's events after the one the client saw, and
// "terminal.backend.observe" sends one pane's last lines whenever they change.
#include <algorithm>
#include <chrono>

#include "testing/fake_dasko/api_server.h"
#include "testing/fake_dasko/live/api.h"
#include "testing/fake_dasko/live/daemon_loop.h"
#include "testing/fake_dasko/live/json_fields.h"

namespace korvo_testing::fake_dasko::live {
namespace {

using korvo_client::Json;

// How long a stream waits for news before it checks whether its client is still there.
constexpr std::chrono::milliseconds kStreamTick{200};
// The lines a "terminal.backend.observe" stream sends when the request names none.
constexpr int kObservedLinesDefault = 60;

}  // namespace

std::string reply_line(const Json& id, std::string_view member, Json body) {
  Json out = Json::object();
  set_member(out, {"id", id});
  out[std::string(member)] = std::move(body);
  return out.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string failure_line(const Json& id, const ApiFailure& f) {
  return reply_line(id, "error", json_object({{"code", f.code}, {"message", f.message}}));
}

// Events after the one the client names (or from now on), until the client goes away.
void stream_events(DaemonLoop& loop, const Json& id, const Json& params, ApiReplyStream& out) {
  std::uint64_t seen = loop.events().last_sequence();
  if (auto after = count_param(params, "after_sequence")) seen = std::min(*after, seen);
  if (!out.write(
          reply_line(id, "result", json_object({{"sequence", loop.events().last_sequence()}})))) {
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
  if (auto n = count_param(params, "lines"))
    lines = static_cast<int>(std::min<std::uint64_t>(*n, 1000));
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
      const Json data = json_object({{"text", last},
                                     {"content_revision", ++revision},
                                     {"lines", lines},
                                     {"truncated", false}});
      if (!out.write(json_object({{"event", "terminal.frame"}, {"data", data}}).dump() + "\n"))
        return;
    }
    if (out.closed_within(kStreamTick)) return;
  }
}

}  // namespace korvo_testing::fake_dasko::live
