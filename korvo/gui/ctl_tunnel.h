// korvo/gui/ctl_tunnel.h — the window's control tunnels: one control tunnel (an ssh reverse
// forward of "korvo-remote.sock" on a machine to this window's "korvo.sock") for each machine on
// which agents may drive the window. The window's event pump hands the wanted machines to sync();
// each tunnel runs on its own thread "korvo-ctl-tunnel", comes back after it fails, and publishes
// its state for the ports tab; the generation counter tells the pump when to redraw.
//   ctl_tunnel::sync({{"build-box", target}}, config_dir / "korvo.sock");
//   if (ctl_tunnel::generation() != seen) redraw();
//   ctl_tunnel::stop_all();  // when a main window closes
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/ssh_target.h"

namespace korvo::gui::ctl_tunnel {

struct TunnelState {
  enum class Kind { Connecting, Up, Down };
  Kind kind = Kind::Connecting;
  std::string reason;  // why it is down; empty otherwise

  friend bool operator==(const TunnelState&, const TunnelState&) = default;
};

// A machine whose agents may reach the window, and how it is reached.
struct WantedTunnel {
  std::string machine_id;
  korvo_client::transport::SshTarget target;
};

// The wait before the next start, by the number of consecutive failed starts (0: the tunnel was
// up and then ended). Quick after a drop, which is usually a network blip; slow for a machine
// that keeps refusing, so that it costs little.
inline constexpr std::array<std::chrono::seconds, 5> kRetryWaits{
    std::chrono::seconds(2), std::chrono::seconds(5), std::chrono::seconds(15),
    std::chrono::seconds(30), std::chrono::seconds(60)};
// kRetryWaits[failures], the last entry from 4 failures on.
std::chrono::seconds retry_wait(std::size_t failures);

// Makes the running tunnels match `wanted`: a tunnel whose machine left the list, or whose
// target changed, is stopped (its process killed) and its state removed at once; a new machine
// gets the state Connecting and a thread that keeps its tunnel open towards `local_socket`.
// Machines already running are left alone, whatever their state. Any thread; does not block on
// ssh.
void sync(const std::vector<WantedTunnel>& wanted, const std::filesystem::path& local_socket);

// That machine's state; none when it has no tunnel.
std::optional<TunnelState> state(std::string_view machine_id);

// Stops every tunnel and forgets them all.
void stop_all();

// Rises by one whenever a tunnel is added or removed or a state changes; compare values only.
std::uint64_t generation();

}  // namespace korvo::gui::ctl_tunnel
