// korvo_agent/hub/launch.cpp — the start steps of a terminal or agent launch, the folder checks
// that keep a device's prompt out of a shell in the wrong place, and the prompt's delivery. When
// two folder texts name one folder, and a new agent's name, are decided in launch_rules.cpp.
#include "korvo_agent/hub/launch.h"

#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <thread>
#include <variant>

#include "korvo_agent/internal/net.h"
#include "korvo_client/control.h"
#include "korvo_client/control_agents.h"
#include "korvo_client/control_layout.h"
#include "korvo_client/error.h"
#include "korvo_client/json.h"

namespace korvo_agent::hub {
namespace {

namespace control = korvo_client::control;
using korvo_client::ControlClient;

// A start step the launch will not go past: a wrong folder or no shell to start in.
struct Refused {
  std::string message;
};
using LaunchError = std::variant<korvo_client::Error, Refused>;

template <class T>
using Step = std::expected<T, LaunchError>;

// What a launch started: the name it reports and the pane (or agent) its prompt goes to.
struct Started {
  std::string name;
  std::string pane;
};

// The pane `pane` must be in the workspace's folder before anything is typed into it.
Step<void> confirm_pane(ControlClient& client, const LaunchRequest& request,
                        std::string_view pane) {
  auto rows = control::panes(client);
  if (!rows) return std::unexpected(rows.error());
  const auto row = std::find_if(rows->begin(), rows->end(),
                                [&](const control::PaneRow& r) { return r.pane == pane; });
  if (row == rows->end()) {
    return std::unexpected(
        Refused{fmt::format("could not tell which directory pane {} started in", pane)});
  }
  if (same_directory(request.workspace_path, row->cwd, request.resolve)) return {};
  return std::unexpected(
      Refused{fmt::format("pane {} started in {}, not in the workspace {}; nothing was typed into it",
                          pane, row->cwd, request.workspace_path)});
}

// Takes back the tab a failed launch opened, when the pane is the only one in it. Every error on
// the way is ignored: the launch has failed already and says why.
void close_lone_tab(ControlClient& client, const std::optional<std::string>& pane) {
  if (!pane) return;
  const auto rows = control::panes(client);
  if (!rows) return;
  const auto row = std::find_if(rows->begin(), rows->end(),
                                [&](const control::PaneRow& r) { return r.pane == *pane; });
  if (row == rows->end()) return;
  const auto in_tab = std::count_if(rows->begin(), rows->end(), [&](const control::PaneRow& r) {
    return r.workspace_id == row->workspace_id && r.tab == row->tab;
  });
  if (in_tab != 1) return;
  if (!control::focus_pane(client, *pane)) return;
  (void)control::close_tab(client, row->tab);
}

// The workspace, a new tab in it, and the shell of that tab (none when it is busy or unknown).
Step<std::optional<std::string>> open_tab(ControlClient& client, const LaunchRequest& request) {
  if (auto opened = control::open_workspace(client, request.workspace_path); !opened) {
    return std::unexpected(opened.error());
  }
  if (auto tab = client.request("tab.new", korvo_client::Json::object()); !tab) {
    return std::unexpected(tab.error());
  }
  auto idle = control::idle_pane(client);
  if (!idle) return std::unexpected(idle.error());
  return std::move(*idle);
}

Step<Started> launch_terminal(ControlClient& client, const LaunchRequest& request) {
  auto idle = open_tab(client, request);
  if (!idle) return std::unexpected(std::move(idle.error()));
  if (!*idle) return std::unexpected(Refused{"could not find the shell of the new tab"});
  const std::string pane = **idle;
  if (auto confirmed = confirm_pane(client, request, pane); !confirmed) {
    close_lone_tab(client, pane);
    return std::unexpected(std::move(confirmed.error()));
  }
  if (auto focused = control::focus_pane(client, pane); !focused) {
    return std::unexpected(focused.error());
  }
  return Started{"terminal", pane};
}

Step<Started> launch_agent(ControlClient& client, const LaunchRequest& request) {
  auto before = control::agents(client);
  if (!before) return std::unexpected(before.error());
  std::vector<std::string> taken;
  for (const auto& agent : *before) taken.push_back(agent.name);
  const std::string name =
      new_agent_name(request.kind, request.workspace_id, request.workspace_path, taken);

  auto idle = open_tab(client, request);
  if (!idle) return std::unexpected(std::move(idle.error()));
  const std::optional<std::string> pane = *idle;
  if (auto started = control::start_agent(client, name, request.kind, request.args,
                                          pane ? std::optional<std::string_view>(*pane)
                                               : std::nullopt);
      !started) {
    close_lone_tab(client, pane);
    return std::unexpected(started.error());
  }
  if (pane) {
    if (auto confirmed = confirm_pane(client, request, *pane); !confirmed) {
      close_lone_tab(client, pane);
      return std::unexpected(std::move(confirmed.error()));
    }
    if (auto focused = control::focus_pane(client, *pane); !focused) {
      return std::unexpected(focused.error());
    }
    return Started{name, *pane};
  }
  // Started without a shell of ours: the daemon chose the pane, so check the agent's own folder.
  auto after = control::agents(client);
  if (!after) return std::unexpected(after.error());
  const auto agent = std::find_if(after->begin(), after->end(),
                                  [&](const control::AgentInfo& a) { return a.name == name; });
  if (agent != after->end() && same_directory(request.workspace_path, agent->cwd, request.resolve)) {
    return Started{name, name};
  }
  return std::unexpected(Refused{fmt::format("could not confirm that {} started in the workspace {}",
                                             name, request.workspace_path)});
}

Json launch_failure(const LaunchError& error) {
  if (const auto* refused = std::get_if<Refused>(&error)) {
    return failure("wrong_directory", refused->message);
  }
  return client_failure(std::get<korvo_client::Error>(error), "agent.start");
}

// The failure's code word, as the prompt's trouble line names it.
std::string code_of(const Json& failed) {
  const auto code = failed.find("code");
  return code != failed.end() && code->is_string() ? code->get<std::string>() : "unavailable";
}

void report_undelivered(std::string_view target, std::string_view code) {
  const std::string line =
      fmt::format("korvo-agent: hub.run prompt for {} not delivered: {}\n", target, code);
  (void)internal::write_all(STDERR_FILENO, line);
}

// Types the prompt into an agent, again every kPromptRetry while it is not ready yet, for at most
// kPromptDeadline. Nothing when it arrived, else the failure's code.
std::optional<std::string> prompt_agent(ControlClient& client, std::string_view target,
                                        std::string_view prompt, const LaunchTiming& timing) {
  const auto deadline = timing.now() + kPromptDeadline;
  for (;;) {
    auto sent = control::prompt_agent(client, target, prompt);
    if (sent) return std::nullopt;
    const std::string code = code_of(client_failure(sent.error(), "agent.prompt"));
    if (code != "agent_not_ready" || timing.now() >= deadline) return code;
    if (timing.sleep) {
      timing.sleep(kPromptRetry);
    } else {
      std::this_thread::sleep_for(kPromptRetry);
    }
    if (timing.now() >= deadline) return code;
  }
}

}  // namespace

void launch_for_hub(ControlClient& client, const LaunchRequest& request,
                    internal::FifoSemaphore::Permit gate, LaunchReply reply,
                    const LaunchTiming& timing) {
  auto started = request.kind == "terminal" ? launch_terminal(client, request)
                                            : launch_agent(client, request);
  {
    // The start steps are over: the next launch on this machine may begin now.
    [[maybe_unused]] const auto released = std::move(gate);
  }
  if (!started) {
    (void)reply.deliver(std::unexpected(launch_failure(started.error())));
    return;
  }
  const bool has_prompt = !request.prompt.empty();
  Json result = Json::object();
  result["started"] = true;
  result["name"] = started->name;
  result["pane"] = started->pane;
  result["prompt"] = has_prompt ? "queued" : "none";
  const std::string target = result["pane"].get<std::string>();
  // Nobody will read the reply: its prompt stays untyped.
  if (!reply.deliver(std::move(result))) return;
  if (!has_prompt) return;

  if (request.kind == "terminal") {
    if (auto typed = control::send_input(client, target, request.prompt + "\n"); !typed) {
      report_undelivered(target, code_of(client_failure(typed.error(), "pane.send_input")));
    }
    return;
  }
  if (auto code = prompt_agent(client, target, request.prompt, timing)) {
    report_undelivered(target, *code);
  }
}

}  // namespace korvo_agent::hub
