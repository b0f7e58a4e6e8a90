// korvo/gui/window/session/daemon_workers.h — the window's starters of the daemon's jobs that the
// settings page's Dasko section and the session menu ask for: a release check, update now, the
// server's restart, and stopping or deleting a session. Each runs on a worker; the daemon topic (or
// the session-commands topic) brings the answer to the event pump.
//   spawn_daemon_release_check(view, cx);  // the section reads busy until the answer
#pragma once

#include <string>

#include "korvo/gui/jobs/topic_names.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;
struct DaskoCommandResult;

// The installed version and the engine's check; the section shows "Checking Dasko releases…".
void spawn_daemon_release_check(KorvoView& view, korvo_ui::Context& cx);
// The check and, when it finds a newer release, its install; "Updating Dasko…".
void spawn_daemon_update_now(KorvoView& view, korvo_ui::Context& cx);
// "--session <session> server restart" with DASKO_HOME set when the window has a daemon home;
// the restart shows as running until the command's outcome arrives.
void spawn_daemon_restart(KorvoView& view, korvo_ui::Context& cx);
// "session stop NAME" or "session delete NAME" on the window's daemon home.
void spawn_session_command(KorvoView& view, korvo_ui::Context& cx, const std::string& name,
                           bool deleted);

// The restart's message: what the command printed, marked as an error when it failed.
jobs::DaemonMessage daemon_command_done(DaskoCommandResult result);

}  // namespace korvo::gui
