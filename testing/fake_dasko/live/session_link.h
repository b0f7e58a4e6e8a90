// testing/fake_dasko/live/session_link.h — the live daemon's session protocol on
// "dasko-client.sock": after the handshake a window gets the sidebar layout, the workspace list
// and a full frame of the active tab, then diffs of the changed cells, at most one screen message
// per 8 ms however fast the panes' programs write. Its keys, pastes, pointer, grid size, sidebar
// layout and workspace choice go to the session. Every frame received is logged as the scripted
// daemon logs it ("recv <connection> <hex> <message>").
//   auto server = serve_live_sessions(std::move(listener), loop, "work", boot_id, log);
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include "korvo_client/unique_fd.h"
#include "testing/fake_dasko/connection_server.h"
#include "testing/fake_dasko/event_log.h"
#include "testing/fake_dasko/live/daemon_loop.h"

namespace korvo_testing::fake_dasko::live {

// The shortest gap between two screen messages of one connection: a burst of output becomes one
// diff, and a keystroke's echo still shows within a frame of a 120 Hz display.
inline constexpr std::chrono::milliseconds kScreenInterval{8};

// Serves the session protocol of `loop`'s session until destroyed. `loop` and `log` must outlive
// the server.
std::expected<std::unique_ptr<ConnectionServer>, std::string> serve_live_sessions(
    korvo_client::UniqueFd listener, DaemonLoop& loop, std::string session, std::uint64_t boot_id,
    const EventLog& log);

}  // namespace korvo_testing::fake_dasko::live
