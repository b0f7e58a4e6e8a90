// testing/fake_dasko/live/live_session.h — the live daemon's session: its state (workspaces,
// tabs, panes, agents, work) and a real program in a pseudo terminal for every pane, each
// screen kept by libvterm. The session protocol reads the composed screen of the active tab and
// sends it input; the API reads and changes the state. Everything here runs on the daemon's one
// thread (daemon_loop.h), which also polls the panes' terminals: no locks, no races.
//   session.open_workspace("/home/me/app");
//   auto update = session.update_since(seen);   // the screen, when it changed
#pragma once

#include <poll.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/messages.h"
#include "korvo_protocol/frame.h"
#include "testing/fake_dasko/event_log.h"
#include "testing/fake_dasko/live/event_bus.h"
#include "testing/fake_dasko/live/outcome.h"
#include "testing/fake_dasko/live/pane_layout.h"
#include "testing/fake_dasko/live/pty_child.h"
#include "testing/fake_dasko/live/session_state.h"
#include "testing/fake_dasko/live/terminal.h"

namespace korvo_testing::fake_dasko::live {

struct LiveOptions {
  std::string session;                   // the served session's name
  std::filesystem::path state_file;      // where the state is kept; empty: not saved
  std::filesystem::path home;            // the folder of the first workspace ("~")
  std::vector<std::string> environment;  // every pane's environment, before the daemon's own
  std::string shell;                     // what a new pane runs
  std::filesystem::path self;            // this program: DASKO_BIN inside the panes
  std::filesystem::path daemon_home;     // DASKO_HOME inside the panes
  // Agent kinds and the program each runs; a kind without one runs the program of its name
  // from PATH, when there is one.
  std::map<std::string, std::filesystem::path, std::less<>> agent_programs;
};

// How far a reader of the screen has come: one number per thing that can change.
struct Revisions {
  std::uint64_t screen = 0;
  std::uint64_t workspaces = 0;
  std::uint64_t sidebars = 0;
};

// What changed since a reader's revisions; each part only when it did.
struct SessionUpdate {
  Revisions now;
  std::optional<korvo_protocol::frame::FrameData> screen;
  std::optional<std::vector<korvo_client::ShellWorkspace>> workspaces;
  std::optional<korvo_client::ShellSidebars> sidebars;
};

class LiveSession {
 public:
  LiveSession(LiveOptions options, EventBus& events, const EventLog& log);
  // Ends every pane's program.
  ~LiveSession();
  LiveSession(const LiveSession&) = delete;
  LiveSession& operator=(const LiveSession&) = delete;

  // Takes the saved state (or starts with one workspace at the home folder) and starts every
  // pane's program: its agent's, else a shell. Fails when not one program can be started.
  std::expected<void, std::string> start(std::optional<SessionState> saved);

  // ---- the daemon loop
  // The terminals to poll, each with POLLIN and, while input waits, POLLOUT.
  void poll_set(std::vector<pollfd>& out) const;
  // Reads what a pane's program wrote, writes what waits for it, and closes the pane of a
  // program that is gone.
  void on_ready(int fd, short revents);
  // Saves the state when it changed since the last save.
  void save_if_changed();

  // ---- the session protocol
  // Where the screen, the workspace list and the sidebar layout stand now.
  const Revisions& revisions() const { return revisions_; }
  SessionUpdate update_since(const Revisions& seen);
  // The window's grid: every pane's terminal is resized to its new box.
  void resize(std::uint16_t columns, std::uint16_t rows);
  void key(const korvo_client::KeyInput& input);
  void paste(std::string_view text);
  // A press focuses the pane under it; reports go to a program that asked for them, and the
  // wheel scrolls the history of a pane whose program did not. A press on the divider between
  // two panes and the drags after it move that divider.
  void mouse(const korvo_client::MouseInput& input);
  // The window's sidebar layout, when newer than the session's.
  void adopt_sidebars(const korvo_client::ShellSidebars& sidebars);
  // The workspace the window navigates to (its id); unknown ids are ignored.
  void focus_workspace(std::string_view id);

