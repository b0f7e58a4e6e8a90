// testing/fake_dasko/live/live_programs.cpp — the programs in the session's panes: their
// environment, starting one in a pane, reading and writing their terminals, and a pane's end when
// its program is gone. Declared in live_session.h.
#include <sys/wait.h>

#include <fmt/format.h>

#include <algorithm>

#include "testing/fake_dasko/live/json_fields.h"
#include "testing/fake_dasko/live/live_session.h"

namespace korvo_testing::fake_dasko::live {
namespace {

namespace fs = std::filesystem;
using korvo_client::Json;

// Variables that belong to the daemon's own start or to a window that started it, not to the
// programs in its panes.
constexpr std::string_view kDropped[] = {
    "FAKE_DASKO_SCRIPT=", "FAKE_DASKO_LOG=", "KORVO_DEBUG_TREE=", "COLUMNS=", "LINES="};

}  // namespace

// Copies the daemon's environment without the names set below, so none of those appears twice and
// a DASKO_ value inherited from an outer pane can't leak in. An empty self or daemon_home leaves
// its variable out altogether.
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
  // A failed start returns before running_ is touched, so the pane's earlier program keeps
  // running.
  if (!child) return std::unexpected(ApiFailure{"internal", child.error()});
  log_.line(fmt::format("live spawn {} {} pid={}", pane, program_name(argv), child->pid()));
  // The erase must come first: try_emplace does nothing when the key exists and would leave the
  // old program in place. The terminal starts at the same 24 x 80 as the child.
  running_.erase(std::string(pane));  // hangs up what ran there before
  running_.try_emplace(std::string(pane), *std::move(child), 24, 80);
  return {};
}

void LiveSession::poll_set(std::vector<pollfd>& out) const {
  for (const auto& [pane, run] : running_) {
    if (run.child.fd() < 0) continue;
    // POLLOUT is asked for only while input is waiting. A terminal is writable nearly all the
    // time, so asking always would make poll() return at once, over and over.
    const short events = static_cast<short>(POLLIN | (run.child.has_pending_input() ? POLLOUT : 0));
    out.push_back(pollfd{run.child.fd(), events, 0});
  }
}

void LiveSession::on_ready(int fd, short revents) {
  const auto it =
      std::ranges::find_if(running_, [&](const auto& r) { return r.second.child.fd() == fd; });
  // The pane may have gone since poll_set() listed its descriptor.
  if (it == running_.end()) return;
  Running& run = it->second;
  if (revents & POLLOUT) run.child.flush();
  if (!(revents & (POLLIN | POLLHUP | POLLERR))) return;
  std::string output;
  if (run.child.read_into(output)) {
    if (output.empty()) return;
    run.terminal.feed(output);
    // The terminal's replies to queries in the output go back to the program as if typed.
    if (std::string answer = run.terminal.take_output(); !answer.empty()) run.child.write(answer);
    changed_screen();
    return;
  }
  // Hung up: the program is gone (or has closed its terminal, which ends it here too).
  const std::string pane = it->first;
  // The name is copied and the exit status read before the erase, which destroys both the key and
  // the child. The status may be absent if the program hasn't been reaped.
  const std::optional<int> status = run.child.poll_exit();
  running_.erase(it);
  forget_pane(pane, status);
}

// The view must not point into state_, whose records are erased here while it is still in use. The
// events carry exit_code only after a normal exit, not after a signal or an unknown status.
void LiveSession::forget_pane(std::string_view pane, std::optional<int> exit_status) {
  Json data = json_object({{"pane", std::string(pane)}});
  if (exit_status && WIFEXITED(*exit_status))
    set_member(data, {"exit_code", WEXITSTATUS(*exit_status)});
  log_.line(fmt::format("live closed {}", pane));
  if (const AgentRecord* agent = state_.agent_in(pane)) {
    events_.publish("agent.stopped", json_object({{"pane", agent->pane}, {"name", agent->name}}));
    std::erase_if(state_.agents, [&](const AgentRecord& a) { return a.pane == pane; });
  }
  auto [workspace, tab] = state_.tab_of(pane);
  if (tab) {
    if (!tab->layout.remove(pane)) {
      // The tab's only pane: the tab goes with it.
      const auto at = static_cast<std::size_t>(tab - workspace->tabs.data());
      // Published before the erase, which ends the life of the record that tab points to. Tab
      // numbers count from 1.
      events_.publish("tab.closed",
                      json_object({{"tab", std::to_string(at + 1)}, {"tab_id", tab->id}}));
      workspace->tabs.erase(workspace->tabs.begin() + static_cast<std::ptrdiff_t>(at));
      // Keeps the same tab in front where it can: with three tabs and active_tab 1, closing index
      // 0 gives 0. Closing the last tab while it is active (index 2) falls back to 1. At most one
      // step is taken, so the branches must stay exclusive.
      if (workspace->active_tab >= workspace->tabs.size() && workspace->active_tab > 0) {
        --workspace->active_tab;
      } else if (at < workspace->active_tab) {
        --workspace->active_tab;
      }
    } else if (tab->focused == pane) {
      // Zoom ends only when the focused pane closes; losing another pane leaves it on.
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

// Follows a shell's cd by reading its process's current folder from /proc, then falls back to the
// recorded cwd, then to home. The error code keeps a process that has just gone from throwing.
fs::path LiveSession::folder_of(std::string_view pane) const {
  if (const auto it = running_.find(pane); it != running_.end() && it->second.child.pid() > 0) {
    std::error_code ec;
    fs::path now = fs::read_symlink(fmt::format("/proc/{}/cwd", it->second.child.pid()), ec);
    if (!ec) return now;
  }
  const auto record = std::ranges::find(state_.panes, pane, &PaneRecord::id);
  return record != state_.panes.end() ? record->cwd : options_.home;
}

// The pointer lasts only until the pane's entry is erased, by a new spawn() or a hang-up.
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
  // A pane that is in no tab is no error: the program gets a new tab in the active workspace
  // instead. In an existing pane it replaces what runs there, through spawn().
  if (pane && state_.tab_of(*pane).second) {
    target = std::string(*pane);
  } else {
    WorkspaceRecord* workspace = state_.active();
    if (!workspace) return std::unexpected(ApiFailure{"not_found", "no workspace is open"});
    target = add_shell_tab(*workspace, cwd);
    events_.publish("tab.created", json_object({{"tab", std::to_string(workspace->tabs.size())}}));
  }
  // Keeps folder_of()'s fallback in step with the new program's folder.
  if (PaneRecord* record = state_.pane(target)) record->cwd = cwd;
  if (auto spawned = spawn(target, argv, cwd); !spawned) return std::unexpected(spawned.error());
  relayout();
  changed_screen();
  changed_state();
  return target;
}

}  // namespace korvo_testing::fake_dasko::live
