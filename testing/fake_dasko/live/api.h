// testing/fake_dasko/live/api.h — the live daemon's request API: one handler per method that a
// window asks, answering from the session's state (on the daemon's thread) or from `git` over
// the active workspace's folder (on the connection's thread, the folder read from the state
// first). "events.subscribe" and "terminal.backend.observe" keep the connection open and stream.
// A method without a handler gets the error unknown_method, logged as
// "api <connection> unknown method <name>".
//   auto server = serve_api(std::move(listener), live_responder(loop, log), log);
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/json.h"
#include "testing/fake_dasko/live/outcome.h"

namespace korvo_testing::fake_dasko {
class ApiReplyStream;
class ApiResponder;
class EventLog;
}  // namespace korvo_testing::fake_dasko

namespace korvo_testing::fake_dasko::live {

class DaemonLoop;
class LiveSession;

using ApiHandler =
    std::function<Outcome<korvo_client::Json>(DaemonLoop&, const korvo_client::Json&)>;
using MethodTable = std::map<std::string, ApiHandler, std::less<>>;

// Every method the live daemon answers with one reply.
const MethodTable& live_methods();

// The responder of the live daemon's API socket. `loop` and `log` must outlive it.
std::shared_ptr<const ApiResponder> live_responder(DaemonLoop& loop, const EventLog& log);

// The groups of the table, each in its own file.
void add_pane_methods(MethodTable& table);
void add_layout_methods(MethodTable& table);
void add_agent_methods(MethodTable& table);
void add_look_methods(MethodTable& table);
void add_task_methods(MethodTable& table);
void add_automation_methods(MethodTable& table);
void add_git_methods(MethodTable& table);
void add_diff_methods(MethodTable& table);
void add_file_methods(MethodTable& table);
void add_note_methods(MethodTable& table);

// The two streams (api_streams.cpp): they write to `out` until the client goes away.
void stream_events(DaemonLoop& loop, const korvo_client::Json& id, const korvo_client::Json& params,
                   ApiReplyStream& out);
void stream_terminal(DaemonLoop& loop, const korvo_client::Json& id,
                     const korvo_client::Json& params, ApiReplyStream& out);
// A reply's line: {"id": ..., "<member>": body}, and a refusal's, {"id": ..., "error": {...}}.
std::string reply_line(const korvo_client::Json& id, std::string_view member,
                       korvo_client::Json body);
std::string failure_line(const korvo_client::Json& id, const ApiFailure& failure);

// Reading params: a refusal with bad_request that names the member.
Outcome<std::string> text_param(const korvo_client::Json& params, std::string_view key);
std::optional<std::string> optional_text(const korvo_client::Json& params, std::string_view key);
// A tab number written as decimal text ("3", "+3"), as the window sends it.
Outcome<std::uint16_t> tab_param(const korvo_client::Json& params, std::string_view key);
std::vector<std::string> text_list(const korvo_client::Json& params, std::string_view key);
// A JSON true; anything else is false.
bool flag_param(const korvo_client::Json& params, std::string_view key);
// A non-negative integer, else none.
std::optional<std::uint64_t> count_param(const korvo_client::Json& params, std::string_view key);

// Runs `work` with the session on the daemon's thread and hands its answer back: what every
// handler calls instead of the loop's template, so that its file needs only this header and the
// session's.
Outcome<korvo_client::Json> on_session(
    DaemonLoop& loop, const std::function<Outcome<korvo_client::Json>(LiveSession&)>& work);
void on_loop(DaemonLoop& loop, const std::function<void(LiveSession&)>& work);

// The id and folder of the workspace numbered `index` (as the window numbers them), else of the
// active one; not_found "no workspace is open" when there is none.
struct WorkspaceFolder {
  std::string id;
  std::filesystem::path cwd;
};
Outcome<WorkspaceFolder> workspace_folder(DaemonLoop& loop, std::optional<std::uint16_t> index);

// Seconds since the Unix epoch, as the daemon stamps tasks, runs and agents.
std::uint64_t unix_now();

// The common answers.
inline korvo_client::Json ok() { return korvo_client::Json::object(); }
// ok() when `outcome` is done, else its refusal.
Outcome<korvo_client::Json> done_or(const Outcome<>& outcome);
ApiFailure not_found(std::string message);

}  // namespace korvo_testing::fake_dasko::live
