// testing/fake_dasko/live/live_session.cpp — the session's start and saving its state. The
// programs in its panes are in live_programs.cpp, its tabs in live_tabs.cpp, its screen in
// live_screen.cpp.
#include "testing/fake_dasko/live/live_session.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>

namespace korvo_testing::fake_dasko::live {
namespace {

namespace fs = std::filesystem;

// Writes a second file beside the target and renames it over the target, so a reader finds either
// the old state or the whole new one. On failure the target stays as it was.
bool write_file_atomically(const fs::path& file, std::string_view text) {
  const fs::path temporary = file.string() + ".tmp";
  {
    korvo_client::UniqueFd fd(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (fd.get() < 0) return false;
    std::size_t done = 0;
    while (done < text.size()) {
      // write() may take fewer bytes than asked, so the loop continues from `done` until all are
      // written.
      const ssize_t n = ::write(fd.get(), text.data() + done, text.size() - done);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
  }
  // The block above has closed the descriptor by now, before the file gets its final name.
  std::error_code ec;
  fs::rename(temporary, file, ec);
  return !ec;
}

}  // namespace

// "/usr/bin/env" gives "env"; an empty argv gives an empty name.
std::string program_name(const std::vector<std::string>& argv) {
  return argv.empty() ? std::string() : fs::path(argv.front()).filename().string();
}

// The bus and the log are kept as references and must outlive the session.
LiveSession::LiveSession(LiveOptions options, EventBus& events, const EventLog& log)
    : options_(std::move(options)), events_(events), log_(log) {}

LiveSession::~LiveSession() = default;

std::expected<void, std::string> LiveSession::start(std::optional<SessionState> saved) {
  if (saved) state_ = std::move(*saved);
  // Also covers a saved state that holds no workspace.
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
    // Adds only the records; the loop below starts the shell, as it does for saved panes.
    if (workspace.tabs.empty()) add_shell_tab(workspace, workspace.cwd);
  }
  relayout();
  std::size_t started = 0;
  std::string first_error;
  // Walks a copy, so the loop stays valid even if state_.panes changes on the way.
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
      // Without its record the pane counts as a plain shell from here on, and the next start does
      // not try the agent again.
      std::erase_if(state_.agents, [&](const AgentRecord& a) { return a.pane == pane.id; });
    }
    if (auto spawned = spawn(pane.id, {options_.shell}, pane.cwd); spawned) {
      ++started;
    } else if (first_error.empty()) {
      first_error = spawned.error().message;
    }
  }
  // One running program is enough; otherwise the first shell's error is reported.
  if (started == 0) return std::unexpected(first_error);
  // The first layout found no terminals for these panes; this one gives the new ones the size of
  // their boxes.
  relayout();
  // Set by hand so that the state is written right after the start, even if nothing in it changed.
  unsaved_ = true;
  save_if_changed();
  return {};
}

// Makes the pane and its tab and turns to that tab, but starts no program and raises no revision;
// that is left to the caller.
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

void LiveSession::changed_state() { unsaved_ = true; }

void LiveSession::changed_screen() { ++revisions_.screen; }

void LiveSession::changed_workspaces() {
  ++revisions_.workspaces;
  // The status line shows the workspace's name and its tabs, so the screen changes along with the
  // list.
  ++revisions_.screen;
  unsaved_ = true;
}

void LiveSession::save_if_changed() {
  if (!unsaved_ || options_.state_file.empty()) return;
  // Cleared before writing: a failed write is logged once, and the next change asks for a save
  // again.
  unsaved_ = false;
  if (!write_file_atomically(options_.state_file, write_state(state_).dump(2) + "\n")) {
    log_.line(fmt::format("live cannot save the state to {}", options_.state_file.string()));
  }
}

}  // namespace korvo_testing::fake_dasko::live
