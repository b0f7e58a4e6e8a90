/*
 * Opens a main window over a test shell and hands requests straight to handle_ctl_request inside a
 * view update, with no socket between; an outcome given at once is written as a reply line.
 */
#include "korvo/gui/ports_tab/ports_window_test_support.h"

#include "korvo/ctl/reply.h"
#include "korvo/gui/browser/browser_test_support.h"
#include "korvo/gui/window/ctl/ctl_requests.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/machines.h"

namespace korvo::gui::testing {

PortsWindow::PortsWindow()
    : window(shell.ui(), QSizeF(1200, 800)),
      view(KorvoView::open(*shell.shell, window.window(), {})) {}

// Runs before the members are destroyed, so background work ends while the window and shell still
// exist.
PortsWindow::~PortsWindow() { korvo_ui::App::wait_for_background(); }

KorvoView& PortsWindow::v() {
  return *view.update([](KorvoView& v, korvo_ui::Context&) { return &v; });
}

std::string PortsWindow::send(const ctl::Request& request) {
  // The slot is for a reply that comes later; the probe lasts only for this call.
  auto probe = browser::testing::SlotProbe::make();
  auto outcome = view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    return handle_ctl_request(v, request, probe.slot, cx);
  });
  return outcome ? ctl::write_reply(*outcome) : "later";
}

void PortsWindow::on_machine(bool with_ssh) {
  korvo_client::machines::MachineInfo m;
  m.id = "m1";
  if (with_ssh) {
    m.destination = "m1.example";
    m.remote_binary = "/usr/bin/dasko";
  }
  v().machines = {m};
  v().endpoint = "m1";
}

}  // namespace korvo::gui::testing
