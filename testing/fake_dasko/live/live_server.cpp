// testing/fake_dasko/live/live_server.cpp — reading the daemon's start, and its servers' order.
#include "testing/fake_dasko/live/live_server.h"

#include <unistd.h>

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "korvo_client/json.h"
#include "testing/fake_dasko/api_server.h"
#include "testing/fake_dasko/live/api.h"
#include "testing/fake_dasko/live/session_link.h"

extern char** environ;

namespace korvo_testing::fake_dasko::live {
namespace {

namespace fs = std::filesystem;
using korvo_client::Json;

// Three results: an error for text that is not JSON, an empty optional for a file that is not
// there, else the value. Callers therefore test twice, first for the error and then for the
// content.
std::expected<std::optional<Json>, std::string> read_json_file(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return std::optional<Json>();
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const Json json = korvo_client::parse_json_or_discarded(text.str());
  if (json.is_discarded()) return std::unexpected(fmt::format("{} is not JSON", file.string()));
  return std::optional<Json>(json);
}

}  // namespace

// Only reads and gathers; no program starts and no file is written here.
std::expected<LivePlan, std::string> plan_live(std::string session, const fs::path& daemon_home,
                                               const fs::path& session_dir, const fs::path& home) {
  LivePlan plan;
  LiveOptions& o = plan.options;
  o.session = std::move(session);
  o.state_file = session_dir / kStateFileName;
  o.home = home;
  o.daemon_home = daemon_home;
  for (char** e = environ; e && *e; ++e) o.environment.emplace_back(*e);
  const char* shell = std::getenv("SHELL");
  // $SHELL counts only when it is set, not empty and executable by this process.
  o.shell = shell && *shell && ::access(shell, X_OK) == 0 ? shell : "/bin/sh";
  std::error_code ec;
  // With the error code the call does not throw; if the link cannot be read, `self` stays empty.
  o.self = fs::read_symlink("/proc/self/exe", ec);

  auto saved = read_json_file(o.state_file);
  // Must stop here: LiveSession::start() saves at once, so going on without the state would
  // replace the file that could not be read.
  if (!saved) return std::unexpected(saved.error());
  if (*saved) {
    auto state = read_state(**saved);
    if (!state) {
      return std::unexpected(
          fmt::format("cannot read the saved state {}: {}", o.state_file.string(), state.error()));
    }
    plan.saved = *std::move(state);
  }
  auto table = read_json_file(daemon_home / kAgentTableName);
  if (!table) return std::unexpected(table.error());
  if (*table) {
    if (!(*table)->is_object()) {
      return std::unexpected(fmt::format("{} is not an object of agent programs",
                                         (daemon_home / kAgentTableName).string()));
    }
    for (const auto& [kind, program] : (*table)->items()) {
      // Entries that are not strings are skipped and the rest kept: {"a": "/bin/x", "b": 3} gives
      // only "a".
      if (program.is_string()) o.agent_programs[kind] = program.get<std::string>();
    }
  }
  return plan;
}

// The loop comes first because both servers work on it. When a later step fails, returning
// destroys `s`, whose destructor ends what was already started.
std::expected<std::unique_ptr<LiveServers>, std::string> LiveServers::start(
    korvo_client::UniqueFd client_socket, korvo_client::UniqueFd api_socket, LivePlan plan,
    const EventLog& log) {
  std::unique_ptr<LiveServers> s(new LiveServers());
  // Copied before the options are moved into the loop, since the session server needs the name
  // later.
  const std::string session = plan.options.session;
  auto loop = DaemonLoop::start(std::move(plan.options), std::move(plan.saved), log);
  if (!loop) return std::unexpected(loop.error());
  s->loop_ = *std::move(loop);
  auto api = serve_api(std::move(api_socket), live_responder(*s->loop_, log), log);
  if (!api) return std::unexpected(api.error());
  s->api_ = *std::move(api);
  // A new number each start, as a daemon's boot id is: a window that attaches again sees that
  // the daemon restarted.
  const auto boot =
      static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  auto sessions = serve_live_sessions(std::move(client_socket), *s->loop_, session, boot, log);
  if (!sessions) return std::unexpected(sessions.error());
  s->sessions_ = *std::move(sessions);
  return s;
}

// Both servers were given a reference to the loop, so they must be gone before it is. After a
// start that failed halfway some pointers are null, and reset() does nothing for those.
LiveServers::~LiveServers() {
  sessions_.reset();
  api_.reset();
  loop_.reset();
}

}  // namespace korvo_testing::fake_dasko::live
