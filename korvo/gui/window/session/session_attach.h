// korvo/gui/window/session/session_attach.h — attaching a window to a session of this computer by
// name (the palette, the session menu, a session that was just started), and how any part of the
// window reaches a daemon's request API. The attach runs on a worker and the event pump applies
// the newest attempt only: a slow daemon never freezes the window, and the last pick wins.
//   connect_session(view, cx, "work");
//   auto client = control_target(view, std::nullopt);  // <daemon home>/sessions/work/dasko.sock
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "korvo/gui/jobs/job_target.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

// What the window reports when a caller finds no control client for an endpoint.
inline constexpr std::string_view kNoControlConnection =
    "no control connection for the selected endpoint";

// Attaches the window to the session `name` ("default" is the daemon's default session): checks
// the name, then attaches on a worker. A bad name, a failed attach or a refused thread shows
// "couldn't attach to {name}: {error}" and leaves the window as it was. The started attempt's
// number, none when none started.
std::optional<std::uint64_t> connect_session(KorvoView& view, korvo_ui::Context& cx,
                                             std::string_view name);

// Pump (session connection events): applies the newest finished attach; older ones are dropped.
// A stop that waits for an attempt learns whether that attempt moved the window away.
bool apply_attach_results(KorvoView& view, korvo_ui::Context& cx);

// A control client for `machine`'s daemon (none: this computer's session), or none when the
// machine is not in the window's list or has no SSH profile. Built fresh for every use.
jobs::ControlTarget control_target(const KorvoView& view,
                                   const std::optional<std::string>& machine);
// The current endpoint's request API: the machine's SSH target when it has one, else this
// computer's session socket.
korvo_client::control::Endpoint dasko_socket_for_endpoint(const KorvoView& view);

// Stores the session and endpoint on show as the last ones, saving only when they changed.
void remember_last_session(KorvoView& view);

}  // namespace korvo::gui