  // ---- the API (api_*.cpp): state and the operations that start or end programs
  SessionState& state() { return state_; }
  const LiveOptions& options() const { return options_; }
  EventBus& events() { return events_; }
  const EventLog& log() const { return log_; }

  // A new tab in the active workspace with a shell, focused.
  Outcome<std::string> new_tab();
  // Splits the focused pane of the active tab; `direction` "right" or "down" ("left", "up",
  // "vertical" and "horizontal" as their synonyms).
  Outcome<std::string> split(std::string_view direction);
  // Ends the pane's program and takes it out of its tab; an emptied tab closes.
  Outcome<> close_pane(std::string_view pane);
  // Makes the pane's workspace and tab the active ones and focuses it.
  Outcome<> focus_pane(std::string_view pane);
  Outcome<bool> toggle_zoom(std::string_view pane);
  // Moves the pane beside the focused pane of tab `tab` of its workspace, or into a new tab.
  Outcome<> move_pane(std::string_view pane, std::optional<std::uint16_t> tab);
  Outcome<> focus_tab(std::uint16_t tab);
  Outcome<> close_tab(std::uint16_t tab);
  // A workspace at `folder` (the existing one when a workspace has it), active with a shell.
  Outcome<std::string> open_workspace(const std::filesystem::path& folder);
  Outcome<> close_workspace(std::string_view id);
  // Starts `argv` in `pane` in place of what ran there, or in a new tab of the active workspace.
  Outcome<std::string> run_in_pane(std::optional<std::string_view> pane,
                                   const std::vector<std::string>& argv,
                                   const std::filesystem::path& cwd);
  // Types `bytes` into the pane as its program reads them.
  Outcome<> send_to_pane(std::string_view pane, std::string_view bytes);
  // The pane's screen, and the program's title.
  const Terminal* terminal(std::string_view pane) const;
  // The folder the pane's program is in now (it may have changed folder since it started), else
  // the one it started in, else the home folder.
  std::filesystem::path folder_of(std::string_view pane) const;
  // Nothing to redraw changed, but the state did: save it and tell the readers.
  void changed_state();
  // The layout or something on screen changed.
  void changed_screen();
  void changed_workspaces();

 private:
  // A pane's program and its screen; built in place, since a terminal never moves.
  struct Running {
    Running(PtyChild c, std::uint16_t rows, std::uint16_t columns)
        : child(std::move(c)), terminal(rows, columns) {}
    PtyChild child;
    Terminal terminal;
  };

  std::vector<std::string> pane_environment(std::string_view pane) const;
  Outcome<> spawn(std::string_view pane, const std::vector<std::string>& argv,
                  const std::filesystem::path& cwd);
  std::string add_shell_tab(WorkspaceRecord& workspace, const std::filesystem::path& cwd);
  // Removes the pane from the state after its program ended (or was ended).
  void forget_pane(std::string_view pane, std::optional<int> exit_status);
  void relayout();
  korvo_protocol::frame::FrameData compose_active();
  // Whether the report belonged to a divider drag (and was used for it).
  bool drag_divider(TabRecord& tab, Box area, const korvo_client::MouseInput& input);
  std::vector<korvo_client::ShellWorkspace> shell_workspaces();
  std::string status_text();

  LiveOptions options_;
  EventBus& events_;
  const EventLog& log_;
  SessionState state_;
  std::map<std::string, Running, std::less<>> running_;
  std::uint16_t columns_ = 120;
  std::uint16_t rows_ = 40;
  Revisions revisions_{1, 1, 1};
  // A divider the pointer holds: the split, in which tab, and the press's column (row for a
  // split into rows).
  struct DividerDrag {
    std::string tab;
    PaneLayout::Divider divider;
    int from = 0;
  };
  std::optional<DividerDrag> divider_drag_;
  bool unsaved_ = false;
};

// The pane's program name, for the session title: the file name of argv[0].
std::string program_name(const std::vector<std::string>& argv);

}  // namespace korvo_testing::fake_dasko::live
