// korvo/gui/ports_tab/forwards.h — the Ports tab's port forwards: one entry per (machine, remote
// port) that is starting, running (the entry owns the `ssh` child's PortForward, which kills a
// child it has not reaped when the entry is dropped) or closed with a message, and the reaping
// of forwards whose child has ended. UI thread only.
//   if (ports_tab::reap_forwards(forwards)) cx.notify();
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "korvo_client/ports.h"

namespace korvo::gui::ports_tab {

// What a forward whose `ssh` child ended shows.
inline constexpr std::string_view kConnectionClosed = "The connection closed";

// A forward of `port` on the machine named `host`: the same port on two machines is two entries.
struct ForwardKey {
  std::string host;
  std::uint16_t port = 0;
  friend auto operator<=>(const ForwardKey&, const ForwardKey&) = default;
};

struct ForwardStarting {};
struct ForwardRunning {
  korvo_client::ports::PortForward forward;
  std::uint16_t local_port = 0;
};
struct ForwardClosed {
  std::string message;
};
using ForwardState = std::variant<ForwardStarting, ForwardRunning, ForwardClosed>;
using Forwards = std::map<ForwardKey, ForwardState>;

// Every running forward whose child has ended (or can no longer be waited for) becomes closed
// with kConnectionClosed; its PortForward, having reaped the child, goes without a signal.
// True when any did.
bool reap_forwards(Forwards& forwards);

// Removes the entry of `key` while it is still starting (a request that gave up). True if it did.
bool drop_starting(Forwards& forwards, const ForwardKey& key);

}  // namespace korvo::gui::ports_tab
