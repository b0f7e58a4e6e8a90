// testing/fake_dasko/live/api.h — the live daemon's request API: one handler per method that a
// window asks, answering from the session's state (on the daemon's thread) or from `git` over
// the active workspace's folder (on the connection's thread, the folder read from the state
// first). "events.subscribe" and "terminal.backend.observe" keep the connection open and stream.
// A method without a handler gets the error unknown_method, logged as
// "api <connection> unknown method <name>".
//   auto server = serve_api(std::move(listener), live_responder(loop, log), log);
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "korvo_client/json.h"
#include "testing/fake_dasko/api_server.h"
#include "testing/fake_dasko/live/daemon_loop.h"

namespace korvo_testing::fake_dasko::live {

using ApiHandler = std::function<Outcome<korvo_client::Json>(DaemonLoop&, const korvo_client::Json&)>;
using MethodTable = std::map<std::string, ApiHandler, std::less<>>;

// Every method the live daemon answers with one reply.
const MethodTable& live_methods();

// The responder of the live daemon's API socket. `loop` and `log` must outlive it.
std::shared_ptr<const ApiResponder> live_responder(DaemonLoop& loop, const EventLog& log);

// The groups of the table, each in its own file.
void add_layout_methods(MethodTable& table);
void add_agent_methods(MethodTable& table);
void add_work_methods(MethodTable& table);
void add_git_methods(MethodTable& table);
void add_file_methods(MethodTable& table);
void add_note_methods(MethodTable& table);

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

// The common answers.
inline korvo_client::Json ok() { return korvo_client::Json::object(); }
ApiFailure not_found(std::string message);

}  // namespace korvo_testing::fake_dasko::live
