// korvo/gui/window/session/window_workers.h — the background workers a window starts: the connect
// worker of this machine, the machine list, the connect workers of the enabled machines, and the
// daemon's install or update, the session list. Each runs on its own thread, owns copies of what it
// needs and reports through the window's result channels; the event pump applies the results.
#pragma once

#include <string>

#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

// The daemon's set-up state, shown by the daemon set-up page. Installing and Starting block a
// second install or update.
struct DaemonSetup {
  enum class State { NotInstalled, Installing, Starting, Failed };
  State state = State::NotInstalled;
  std::string failure;  // Failed only
  friend bool operator==(const DaemonSetup&, const DaemonSetup&) = default;
};

// What a new window starts before its first tick.
void start_first_workers(KorvoView& view, korvo_ui::Context& cx);

// Connects to this machine's session unless a connect for it already runs ("local" in
// `connecting_endpoints`). A refused thread shows "failed to spawn thread" and clears the guard.
void spawn_connect_worker(KorvoView& view, korvo_ui::Context& cx);

// Lists the daemon's saved machines for the window's session.
void spawn_machine_list_worker(KorvoView& view, korvo_ui::Context& cx);

// Lists the daemon's sessions (a scan of its home folder, which a hung file system can hold) and
// puts the list in `session_infos` when it comes; a list started later wins.
void spawn_session_list_worker(KorvoView& view, korvo_ui::Context& cx);

// Installs or updates the daemon unless an install or start already runs; a failure text of
// an earlier run is dropped.
void spawn_daemon_update(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui
