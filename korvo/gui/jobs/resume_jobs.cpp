#include "korvo/gui/jobs/resume_jobs.h"

#include <fmt/format.h>

#include <chrono>
#include <utility>

#include "korvo/gui/jobs/overview_messages.h"
#include "korvo_client/control_agents.h"
#include "korvo_client/control_layout.h"
#include "korvo_client/mission.h"
#include "korvo_index/session_id.h"

namespace korvo::gui::jobs {
namespace {

namespace control = korvo_client::control;
using korvo_index::model::Agent;

// Fork names repeat after this many seconds, which keeps them short.
constexpr std::int64_t kForkNameModulus = 100000;
// How much of the session id names a fresh start.
constexpr std::size_t kIdInName = 8;

template <class T>
Outcome<void> as_outcome(const std::expected<T, korvo_client::Error>& done) {
  if (!done) return std::unexpected(done.error().message());
  return {};
}

// The words that start `agent` afresh on the transcript of `id`.
std::vector<std::string> fresh_args(Agent agent, std::string_view id) {
  return {agent == Agent::Claude ? "--resume" : "--session", std::string(id)};
}

}  // namespace

Outcome<void> start_and_focus(korvo_client::ControlClient& client, Agent agent,
                              std::string_view name, const std::vector<std::string>& args) {
  auto idle = control::idle_pane(client);
  const std::optional<std::string> pane = idle ? *idle : std::nullopt;
  const std::optional<std::string_view> in_pane =
      pane ? std::optional<std::string_view>(*pane) : std::nullopt;
  if (auto started = as_outcome(
          control::start_agent(client, name, korvo_index::model::agent_text(agent), args, in_pane));
      !started) {
    return started;
  }
  if (pane) (void)control::focus_pane(client, *pane);
  return {};
}

Outcome<void> resume_session(korvo_client::ControlClient& client, Agent agent,
                             std::string_view folder, std::string_view session_id, bool fork,
                             std::int64_t now_unix) {
  if (!korvo_index::is_safe_session_id(session_id)) {
    return std::unexpected(std::string(kUnsafeSessionId));
  }
  if (!folder.empty()) {
    if (auto opened = as_outcome(control::open_workspace(client, folder)); !opened) return opened;
  }
  const std::string_view word = korvo_index::model::agent_text(agent);
  if (fork) {
    return start_and_focus(client, agent,
                           fmt::format("{}-fork-{}", word, now_unix % kForkNameModulus),
                           korvo_index::model::fork_args(agent, session_id));
  }
  auto resumed = korvo_client::mission::resume_agent(client, session_id);
  if (resumed) return {};
  const std::string error = resumed.error().message();
  if (error.find(kNoResumableSession) == std::string::npos) return std::unexpected(error);
  return start_and_focus(client, agent, fmt::format("{}-{}", word, session_id.substr(0, kIdInName)),
                         fresh_args(agent, session_id));
}

IndexMessage resume_job(korvo_client::ControlClient client, ResumeRequest request) {
  const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  auto done =
      resume_session(client, request.agent, request.folder, request.session_id, request.fork, now);
  return ResumeOutcome{std::move(request.title), std::move(request.endpoint), request.fork,
                       done ? std::nullopt : std::optional(done.error())};
}

}  // namespace korvo::gui::jobs
