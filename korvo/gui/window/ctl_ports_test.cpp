// The agents' ports requests in a main window: this computer's ports are already local, a
// machine needs an SSH profile, a forward that is still starting is not started twice, a refused
// worker leaves no starting entry, and a stop of what is not forwarded fails.
#include "korvo/gui/window/ctl_ports.h"

#include <gtest/gtest.h>

#include <string>

#include "korvo/ctl/reply.h"
#include "korvo/gui/browser/browser_test_support.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/window/ctl_requests.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/ports_tab_state.h"
#include "korvo/gui/window/window_test_support.h"
#include "korvo_client/machines.h"
#include "korvo_ui/harness.h"

namespace korvo::gui {
namespace {

using browser::testing::SlotProbe;
using ports_tab::ForwardKey;
namespace cmd = ctl::cmd;

// Opens a main window on a fixture shell and sends it port requests as an agent would. The members
// are built in the order written, and it matters: the window takes the shell's ui, and the view
// opens inside that window.
struct PortsWindow {
  testing::ShellFixture shell;
  korvo_ui::TestWindow window{shell.ui(), QSizeF(1200, 800)};
  korvo_ui::Entity<KorvoView> view = KorvoView::open(*shell.shell, window.window(), {});

  // The body runs before the members are destroyed, so background work ends while the view, window
  // and shell still exist.
  ~PortsWindow() { korvo_ui::App::wait_for_background(); }

  KorvoView& v() {
    // The closure returns the view's address, which lets a test read and set its fields between
    // requests.
    return *view.update([](KorvoView& v, korvo_ui::Context&) { return &v; });
  }
  std::string send(const ctl::Request& request) {
    // The probe ends with this call, so a reply that comes later cannot be read; "later" only
    // tells that the handler returned no outcome.
    SlotProbe probe = SlotProbe::make();
    auto outcome = view.update([&](KorvoView& v, korvo_ui::Context& cx) {
      return handle_ctl_request(v, request, probe.slot, cx);
    });
    return outcome ? ctl::write_reply(*outcome) : "later";
  }
  // The window shows machine "m1", reachable over ssh or not.
  void on_machine(bool with_ssh) {
    // The endpoint must equal the id of a listed machine. Without ssh the destination and remote
    // binary keep their defaults, and that is what the refusals depend on.
    korvo_client::machines::MachineInfo m;
    m.id = "m1";
    if (with_ssh) {
      m.destination = "m1.example";
      m.remote_binary = "/usr/bin/dasko";
    }
    v().machines = {m};
    v().endpoint = "m1";
  }
};

TEST(CtlPorts, ThisComputersPortsAreAlreadyLocal) {
  PortsWindow w;
  // No machine is set here, so port 5173 comes back as its own local port and no forward entry is
  // made.
  EXPECT_EQ(
      w.send(cmd::PortsForward{.port = 5173}),
      R"({"ok":true,"data":{"port":5173,"local_port":5173,"url":"http://localhost:5173","note":"this computer: the port is already on localhost"}})");
  EXPECT_EQ(
      w.send(cmd::PortsStop{.port = 5173}),
      R"({"ok":false,"error":"this computer has no forwards; its ports are already on localhost"})");
  EXPECT_TRUE(w.v().pages.ports.forwards.empty());
}

TEST(CtlPorts, AMachineWithoutSshCanNeitherListNorForward) {
  PortsWindow w;
  w.on_machine(false);
  EXPECT_EQ(
      w.send(cmd::PortsList{}),
      R"({"ok":false,"error":"Ports are only available on this computer and on SSH machines"})");
  EXPECT_EQ(w.send(cmd::PortsForward{.port = 80}),
            R"({"ok":false,"error":"This machine has no SSH profile to forward through"})");
}

TEST(CtlPorts, AStartingForwardIsNotStartedTwiceAndAStopEndsIt) {
  PortsWindow w;
  w.on_machine(true);
  // The entry is put in by hand, so the starting state holds still and needs no worker. The key
  // pairs the machine id with the port.
  w.v().pages.ports.forwards.emplace(ForwardKey{"m1", 3000}, ports_tab::ForwardStarting{});
  EXPECT_EQ(
      w.send(cmd::PortsForward{.port = 3000}),
      R"({"ok":false,"error":"the forward of port 3000 is still starting; try again in a moment"})");
  // Stopping removes the entry even while it is starting, so the same stop sent again finds
  // nothing and fails.
  EXPECT_EQ(w.send(cmd::PortsStop{.port = 3000}), R"({"ok":true})");
  EXPECT_TRUE(w.v().pages.ports.forwards.empty());
  EXPECT_EQ(w.send(cmd::PortsStop{.port = 3000}),
            R"({"ok":false,"error":"port 3000 is not forwarded"})");
}

TEST(CtlPorts, ARefusedWorkerAnswersAndLeavesNoStartingEntry) {
  PortsWindow w;
  w.on_machine(true);
  // Declared before both requests, so the forward and the list each meet the refusal.
  jobs::RefuseThreadsForTesting refuse;
  EXPECT_EQ(w.send(cmd::PortsForward{.port = 3000}),
            R"({"ok":false,"error":"failed to spawn thread"})");
  // An entry left behind would make the next forward of port 3000 answer that it is still
  // starting.
  EXPECT_TRUE(w.v().pages.ports.forwards.empty());
  EXPECT_EQ(w.send(cmd::PortsList{}), R"({"ok":false,"error":"failed to spawn thread"})");
}

}  // namespace
}  // namespace korvo::gui
