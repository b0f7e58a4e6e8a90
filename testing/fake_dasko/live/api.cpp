// testing/fake_dasko/live/api.cpp — the live API's envelope: one request line, its handler, its
// reply, and the table of handlers. The two streams are in api_streams.cpp, the params readers
// and the handlers' shared helpers in api_params.cpp.
#include "testing/fake_dasko/live/api.h"

#include <fmt/format.h>

#include "testing/fake_dasko/api_server.h"

namespace korvo_testing::fake_dasko::live {
namespace {

using korvo_client::Json;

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
      out.write(
          failure_line(id, ApiFailure{"unknown_method", fmt::format("unknown method {}", name)}));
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
    out.write(answer ? reply_line(id, "result", *std::move(answer))
                     : failure_line(id, answer.error()));
  }

 private:
  DaemonLoop& loop_;
  const EventLog& log_;
};

}  // namespace

const MethodTable& live_methods() {
  static const MethodTable table = [] {
    MethodTable t;
    add_pane_methods(t);
    add_layout_methods(t);
    add_agent_methods(t);
    add_look_methods(t);
    add_task_methods(t);
    add_automation_methods(t);
    add_git_methods(t);
    add_diff_methods(t);
    add_file_methods(t);
    add_note_methods(t);
    return t;
  }();
  return table;
}

std::shared_ptr<const ApiResponder> live_responder(DaemonLoop& loop, const EventLog& log) {
  return std::make_shared<LiveResponder>(loop, log);
}

}  // namespace korvo_testing::fake_dasko::live
