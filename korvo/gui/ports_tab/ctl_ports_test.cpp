// The agents' ports requests in a main window: this computer's ports are already local, a
// machine needs an SSH profile, a forward that is still starting is not started twice, a refused
// worker leaves no starting entry, and a stop of what is not forwarded fails.
#include "korvo/gui/ports_tab/ctl_ports.h"

#include <gtest/gtest.h>

#include <string>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/ports_tab/ports_tab_state.h"
#include "korvo/gui/ports_tab/ports_window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

using ports_tab::ForwardKey;
using testing::PortsWindow;
namespace cmd = ctl::cmd;

TEST(CtlPorts, ThisComputersPortsAreAlreadyLocal) {
  PortsWindow w;
  EXPECT_EQ(
      w.send(cmd::PortsForward{.port = 5173}),
      R"({"ok":true,"data":{"port":5173,"local_port":5173,"url":"http://localhost:5173","note":"this computer: the port is already on localhost"}})");
  EXPECT_EQ(
      w.send(cmd::PortsStop{.port = 5173}),
      R"({"ok":false,"error":"this computer has no forwards; its ports are already on localhost"})");
  EXPECT_TRUE(w.v().pages.get<ports_tab::PortsTab>().forwards.empty());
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
  w.v().pages.get<ports_tab::PortsTab>().forwards.emplace(ForwardKey{"m1", 3000},
                                                          ports_tab::ForwardStarting{});
  EXPECT_EQ(
      w.send(cmd::PortsForward{.port = 3000}),
      R"({"ok":false,"error":"the forward of port 3000 is still starting; try again in a moment"})");
  EXPECT_EQ(w.send(cmd::PortsStop{.port = 3000}), R"({"ok":true})");
  EXPECT_TRUE(w.v().pages.get<ports_tab::PortsTab>().forwards.empty());
  EXPECT_EQ(w.send(cmd::PortsStop{.port = 3000}),
            R"({"ok":false,"error":"port 3000 is not forwarded"})");
}

TEST(CtlPorts, ARefusedWorkerAnswersAndLeavesNoStartingEntry) {
  PortsWindow w;
  w.on_machine(true);
  jobs::RefuseThreadsForTesting refuse;
  EXPECT_EQ(w.send(cmd::PortsForward{.port = 3000}),
            R"({"ok":false,"error":"failed to spawn thread"})");
  EXPECT_TRUE(w.v().pages.get<ports_tab::PortsTab>().forwards.empty());
  EXPECT_EQ(w.send(cmd::PortsList{}), R"({"ok":false,"error":"failed to spawn thread"})");
}

}  // namespace
}  // namespace korvo::gui
