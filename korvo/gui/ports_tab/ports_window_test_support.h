// korvo/gui/ports_tab/ports_window_test_support.h — for the tests of the window's answers to
// `korvo ctl ports` requests: a main window whose requests go straight to its handler, replies
// read as the lines the client gets, on this computer or on a machine with or without SSH. Its
// members are compiled once, in ports_window_test_support.cpp.
//   PortsWindow w;  w.on_machine(true);
//   EXPECT_EQ(w.send(cmd::PortsStop{.port = 3000}), R"({"ok":true})");
#pragma once

#include <string>

#include "korvo/ctl/request.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::testing {

struct PortsWindow {
  PortsWindow();
  ~PortsWindow();

  KorvoView& v();
  // The reply line at once, or "later".
  std::string send(const ctl::Request& request);
  // The window shows machine "m1", reachable over ssh or not.
  void on_machine(bool with_ssh);

  ShellFixture shell;
  korvo_ui::TestWindow window;
  korvo_ui::Entity<KorvoView> view;
};

}  // namespace korvo::gui::testing
