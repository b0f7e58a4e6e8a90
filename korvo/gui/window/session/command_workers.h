// korvo/gui/window/session/command_workers.h — the window's session commands that run on workers:
// starting a session, a new local terminal, opening a saved workspace, the GitHub account probe and
// the daemon's version, and the automation detail. Each starter checks what it can on the UI
// thread, sets its guard and returns at once; the worker posts one result on its topic and the
// event pump applies it.
//   open_saved_workspace(view, cx, recent.front());
#pragma once

#include <string>

#include "korvo/ui_state.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

// Starts the daemon server of session `name` unless a start for it runs; "starting {name}…".
void spawn_session_start(KorvoView& view, korvo_ui::Context& cx, const std::string& name);
// Asks this computer's session for a new tab; "opening a local terminal…".
void start_local_terminal(KorvoView& view, korvo_ui::Context& cx);
// Opens a remembered workspace on its endpoint; one of another session or of a machine that is
// no longer saved is refused with a toast and nothing opens.
void open_saved_workspace(KorvoView& view, korvo_ui::Context& cx,
                          const settings::SavedWorkspace& workspace);
// Probes the GitHub account; the probe's start is stamped so that the page shows it checking.
void spawn_github_probe(KorvoView& view, korvo_ui::Context& cx);
// Asks the installed daemon's version (the settings page shows it).
void spawn_daemon_version(KorvoView& view, korvo_ui::Context& cx);
// Loads automation `id`'s detail for the automations page: its detail slot goes to loading for
// `id`, and back to what it held when the system refuses the thread.
void spawn_automation_detail(KorvoView& view, korvo_ui::Context& cx, const std::string& id);

}  // namespace korvo::gui
