// korvo/gui/window/session/link_drain.cpp — pump step 12: what the parked sessions' connections and
// feeds delivered, their health probes, and letting go of the links that failed.
#include <fmt/format.h>

#include <chrono>
#include <string>
#include <utility>
#include <variant>
#include <iterator>
#include <vector>

#include "korvo/gui/agent_status_table.h"
#include "korvo/gui/whole_seconds.h"
#include "korvo/gui/window/session/endpoint_links.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/reconnect.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/overloaded.h"
#include "korvo_client/shell_sidebars.h"

namespace korvo::gui {
namespace {

namespace sm = korvo_client::server_message;
using Instant = ParkedSession::Instant;

struct Failure {
  std::string key;
  std::string reason;
};

// What one drain found beyond a link's own state.
struct Findings {
  bool republish = false;  // a daemon's newer layout differs from the window's
  bool machines_changed = false;
  bool switch_ready = false;  // the switch target's prepared screen arrived
  bool changed = false;
};

// The screen a pending switch waits for: its target's key and generation.
struct AwaitedScreen {
  std::string key;
  std::uint64_t generation = 0;
};

void take_message(ParkedSession& p, korvo_client::ServerMessage&& message,
                  const korvo_client::ShellSidebars* own, std::uint64_t published,
                  const std::optional<AwaitedScreen>& awaited, Findings& f) {
  if (const auto* screen = std::get_if<sm::SequencedFrame>(&message);
      screen != nullptr && awaited && screen->sequence == awaited->generation) {
    f.switch_ready = true;
  }
  if (const auto* layout = std::get_if<sm::ShellSidebars>(&message)) {
    if (own != nullptr && layout->sidebars.revision > published &&
        !korvo_client::same_layout_but_agents(*own, layout->sidebars)) {
      f.republish = true;
    }
  } else if (std::holds_alternative<sm::KeepaliveReply>(message)) {
    p.answers_probes = true;
  } else if (std::holds_alternative<sm::RefreshHint>(message)) {
    f.machines_changed = true;
  }
  if (p.screen.apply_owned(std::move(message)) != korvo_client::surface::kNoRedraw) {
    f.changed = true;
  }
}

// The link's events; true when its connection closed.
bool take_events(ParkedSession& p, Instant now, const korvo_client::ShellSidebars* own,
                 std::uint64_t published, const std::optional<AwaitedScreen>& awaited,
                 Findings& f) {
  if (!p.connection) return false;
  bool closed = false;
  for (auto& event : p.connection->drain()) {
    p.last_event_at = now;
    p.probe_sent_at.reset();
    std::visit(korvo_client::Overloaded{
                   [&](korvo_client::connection::Attached& attached) {
                     p.status_text = attached.session.empty() ? p.connection->label()
                                                              : std::move(attached.session);
                     f.changed = true;
                   },
                   [&](korvo_client::connection::Closed& c) {
                     if (!p.failure) p.failure = std::move(c.reason);
                     closed = true;
                   },
                   [&](korvo_client::ServerMessage& m) {
                     take_message(p, std::move(m), own, published, awaited, f);
                   },
               },
               event);
  }
  return closed;
}

// The feed's snapshots: an agent list equal to the last one only renews the tabs and bars.
void take_snapshots(ParkedSession& p, std::string_view key, AgentStatusTracker& tracker,
                    std::vector<AgentStatusEvent>& events, Instant now, Findings& f) {
  if (!p.feed) return;
  while (auto snapshot = p.feed->try_recv()) {
    auto due = tracker.track(key, snapshot->agents, now);
    events.insert(events.end(), std::make_move_iterator(due.begin()),
                  std::make_move_iterator(due.end()));
    p.lists.tabs = std::move(snapshot->tabs);
    p.lists.tabs_received = true;
    p.lists.bars = std::move(snapshot->bar_widgets);
    if (p.lists.agents_received && snapshot->agents == p.lists.agents) continue;
    p.lists.agents = std::move(snapshot->agents);
    p.lists.agents_received = true;
    f.changed = true;
  }
}

}  // namespace

ProbeAction probe_action(const ParkedSession& p, Instant now) {
  if (p.probe_sent_at) {
    return p.answers_probes && whole_seconds(*p.probe_sent_at, now) >= kProbeAnswerWait
               ? ProbeAction::Drop
               : ProbeAction::Wait;
  }
  return whole_seconds(p.last_event_at, now) >= kProbeAfterSilence ? ProbeAction::Send
                                                                   : ProbeAction::Wait;
}

std::optional<Instant> EndpointLinks::next_probe_due() const {
  std::optional<Instant> due;
  for (const auto& [key, p] : parked_) {
    std::optional<Instant> at;
    if (!p.probe_sent_at) {
      at = p.last_event_at + kProbeAfterSilence;
    } else if (p.answers_probes) {
      at = *p.probe_sent_at + kProbeAnswerWait;
    }
    if (at && (!due || *at < *due)) due = at;
  }
  return due;
}

bool EndpointLinks::drain(KorvoView& v, korvo_ui::Context& cx) {
  const Instant now = cx.app().now();
  const korvo_client::ShellSidebars* own = v.core.sidebar_layout ? &*v.core.sidebar_layout : nullptr;
  Findings found;
  std::vector<Failure> failed;
  std::optional<AwaitedScreen> target;
  if (v.core.pending_focus && v.core.pending_focus->sent) {
    target = AwaitedScreen{endpoint_key(v.core.pending_focus->endpoint), v.core.pending_focus->generation};
  }
  for (const std::string& key : keys()) {
    ParkedSession* p = find(key);
    if (p == nullptr) continue;
    const std::optional<AwaitedScreen> awaited =
        target && target->key == key ? target : std::nullopt;
    if (take_events(*p, now, own, sidebar_revision_, awaited, found)) {
      failed.push_back({key, p->failure.value_or("")});
      continue;
    }
    take_snapshots(*p, key, *v.agent_notices, v.agent_events, now, found);
    switch (probe_action(*p, now)) {
      case ProbeAction::Wait:
        break;
      case ProbeAction::Send:
        ++probe_sequence_;
        if (p->connection) {
          (void)p->connection->send(korvo_client::client_message::Keepalive{probe_sequence_});
        }
        p->probe_sent_at = now;
        break;
      case ProbeAction::Drop:
        failed.push_back({key, std::string(kHealthCheckTimedOut)});
        found.changed = true;
        break;
    }
  }
  if (own != nullptr && found.republish) publish_sidebars(v);
  if (found.switch_ready && v.core.pending_focus) v.core.pending_focus->ready = true;
  for (const Failure& failure : failed) {
    const auto endpoint = endpoint_from_key(failure.key);
    if (v.core.pending_focus && endpoint_key(v.core.pending_focus->endpoint) == failure.key) {
      v.core.pending_focus.reset();
      v.toasts.push(ToastLevel::Error, std::nullopt,
                    fmt::format("lost connection to {}", endpoint_label(v.machines, endpoint)),
                    now);
    }
    std::optional<korvo_client::machines::MachineInfo> machine;
    if (ParkedSession* p = find(failure.key)) machine = std::move(p->machine);
    remove(endpoint);
    if (!endpoint) {
      schedule_local_reconnect(v, now);
      continue;
    }
    if (machine) {
      if (auto ssh = machine->ssh_target()) ssh->release_control_master();
      schedule_machine_reconnect(v, machine->id, now);
    } else {
      for (const auto& m : v.machines) {
        if (m.id == *endpoint) {
          schedule_machine_reconnect(v, m.id, now);
          break;
        }
      }
    }
  }
  if (found.machines_changed) v.core.machine_refresh_now = true;
  return found.changed;
}

}  // namespace korvo::gui
