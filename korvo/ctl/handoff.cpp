// korvo/ctl/handoff.cpp — choosing the main window for a request and answering what its handler
// gives back.
#include "korvo/ctl/handoff.h"

#include <algorithm>
#include <utility>

#include "korvo/ctl/reply.h"
#include "korvo_client/log.h"

namespace korvo::ctl {
namespace {

// The active window wins even when another main window stands before it. If it is not a main
// window, order decides: with 1 active but not main and the order 1, 4, 2, window 4 is chosen.
std::optional<WindowHost::WindowId> choose_window(WindowHost& host) {
  if (auto active = host.active_window(); active && host.is_main_window(*active)) return active;
  for (WindowHost::WindowId window : host.windows()) {
    if (host.is_main_window(window)) return window;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Requests> serve(const std::filesystem::path& config_dir, ServerTimes times,
                              RequestWake on_request) {
  auto requests = listen(config_dir / kSocketFile, times, std::move(on_request));
  if (!requests) {
    korvo_client::log::warn("korvo::gui::ctl",
                            "korvo ctl is unavailable: " + requests.error().display());
    return std::nullopt;
  }
  return std::move(*requests);
}

void serve_pending(WindowHost& host, Pending pending) {
  // Answered before a window is looked for, so ping succeeds even when none is open.
  if (std::holds_alternative<cmd::Ping>(pending.request)) {
    pending.answer(Reply{.ok = true});
    return;
  }
  auto window = choose_window(host);
  if (!window) {
    pending.answer(Reply{.ok = false, .error = "no korvo window is open"});
    return;
  }
  // The handler gets a copy of the shared pointer, so pending can still answer when the update
  // fails.
  auto outcome = host.handle_request(*window, pending.request, pending.slot);
  if (!outcome) {
    pending.answer(Reply{.ok = false, .error = "the window is busy: " + outcome.error()});
  } else if (*outcome) {
    // The first star opens the expected, the second the optional reply.
    pending.answer(std::move(**outcome));
  }
  // Otherwise the handler's clone of the slot keeps the request open; this one is let go.
}

bool serve_available(WindowHost& host, const Requests& requests) {
  while (true) {
    auto pending = requests.try_recv();
    // An empty channel also ends the loop, but with true, so the caller comes back later.
    if (!pending) return pending.error() != korvo_client::channel::ChannelError::Disconnected;
    serve_pending(host, std::move(*pending));
  }
}

}  // namespace korvo::ctl
