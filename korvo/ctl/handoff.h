// korvo/ctl/handoff.h — the window's side of the control socket: starts the server for the window
// process and serves each request on the UI thread through the chosen main window's handler, so
// that every request is answered once, at once or later through its slot.
//   auto requests = korvo::ctl::serve(korvo_client::discovery::korvo_config_dir());
//   // on the UI thread, whenever the event loop is idle:
//   if (requests && !korvo::ctl::serve_available(app, *requests)) requests.reset();
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "korvo/ctl/request.h"
#include "korvo/ctl/server.h"

namespace korvo::ctl {

// What a main window's handler gives back: a reply to send now, or none when it has kept its
// clone of the slot and answers later through `answer`.
using HandlerOutcome = std::optional<Reply>;

// What the hand-off needs of the application. Implemented by the window layer; every call is
// made on the UI thread.
class WindowHost {
 public:
  using WindowId = std::uint64_t;
  virtual ~WindowHost() = default;

  // The application's active window, if any.
  virtual std::optional<WindowId> active_window() = 0;
  // Every open window in the application's window order.
  virtual std::vector<WindowId> windows() = 0;
  // Whether the window's root view is the main window view.
  virtual bool is_main_window(WindowId window) = 0;
  // Updates `window` and, inside that update, runs its request handler with `request` and a
  // clone of its slot. Error: why the update could not run (the window is gone, cannot be
  // updated now, or its root view is no longer the main window view).
  virtual std::expected<HandlerOutcome, std::string> handle_request(
      WindowId window, const Request& request, std::shared_ptr<ReplySlot> slot) = 0;
};

// Starts the control-socket server on `config_dir`/korvo.sock (KORVO_CTL_SOCKET plays no part
// here). On failure logs "korvo ctl is unavailable: ..." at warning level and gives none: the
// window then runs without a control socket.
// `on_request` runs on a client thread after each request is handed over (see listen()).
std::optional<Requests> serve(const std::filesystem::path& config_dir, ServerTimes times = {},
                              RequestWake on_request = {});

// Serves one request: `ping` is answered here; anything else goes to the active main window, or
// else the first main window in window order. Always answers, unless the handler kept the slot.
void serve_pending(WindowHost& host, Pending pending);

// Serves every request that has arrived, in order, without waiting. False once the channel has
// ended (the listener is gone): the caller then stops calling.
bool serve_available(WindowHost& host, const Requests& requests);

}  // namespace korvo::ctl
