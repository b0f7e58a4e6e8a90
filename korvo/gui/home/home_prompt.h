// korvo/gui/home/home_prompt.h — the window's side of the home page's prompt composer: opening
// it with fresh choices, the workspaces it offers (every visible endpoint's, in endpoint order),
// the agent configurations of the selected workspace's machine, the per-frame upkeep of the
// four lists, the send that starts an agent, the keys of the home page and the pump's steps for
// the results. UI thread; the fetches and the send run on workers.
//   open_agent_picker(view);          // "New Agent"
//   send_home_prompt(view, cx);       // the send button, Enter
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "korvo_client/messages.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/events.h"

namespace korvo::gui {
class KorvoView;
namespace jobs {
struct AgentModels;
}
}  // namespace korvo::gui

namespace korvo::gui::home {

// A workspace the composer offers: its machine (none: this computer) and the daemon's record.
struct WorkspaceChoice {
  std::optional<std::string> machine;
  korvo_client::ShellWorkspace workspace;
};

// Opens the home page ("New Agent") with fresh choices: the folder picker closes, the dropdowns
// and the status line are reset, the machines are refreshed, the agent configurations of the
// selected machine are loaded and the lists rebuilt; the first active workspace of the window's
// own endpoint becomes selected.
void open_agent_picker(KorvoView& view, korvo_ui::Context& cx);
// Every visible endpoint's workspaces, this computer first, in the order of the workspace list.
// A top-level workspace whose folder is its machine's home ("~") is left out; a nested one stays.
std::vector<WorkspaceChoice> workspace_choices(const KorvoView& view);
// The selected choice, or none (no workspaces, or a selection past the choices).
std::optional<WorkspaceChoice> selected_workspace(const KorvoView& view);
// The selected choice's machine, "local" for this computer or when nothing is selected.
std::string selected_machine_key(const KorvoView& view);
// Loads the selected machine's configurations from the cache when the machine changed (or none
// are loaded) and asks for that machine's configurations unless they are known or being fetched.
void refresh_agent_choices(KorvoView& view);
// Asks for the agent configurations of `machine` ("local" for this computer) unless they are
// cached or being fetched; they arrive in the cache (the machines topic). Nothing for a machine
// that is not saved or has no SSH target.
void load_agent_choices(KorvoView& view, const std::string& machine);
// The governing configuration's arguments for the selected model and effort; empty without one.
std::vector<std::string> agent_launch_args(const KorvoView& view);
// The root render's upkeep: while the composer is active, rebuilds the lists when their inputs
// changed, and applies the pending target.
void refresh_home_choices(KorvoView& view);
// Selects the first workspace that is the pending target (same machine; the same path as text,
// or the same canonical path) and forgets the target; without a match it waits.
void default_agent_target(KorvoView& view);
// The workspace picker opened `path` on `machine` ("local" for this computer): while the home
// page is open it becomes the pending target, selected once the workspace list holds it.
void take_opened_folder(KorvoView& view, const std::string& machine, const std::string& path);
// A machine's agent configurations arrived (the machines topic): cached, and the choices are
// marked out of date for the pump's agent-choices step.
void take_agent_models(KorvoView& view, jobs::AgentModels models);
// Pump step 40: out-of-date choices are reloaded and rebuilt. True when they were.
bool refresh_stale_home_choices(KorvoView& view, korvo_ui::Context& cx);

// Starts an agent with the prompt: in the selected workspace on its machine, or without one in a
// new folder under the configuration directory's "sessions". A refusal only sets the status line.
void send_home_prompt(KorvoView& view, korvo_ui::Context& cx);

// What the home page's keys need of the pages that open over it or beside it: the agent session
// opened over the page and the overview's reply box. Their own code gives them their state.
class HomeNeighbours {
 public:
  virtual ~HomeNeighbours() = default;
  // An agent session is open over the page (and was not opened as a page of its own).
  virtual bool session_over_page() = 0;
  virtual void close_session() = 0;
  // The reply box has a target and takes the keys.
  virtual bool reply_active() = 0;
  virtual void deactivate_reply() = 0;
  virtual void send_reply() = 0;
  // Escape in the reply box: its own first step, else the box is emptied.
  virtual void escape_reply() = 0;
  // Leaving the page: the overview's open item and the reply box go.
  virtual void leave_page() = 0;
};
// The window's neighbours of its home page: korvo/gui/window/root/home_neighbours.h.

// The home page's keys, first rule that applies wins: the agent session over the page, the
// reply box, then the chips without an open dropdown, else the open dropdown's selection and
// filter. True when the page must be redrawn; an ignored key is not (a send redraws itself).
bool home_key_down(KorvoView& view, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx,
                   HomeNeighbours& neighbours);

}  // namespace korvo::gui::home
