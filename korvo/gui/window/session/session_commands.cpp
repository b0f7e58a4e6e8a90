/*
 * Starts a confirmed stop or delete, or parks a stop until the window has left the session.
 * starting_sessions holds the busy names, and each path that starts no command takes its name out
 * again. A parked stop lives in AttachAttempts, where apply_attach_results fills in `moved` for
 * start_stop_after_attach to act on.
 */
#include "korvo/gui/window/session/session_commands.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/window/session/daemon_workers.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/session/session_attach_attempts.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/discovery.h"

namespace korvo::gui {

void confirm_session_command(KorvoView& v, korvo_ui::Context& cx, const std::string& name,
                             bool deleted) {
  if (!v.core.starting_sessions.insert(name).second) return;
  cx.notify();
  const bool current = name == v.session_name.value_or("default");
  if (deleted || !current) {
    spawn_session_command(v, cx, name, deleted);
    return;
  }
  const auto other = std::ranges::find_if(
      v.core.session_infos, [&](const auto& s) { return s.running && s.name != name; });
  if (other == v.core.session_infos.end()) {
    v.core.starting_sessions.erase(name);
    v.toasts.push(ToastLevel::Info, std::nullopt,
                  fmt::format("{} is the only running session", name), cx.app().now());
    return;
  }
  const auto attempt = connect_session(v, cx, other->name);
  // connect_session has already shown the reason, so only the busy mark is undone.
  if (!attempt) {
    v.core.starting_sessions.erase(name);
    return;
  }
  // Set after the spawn without a race: outcomes are applied by the pump on this same thread, so
  // none is handled before this line.
  v.core.attaches->stop = StopAfterAttach{name, *attempt, std::nullopt};
}

bool start_stop_after_attach(KorvoView& v, korvo_ui::Context& cx) {
  auto& stop = v.core.attaches->stop;
  // An empty `moved` means that the attach is still running.
  if (!stop || !stop->moved) return false;
  StopAfterAttach ended = *std::move(stop);
  stop.reset();
  if (*ended.moved) {
    spawn_session_command(v, cx, ended.name, false);
  } else {
    v.core.starting_sessions.erase(ended.name);
  }
  return true;
}

}  // namespace korvo::gui
