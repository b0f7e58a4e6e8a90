// testing/fake_dasko/live/live_session.cpp — the session's start, the programs in its panes, the
// end of a pane and saving the state.
#include "testing/fake_dasko/live/live_session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <fstream>

namespace korvo_testing::fake_dasko::live {
namespace {

namespace fs = std::filesystem;
using korvo_client::Json;

// Variables that belong to the daemon's own start or to a window that started it, not to the
// programs in its panes.
constexpr std::string_view kDropped[] = {"FAKE_DASKO_SCRIPT=", "FAKE_DASKO_LOG=",
                                         "KORVO_DEBUG_TREE=", "COLUMNS=", "LINES="};

bool write_file_atomically(const fs::path& file, std::string_view text) {
  const fs::path temporary = file.string() + ".tmp";
  {
    korvo_client::UniqueFd fd(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (fd.get() < 0) return false;
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(fd.get(), text.data() + done, text.size() - done);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
  }
  std::error_code ec;
  fs::rename(temporary, file, ec);
  return !ec;
}

}  // namespace

std::string program_name(const std::vector<std::string>& argv) {
  return argv.empty() ? std::string() : fs::path(argv.front()).filename().string();
}

LiveSession::LiveSession(LiveOptions options, EventBus& events, const EventLog& log)
    : options_(std::move(options)), events_(events), log_(log) {}

LiveSession::~LiveSession() = default;

std::expected<void, std::string> LiveSession::start(std::optional<SessionState> saved) {
  if (saved) state_ = std::move(*saved);
  if (state_.workspaces.empty()) {
    WorkspaceRecord home;
    home.id = state_.fresh_id("ws-");
    home.index = 1;
    // Built, not assigned from a literal: GCC 12 at -O3 reports a false -Wstringop-overflow for
    // the literal's copy here.
    home.name = std::string(1, '~');
    home.cwd = options_.home;
    state_.workspaces.push_back(std::move(home));
    state_.active_workspace = state_.workspaces.front().id;
  }
  for (auto& workspace : state_.workspaces) {
    if (workspace.tabs.empty()) add_shell_tab(workspace, workspace.cwd);
  }
  relayout();
  std::size_t started = 0;
  std::string first_error;
  for (const auto& pane : std::vector<PaneRecord>(state_.panes)) {
    if (running_.contains(pane.id)) {
      ++started;
      continue;
    }
    // An agent's pane runs its agent again; one that cannot start gives its pane a shell.
    if (AgentRecord* agent = state_.agent_in(pane.id)) {
      agent->status = "working";
      if (spawn(pane.id, agent->argv, agent->cwd)) {
        ++started;
        continue;
      }
      std::erase_if(state_.agents, [&](const AgentRecord& a) { return a.pane == pane.id; });
    }
    if (auto spawned = spawn(pane.id, {options_.shell}, pane.cwd); spawned) {
      ++started;
    } else if (first_error.empty()) {
      first_error = spawned.error().message;
    }
  }
  if (started == 0) return std::unexpected(first_error);
  relayout();
  unsaved_ = true;
  save_if_changed();
  return {};
}

std::vector<std::string> LiveSession::pane_environment(std::string_view pane) const {
  std::vector<std::string> env;
  for (const auto& entry : options_.environment) {
    const bool ours = entry.starts_with("TERM=") || entry.starts_with("COLORTERM=") ||
                      entry.starts_with("DASKO_");
    const bool dropped = std::ranges::any_of(
        kDropped, [&](std::string_view prefix) { return entry.starts_with(prefix); });
    if (!ours && !dropped) env.push_back(entry);
  }
  env.push_back("TERM=xterm-256color");
  env.push_back("COLORTERM=truecolor");
  // The pane's programs reach their daemon as a daemon's own would tell them to.
  env.push_back(fmt::format("DASKO_SESSION={}", options_.session));
  env.push_back(fmt::format("DASKO_PANE={}", pane));
  if (!options_.self.empty()) env.push_back(fmt::format("DASKO_BIN={}", options_.self.string()));
  if (!options_.daemon_home.empty()) {
    env.push_back(fmt::format("DASKO_HOME={}", options_.daemon_home.string()));
  }
  return env;
}

Outcome<> LiveSession::spawn(std::string_view pane, const std::vector<std::string>& argv,
                             const fs::path& cwd) {
  // The size is set right by the next layout; a small start keeps a shell's first prompt sane.
  auto child = PtyChild::spawn(argv, pane_environment(pane), cwd, 24, 80);
  if (!child) return std::unexpected(ApiFailure{"internal", child.error()});
  log_.line(fmt::format("live spawn {} {} pid={}", pane, program_name(argv), child->pid()));
  running_.erase(std::string(pane));  // hangs up what ran there before
  running_.try_emplace(std::string(pane), *std::move(child), 24, 80);
  return {};
}

std::string LiveSession::add_shell_tab(WorkspaceRecord& workspace, const fs::path& cwd) {
  const std::string pane = state_.fresh_id("%");
  state_.panes.push_back(PaneRecord{pane, cwd});
  TabRecord tab;
  tab.id = state_.fresh_id("tab-");
  tab.layout = PaneLayout::single(pane);
  tab.focused = pane;
  workspace.tabs.push_back(std::move(tab));
  workspace.active_tab = workspace.tabs.size() - 1;
  return pane;
}

void LiveSession::poll_set(std::vector<pollfd>& out) const {
  for (const auto& [pane, run] : running_) {
    if (run.child.fd() < 0) continue;
    const short events = static_cast<short>(POLLIN | (run.child.has_pending_input() ? POLLOUT : 0));
    out.push_back(pollfd{run.child.fd(), events, 0});
  }
}

void LiveSession::on_ready(int fd, short revents) {
  const auto it = std::ranges::find_if(running_, [&](const auto& r) { return r.second.child.fd() == fd; });
  if (it == running_.end()) return;
  Running& run = it->second;
  if (revents & POLLOUT) run.child.flush();
  if (!(revents & (POLLIN | POLLHUP | POLLERR))) return;
  std::string output;
  if (run.child.read_into(output)) {
    if (output.empty()) return;
    run.terminal.feed(output);
    if (std::string answer = run.terminal.take_output(); !answer.empty()) run.child.write(answer);
    changed_screen();
    return;
  }
  // Hung up: the program is gone (or has closed its terminal, which ends it here too).
  const std::string pane = it->first;
  const std::optional<int> status = run.child.poll_exit();
  running_.erase(it);
  forget_pane(pane, status);
}

void LiveSession::forget_pane(std::string_view pane, std::optional<int> exit_status) {
  Json data{{"pane", std::string(pane)}};
  if (exit_status && WIFEXITED(*exit_status)) data["exit_code"] = WEXITSTATUS(*exit_status);
  log_.line(fmt::format("live closed {}", pane));
  if (const AgentRecord* agent = state_.agent_in(pane)) {
    events_.publish("agent.stopped", Json{{"pane", agent->pane}, {"name", agent->name}});
    std::erase_if(state_.agents, [&](const AgentRecord& a) { return a.pane == pane; });
  }
  auto [workspace, tab] = state_.tab_of(pane);
  if (tab) {
    if (!tab->layout.remove(pane)) {
      // The tab's only pane: the tab goes with it.
      const auto at = static_cast<std::size_t>(tab - workspace->tabs.data());
      events_.publish("tab.closed", Json{{"tab", std::to_string(at + 1)}, {"tab_id", tab->id}});
      workspace->tabs.erase(workspace->tabs.begin() + static_cast<std::ptrdiff_t>(at));
      if (workspace->active_tab >= workspace->tabs.size() && workspace->active_tab > 0) {
        --workspace->active_tab;
      } else if (at < workspace->active_tab) {
        --workspace->active_tab;
      }
    } else if (tab->focused == pane) {
      tab->focused = tab->layout.panes().front();
      tab->zoomed = false;
    }
  }
  std::erase_if(state_.panes, [&](const PaneRecord& p) { return p.id == pane; });
  events_.publish("terminal.exited", data);
  events_.publish("pane.closed", data);
  relayout();
  changed_screen();
  changed_state();
}

fs::path LiveSession::folder_of(std::string_view pane) const {
  if (const auto it = running_.find(pane); it != running_.end() && it->second.child.pid() > 0) {
    std::error_code ec;
    fs::path now = fs::read_symlink(fmt::format("/proc/{}/cwd", it->second.child.pid()), ec);
    if (!ec) return now;
  }
  const auto record = std::ranges::find(state_.panes, pane, &PaneRecord::id);
  return record != state_.panes.end() ? record->cwd : options_.home;
}

const Terminal* LiveSession::terminal(std::string_view pane) const {
  const auto it = running_.find(pane);
  return it == running_.end() ? nullptr : &it->second.terminal;
}

Outcome<> LiveSession::send_to_pane(std::string_view pane, std::string_view bytes) {
  const auto it = running_.find(pane);
  if (it == running_.end()) {
    return std::unexpected(ApiFailure{"not_found", fmt::format("no pane {}", pane)});
  }
  it->second.child.write(bytes);
  return {};
}

Outcome<std::string> LiveSession::run_in_pane(std::optional<std::string_view> pane,
                                              const std::vector<std::string>& argv,
                                              const fs::path& cwd) {
  std::string target;
  if (pane && state_.tab_of(*pane).second) {
    target = std::string(*pane);
  } else {
    WorkspaceRecord* workspace = state_.active();
    if (!workspace) return std::unexpected(ApiFailure{"not_found", "no workspace is open"});
    target = add_shell_tab(*workspace, cwd);
    events_.publish("tab.created", Json{{"tab", std::to_string(workspace->tabs.size())}});
  }
  if (PaneRecord* record = state_.pane(target)) record->cwd = cwd;
  if (auto spawned = spawn(target, argv, cwd); !spawned) return std::unexpected(spawned.error());
  relayout();
  changed_screen();
  changed_state();
  return target;
}

void LiveSession::changed_state() { unsaved_ = true; }

void LiveSession::changed_screen() { ++revisions_.screen; }

void LiveSession::changed_workspaces() {
  ++revisions_.workspaces;
  ++revisions_.screen;
  unsaved_ = true;
}

void LiveSession::save_if_changed() {
  if (!unsaved_ || options_.state_file.empty()) return;
  unsaved_ = false;
  if (!write_file_atomically(options_.state_file, write_state(state_).dump(2) + "\n")) {
    log_.line(fmt::format("live cannot save the state to {}", options_.state_file.string()));
  }
}

}  // namespace korvo_testing::fake_dasko::live
