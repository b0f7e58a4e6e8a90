// testing/fake_dasko/live/api_agents.cpp — the agents: start, prompt, keys, names, their screen,
// their status.
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

#include "testing/fake_dasko/live/api.h"
#include "testing/fake_dasko/live/git_head.h"
#include "testing/fake_dasko/live/json_fields.h"
#include "testing/fake_dasko/live/live_session.h"
#include "testing/fake_dasko/live/program_lookup.h"

namespace korvo_testing::fake_dasko::live {
namespace {

namespace fs = std::filesystem;
using korvo_client::Json;

// Statuses an agent program may report for itself ("agent.status").
constexpr std::string_view kStatuses[] = {"working", "blocked", "done", "idle"};

// The agent a request names: its pane id or its name.
AgentRecord* find_agent(SessionState& state, std::string_view target) {
  for (auto& a : state.agents) {
    if (a.pane == target || a.name == target) return &a;
  }
  return nullptr;
}

ApiFailure no_agent(std::string_view target) {
  return not_found(fmt::format("no agent {}", target));
}

// The tab number of a pane in its workspace, as text.
std::string tab_number(SessionState& state, std::string_view pane) {
  auto [workspace, tab] = state.tab_of(pane);
  if (!tab) return "0";
  return std::to_string(tab - workspace->tabs.data() + 1);
}

std::string focused_pane(SessionState& state) {
  const WorkspaceRecord* w = state.active();
  if (!w || w->active_tab >= w->tabs.size()) return {};
  return w->tabs[w->active_tab].focused;
}

Json agent_rows(LiveSession& s) {
  SessionState& state = s.state();
  const std::string focused = focused_pane(state);
  Json rows = Json::array();
  for (const auto& a : state.agents) {
    const WorkspaceRecord* w = state.workspace(a.workspace_id);
    Json row = json_object({{"pane", a.pane},
                            {"tab", tab_number(state, a.pane)},
                            {"agent", a.kind},
                            {"name", a.name},
                            {"status", a.status},
                            {"workspace_id", a.workspace_id},
                            {"workspace_name", w ? w->name : std::string()},
                            {"cwd", a.cwd.string()},
                            {"focused", a.pane == focused}});
    if (auto branch = head_branch(a.cwd)) set_member(row, {"branch", *branch});
    // The title the agent program gave its terminal names it as what it is.
    if (const Terminal* term = s.terminal(a.pane); term && !term->title().empty()) {
      set_member(row, {"agent_session_title", term->title()});
    }
    rows.push_back(std::move(row));
  }
  return json_object({{"agents", std::move(rows)}});
}

// The program of an agent kind: the daemon's own table first, then PATH.
Outcome<fs::path> agent_program(const LiveOptions& options, std::string_view kind) {
  if (const auto it = options.agent_programs.find(kind); it != options.agent_programs.end()) {
    return it->second;
  }
  const char* path = std::getenv("PATH");
  if (auto found = find_program(kind, path ? path : "")) return *found;
  return std::unexpected(not_found(fmt::format(
      "the agent {} is not installed: no program {} on this machine's PATH", kind, kind)));
}

Outcome<Json> start_agent(LiveSession& s, std::string name, std::string kind,
                          std::vector<std::string> args, std::optional<std::string> pane) {
  if (kind.empty()) return std::unexpected(ApiFailure{"bad_request", "`kind` is empty"});
  auto program = agent_program(s.options(), kind);
  if (!program) return std::unexpected(program.error());
  SessionState& state = s.state();
  if (pane && !state.tab_of(*pane).second)
    return std::unexpected(not_found(fmt::format("no pane {}", *pane)));
  if (pane && state.agent_in(*pane)) {
    return std::unexpected(ApiFailure{"busy", fmt::format("an agent already runs in {}", *pane)});
  }
  const WorkspaceRecord* active = state.active();
  if (!active) return std::unexpected(not_found("no workspace is open"));
  fs::path cwd = active->cwd;
  if (pane) {
    if (const PaneRecord* record = state.pane(*pane)) cwd = record->cwd;
  }
  std::vector<std::string> argv{program->string()};
  argv.insert(argv.end(), std::make_move_iterator(args.begin()),
              std::make_move_iterator(args.end()));
  auto ran = s.run_in_pane(pane, argv, cwd);
  if (!ran) return std::unexpected(ran.error());
  auto [workspace, tab] = state.tab_of(*ran);
  AgentRecord agent;
  agent.pane = *ran;
  agent.kind = std::move(kind);
  agent.name = name.empty() ? *ran : std::move(name);
  agent.argv = std::move(argv);
  agent.workspace_id = workspace ? workspace->id : std::string();
  agent.cwd = cwd;
  agent.started = unix_now();
  state.agents.push_back(agent);
  (void)s.focus_pane(agent.pane);
  s.events().publish("agent.started", json_object({{"pane", agent.pane}, {"name", agent.name}}));
  return json_object({{"pane", agent.pane}, {"name", agent.name}});
}

// What "agent.keys" names: a few keys by name, anything else is refused.
std::optional<std::string> key_bytes(std::string_view key) {
  static const std::pair<std::string_view, std::string_view> kKeys[] = {
      {"escape", "\x1b"},  {"enter", "\r"},    {"tab", "\t"},    {"backspace", "\x7f"},
      {"ctrl-c", "\x03"},  {"ctrl-d", "\x04"}, {"up", "\x1b[A"}, {"down", "\x1b[B"},
      {"right", "\x1b[C"}, {"left", "\x1b[D"}, {"space", " "},
  };
  for (const auto& [name, bytes] : kKeys) {
    if (key == name) return std::string(bytes);
  }
  return std::nullopt;
}

void set_status(LiveSession& s, AgentRecord& agent, std::string status) {
  if (agent.status == status) return;
  agent.status = std::move(status);
  s.events().publish(
      "agent.status_changed",
      json_object({{"pane", agent.pane}, {"name", agent.name}, {"status", agent.status}}));
}

}  // namespace

void add_agent_methods(MethodTable& t) {
  t["agent.list"] = +[](DaemonLoop& loop, const Json&) {
    return on_session(loop, [](LiveSession& s) -> Outcome<Json> { return agent_rows(s); });
  };
  // The daemon keeps no resumable sessions of its own: the demo's history is a transcript file.
  t["agent.sessions"] = +[](DaemonLoop&, const Json&) -> Outcome<Json> {
    return json_object({{"sessions", Json::array()}});
  };
  t["agent.start"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto name = text_param(p, "name");
    auto kind = text_param(p, "kind");
    if (!name) return std::unexpected(name.error());
    if (!kind) return std::unexpected(kind.error());
    return on_session(loop, [&](LiveSession& s) {
      return start_agent(s, *name, *kind, text_list(p, "args"), optional_text(p, "pane"));
    });
  };
  t["agent.prompt"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto target = text_param(p, "target");
    auto text = text_param(p, "text");
    if (!target) return std::unexpected(target.error());
    if (!text) return std::unexpected(text.error());
    return on_session(loop, [&](LiveSession& s) -> Outcome<Json> {
      AgentRecord* agent = find_agent(s.state(), *target);
      if (!agent) return std::unexpected(no_agent(*target));
      // The text as typed, then Enter: what a person at the agent's prompt would do.
      if (auto sent = s.send_to_pane(agent->pane, *text + "\r"); !sent) {
        return std::unexpected(sent.error());
      }
      set_status(s, *agent, "working");
      return ok();
    });
  };
  t["agent.keys"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto target = text_param(p, "target");
    if (!target) return std::unexpected(target.error());
    std::string bytes;
    for (const auto& key : text_list(p, "keys")) {
      auto b = key_bytes(key);
      if (!b) return std::unexpected(ApiFailure{"bad_request", fmt::format("unknown key {}", key)});
      bytes += *b;
    }
    return on_session(loop, [&](LiveSession& s) -> Outcome<Json> {
      AgentRecord* agent = find_agent(s.state(), *target);
      if (!agent) return std::unexpected(no_agent(*target));
      if (auto sent = s.send_to_pane(agent->pane, bytes); !sent)
        return std::unexpected(sent.error());
      return ok();
    });
  };
  t["agent.name"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto pane = text_param(p, "pane");
    if (!pane) return std::unexpected(pane.error());
    const bool clear = flag_param(p, "clear");
    auto name = optional_text(p, "name");
    if (!clear && !name)
      return std::unexpected(ApiFailure{"bad_request", "give `name` or `clear`"});
    return on_session(loop, [&](LiveSession& s) -> Outcome<Json> {
      AgentRecord* agent = s.state().agent_in(*pane);
      if (!agent) return std::unexpected(no_agent(*pane));
      agent->name = clear ? agent->pane : *name;
      s.events().publish("agent.changed",
                         json_object({{"pane", agent->pane}, {"name", agent->name}}));
      return ok();
    });
  };
  t["agent.read"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto target = text_param(p, "target");
    if (!target) return std::unexpected(target.error());
    const int lines =
        static_cast<int>(std::clamp<std::uint64_t>(count_param(p, "lines").value_or(8), 1, 500));
    return on_session(loop, [&](LiveSession& s) -> Outcome<Json> {
      AgentRecord* agent = find_agent(s.state(), *target);
      const Terminal* term = agent ? s.terminal(agent->pane) : nullptr;
      if (!term) return std::unexpected(no_agent(*target));
      return json_object({{"text", term->last_lines(static_cast<std::size_t>(lines))}});
    });
  };
  t["agent.fork"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto target = text_param(p, "target");
    if (!target) return std::unexpected(target.error());
    return on_session(loop, [&](LiveSession& s) -> Outcome<Json> {
      AgentRecord* agent = find_agent(s.state(), *target);
      if (!agent) return std::unexpected(no_agent(*target));
      const AgentRecord copy = *agent;
      std::vector<std::string> args(copy.argv.begin() + (copy.argv.empty() ? 0 : 1),
                                    copy.argv.end());
      return start_agent(s, copy.name + "-fork", copy.kind, std::move(args), std::nullopt);
    });
  };
  t["agent.resume"] = +[](DaemonLoop&, const Json& p) -> Outcome<Json> {
    auto id = text_param(p, "session_id");
    if (!id) return std::unexpected(id.error());
    return std::unexpected(not_found(fmt::format("no agent session {}", *id)));
  };
  // How an agent program tells the daemon what it is doing (the demo agent does, through
  // `fake-dasko uhp proxy`): "working", "blocked" when it waits for the person, "done", "idle".
  t["agent.status"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto pane = text_param(p, "pane");
    auto status = text_param(p, "status");
    if (!pane) return std::unexpected(pane.error());
    if (!status) return std::unexpected(status.error());
    if (std::ranges::find(kStatuses, *status) == std::end(kStatuses)) {
      return std::unexpected(ApiFailure{"bad_request", fmt::format("unknown status {}", *status)});
    }
    return on_session(loop, [&](LiveSession& s) -> Outcome<Json> {
      AgentRecord* agent = s.state().agent_in(*pane);
      if (!agent) return std::unexpected(no_agent(*pane));
      set_status(s, *agent, *status);
      return ok();
    });
  };
}

}  // namespace korvo_testing::fake_dasko::live
