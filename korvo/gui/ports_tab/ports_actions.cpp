/*
 * Changes the window's state directly on a click and asks for a repaint through the context; only
 * starting a forward is handed to a worker. The tab's forwards map ties the steps together: an
 * entry is put in as starting before the worker runs, is replaced when the worker's message is
 * applied, and is erased by a stop.
 */
#include "korvo/gui/ports_tab/ports_actions.h"

#include <algorithm>
#include <string>
#include <utility>
#include <variant>

#include "korvo/ctl/socket_file.h"
#include "korvo/gui/jobs/ports_jobs.h"
#include "korvo/gui/jobs/ports_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/ports_tab/ctl_tunnels.h"
#include "korvo/gui/ports_tab/port_list.h"
#include "korvo/gui/ports_tab/port_rows.h"
#include "korvo/gui/ports_tab/ports_tab_state.h"
#include "korvo/gui/window/session/desktop_requests.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_states.h"
#include "korvo_client/machines.h"

namespace korvo::gui::ports_tab {

void refresh_ports(KorvoView& v, korvo_ui::Context& cx) {
  v.pages.get<PortsTab>().loaded_at.reset();
  cx.notify();
}

void toggle_ctl_tunnel(KorvoView& v, korvo_ui::Context& cx) {
  // Without an endpoint the window shows this computer, which needs no tunnel.
  if (!v.endpoint) return;
  auto& ids = v.settings.ctl_tunnels;
  if (auto at = std::find(ids.begin(), ids.end(), *v.endpoint); at != ids.end()) {
    ids.erase(at);
  } else {
    ids.push_back(*v.endpoint);
  }
  v.save_settings();
  // The manager gets the whole list, already edited, so joining and leaving take the same call.
  apply_ctl_tunnels(v.machines, ids, v.config_dir / korvo::ctl::kSocketFile);
  cx.notify();
}

void forward_port(KorvoView& v, korvo_ui::Context& cx,
                  const korvo_client::ports::ListeningPort& port) {
  if (!v.endpoint) return;
  const auto* machine = find_machine(v.machines, *v.endpoint);
  // An unknown machine and one without an SSH target both end in the toast below.
  auto target = machine != nullptr ? machine->ssh_target() : std::nullopt;
  if (!target) {
    v.toasts.push(ToastLevel::Error, std::nullopt, std::string(kNoSshToForward), cx.app().now());
    cx.notify();
    return;
  }
  Forwards& forwards = v.pages.get<PortsTab>().forwards;
  // The machine is part of the key, so port 3000 on two machines makes two separate entries.
  const ForwardKey key{*v.endpoint, port.port};
  if (auto entry = forwards.find(key);
      entry != forwards.end() && !std::holds_alternative<ForwardClosed>(entry->second)) {
    return;  // starting or running: a second click starts nothing
  }
  // Entered before the job starts, so that a second click finds it; this also replaces a closed
  // forward's entry.
  forwards.insert_or_assign(key, ForwardStarting{});
  // The job owns copies of all it needs, because `port` and the view's state may change before the
  // worker runs.
  auto job = [target = *std::move(target), machine = *v.endpoint, address = port.host,
              number = port.port] {
    return jobs::forward_port_job(target, machine, address, number);
  };
  // A job that never started sends no message, and a starting entry left behind would block every
  // later click.
  if (!started_or_toast(v, cx, jobs::start_job(v.results->ports.tx, std::move(job)))) {
    forwards.erase(key);
  }
  cx.notify();
}

void stop_port_forward(KorvoView& v, korvo_ui::Context& cx, std::uint16_t port) {
  if (!v.endpoint) return;
  if (v.pages.get<PortsTab>().forwards.erase(ForwardKey{*v.endpoint, port}) != 0) cx.notify();
}

void open_local_port(KorvoView& v, korvo_ui::Context&, std::uint16_t local_port) {
  v.desktop->open_url(local_url(local_port));
}

void toggle_port_details(KorvoView& v, korvo_ui::Context& cx, std::uint16_t port) {
  PortsTab& tab = v.pages.get<PortsTab>();
  toggle_details(tab.expanded, tab.expanded_port, port);
  cx.notify();
}

std::size_t active_forwards(const KorvoView& v) {
  const Forwards& forwards = v.pages.get<PortsTab>().forwards;
  // Starting and closed entries are left out: one of each beside one running forward counts as 1.
  return static_cast<std::size_t>(std::count_if(
      forwards.begin(), forwards.end(),
      [](const auto& f) { return std::holds_alternative<ForwardRunning>(f.second); }));
}

}  // namespace korvo::gui::ports_tab
