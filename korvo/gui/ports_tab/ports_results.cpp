// korvo/gui/ports_tab/ports_results.cpp — the Ports tab's first pump step: the workers' answers
// (listings, forwards started or abandoned, processes stopped) applied to the tab, and the agent
// that asked for a forward answered.
#include "korvo/gui/ports_tab/ports_upkeep.h"

#include <fmt/format.h>

#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "korvo/ctl/reply.h"
#include "korvo/ctl/server.h"
#include "korvo/gui/ctl_tunnel.h"
#include "korvo/gui/jobs/ports_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/ports_tab/port_rows.h"
#include "korvo/gui/ports_tab/ports_tab_state.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_states.h"
#include "korvo_client/json.h"
#include "korvo_client/overloaded.h"

namespace korvo::gui::ports_tab {
namespace {

using ports_tab::ForwardKey;

void ports_toast(KorvoView& v, korvo_ui::Context& cx, ToastLevel level, std::string text) {
  v.toasts.push(level, std::nullopt, std::move(text), cx.app().now());
}

// An agent's forward that started is kept only while its starting entry still waits; the
// agent hears which. True when it is kept.
bool answer_agent_forward(const ports_tab::Forwards& forwards, const ForwardKey& key,
                          const jobs::RunningForward& running,
                          const std::shared_ptr<ctl::ReplySlot>& slot) {
  // Looked up now, not when the agent asked, because the user may have pressed Stop while ssh was
  // starting.
  const auto entry = forwards.find(key);
  if (entry == forwards.end() ||
      !std::holds_alternative<ports_tab::ForwardStarting>(entry->second)) {
    // The agent hears a failure although ssh did start, for example "port 5432 is not forwarded".
    ctl::answer(
        slot, ctl::Reply{.ok = false, .error = fmt::format("port {} is not forwarded", key.port)});
    return false;
  }
  // `already_forwarded` is false because this forward was started just now for the request.
  ctl::answer(slot,
              ctl::Reply{.ok = true,
                         .data = ports_tab::forward_reply(key.port, running.local_port, false)});
  return true;
}

}  // namespace

// Empties the queue of worker messages without waiting, and returns whether the tab needs a
// redraw. Each message is applied in the order it arrived.
bool apply_ports_results(KorvoView& v, korvo_ui::Context& cx) {
  PortsTab& tab = v.pages.get<ports_tab::PortsTab>();
  bool changed = false;
  while (auto message = v.results->ports.rx.try_recv()) {
    std::visit(
        korvo_client::Overloaded{
            [&](jobs::Listing& listing) {
              // Lowered before the machine check: an answer for a machine no longer shown has
              // still ended its request, and returning first would leave the flag raised.
              tab.listing_in_flight = false;
              // The window may have switched machines while the worker was listing, and another
              // machine's ports must not appear under this one.
              if (!holds_endpoint(tab.endpoint, listing.machine)) return;
              if (tab.listing.apply(std::move(listing.ports))) changed = true;
            },
            [&](jobs::Forwarded& forwarded) {
              ForwardKey key{std::move(forwarded.machine), forwarded.port};
              // The entry is checked before anything is stored, since the insert further down
              // would bring back a forward that was stopped.
              if (forwarded.slot && forwarded.result &&
                  !answer_agent_forward(tab.forwards, key, *forwarded.result, forwarded.slot)) {
                return;  // stopped while it started: the forward ends with this message
              }
              // A failed start stays in the map as a closed forward, which keeps its error text
              // for the row until it is dismissed or tried again.
              if (!forwarded.result) {
                tab.forwards.insert_or_assign(
                    std::move(key), ports_tab::ForwardClosed{std::move(forwarded.result.error())});
              } else {
                ports_toast(v, cx, ToastLevel::Success,
                            fmt::format("Forwarded port {} to localhost:{}", forwarded.port,
                                        forwarded.result->local_port));
                // The map takes over the forward here, so erasing the entry later is what ends its
                // ssh child.
                tab.forwards.insert_or_assign(
                    std::move(key), ports_tab::ForwardRunning{std::move(forwarded.result->forward),
                                                              forwarded.result->local_port});
              }
              changed = true;
            },
            [&](jobs::Abandoned& abandoned) {
              // Redraws only if a starting entry was really dropped.
              if (ports_tab::drop_starting(tab.forwards, {abandoned.machine, abandoned.port})) {
                changed = true;
              }
            },
            [&](jobs::Killed& killed) {
              // A failed kill leaves the forward alone, as the process may still be listening.
              if (!killed.result) {
                ports_toast(v, cx, ToastLevel::Error, std::move(killed.result.error()));
              } else {
                ports_toast(
                    v, cx, ToastLevel::Success,
                    fmt::format("Asked {} on port {} to stop", killed.command, killed.port));
                // Nothing listens behind the machine's forward of that port any more.
                if (killed.machine) tab.forwards.erase(ForwardKey{*killed.machine, killed.port});
              }
              // Cleared after a failure too, so the next listing shows what is really running.
              tab.loaded_at.reset();
              changed = true;
            },
        },
        *message);
  }
  // The tunnel's changes do not come through this queue. Its counter is compared with the value
  // last shown, and a difference causes one redraw.
  const std::uint64_t generation = ctl_tunnel::generation();
  if (generation != tab.tunnel_generation) {
    tab.tunnel_generation = generation;
    changed = true;
  }
  return changed;
}

}  // namespace korvo::gui::ports_tab
