// Starting an agent from the home prompt: the checks and the name on the UI thread, the folder
// and the daemon calls on one worker per send.

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "korvo/gui/home/choices.h"
#include "korvo/gui/home/home_prompt.h"
#include "korvo/gui/home/home_state.h"
#include "korvo/gui/home/home_window_state.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/jobs/workspace_messages.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/session/dasko_command.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/tab_bar/pinned_workspaces.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/discovery.h"
#include "korvo_client/git.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::home {
namespace {

// What one send's worker takes along: copies only, it never touches the view.
struct AgentLaunchJob {
  korvo_client::ControlClient client;
  std::string folder;
  std::string name;
  std::string agent;
  std::vector<std::string> args;
  std::string prompt;
  bool init_folder = false;  // a new folder on this computer: created and made a repository first
  std::optional<std::string> endpoint;
  std::optional<std::string> session;

  jobs::WorkspaceStartMessage run() {
    jobs::AgentStartOutcome out{{}, {}, endpoint, session, {}};
    if (init_folder) {
      if (auto made = korvo_client::git::init_repository(folder); !made) {
        out.error = made.error();
        return out;
      }
    }
    AgentLaunch launched = run_agent_command(client, folder, name, agent, args, prompt);
    if (auto* failed = std::get_if<std::string>(&launched)) {
      out.error = std::move(*failed);
    } else {
      auto& started = std::get<AgentStarted>(launched);
      out.success = std::move(started.message);
      out.pane = std::move(started.pane);
    }
    return out;
  }
};

// The kind of the agent to start: "pi" when installed, else the selected agent's; none when
// no configuration applies (the agent list shows a stand-in).
std::optional<std::string> agent_kind(const HomeState& home) {
  const auto* config = home::governing_config(home.agent_choices.configs, home.agents);
  if (config == nullptr) return std::nullopt;
  return config->kind;
}

// A name no agent of the session and no folder under "sessions" has.
std::string fresh_agent_name(const KorvoView& v, const std::filesystem::path& sessions) {
  std::vector<std::string> taken;
  for (const auto& agent : v.lists.agents) {
    if (!agent.name.empty()) taken.push_back(agent.name);
  }
  std::error_code ec;
  for (std::filesystem::directory_iterator it(sessions, ec), end; !ec && it != end;
       it.increment(ec)) {
    taken.push_back(it->path().filename().string());
  }
  return korvo_client::discovery::generate_session_name(taken);
}

void set_notice(KorvoView& v, korvo_ui::Context& cx, std::string text) {
  v.pages.get<HomeState>().notice = std::move(text);
  cx.notify();
}

}  // namespace

void send_home_prompt(KorvoView& v, korvo_ui::Context& cx) {
  HomeState& home = v.pages.get<HomeState>();
  if (home.sending) return;
  const std::string prompt(korvo_client::unicode::trim_white_space(
      v.pages.get<home::HomeWindow>().home_prompt->shared_text->text()));
  if (prompt.empty()) return set_notice(v, cx, "Write a prompt to send.");
  const std::optional<std::string> agent = agent_kind(home);
  if (!agent) return set_notice(v, cx, "Pick an installed agent.");
  const std::filesystem::path sessions = v.config_dir / "sessions";
  std::string name = fresh_agent_name(v, sessions);

  std::optional<korvo_client::ControlClient> client;
  std::string folder;
  std::optional<std::string> endpoint;
  if (std::optional<WorkspaceChoice> choice = selected_workspace(v)) {
    jobs::ControlTarget target = control_target(v, choice->machine);
    if (!target) {
      return set_notice(v, cx,
                        fmt::format("No control connection for `{}`.", choice->workspace.name));
    }
    client.emplace(*target);
    folder = expand_path(v, endpoint_key(choice->machine), choice->workspace.cwd);
    endpoint = choice->machine;
  } else {
    client.emplace(korvo_client::ControlClient::connect(v.api_socket()));
    folder = (sessions / name).string();
  }
  AgentLaunchJob job{*std::move(client),
                     std::move(folder),
                     std::move(name),
                     *agent,
                     agent_launch_args(v),
                     prompt,
                     !endpoint,
                     endpoint,
                     endpoint ? std::nullopt : v.session_name};
  auto started = jobs::start_job(v.results->workspace_start.tx,
                                 [job = std::move(job)]() mutable { return job.run(); });
  if (!started) {
    return set_notice(v, cx, fmt::format("couldn't start the agent: {}", jobs::kSpawnFailed));
  }
  home.sending = true;
  set_notice(v, cx, fmt::format("starting {}…", *agent));
}

}  // namespace korvo::gui::home
