// korvo/gui/window/ctl/ctl_socket_test_support.h — sends one `korvo ctl` request over a shell's
// control socket, as the command-line client does, while the UI thread keeps handling the
// window's events; for the tests of requests that come over the socket. Compiled once, in
// ctl_socket_test_support.cpp.
//   shell.shell->serve_control_socket();
//   EXPECT_EQ(send_over_control_socket(shell, cmd::Ping{}), R"({"ok":true})");
#pragma once

#include <string>

#include "korvo/ctl/request.h"

namespace korvo::gui::testing {

class ShellFixture;

// The reply line, or "failed: {reason}" when the client gave up (after 20 s, or 30 s of events).
std::string send_over_control_socket(ShellFixture& shell, ctl::Request request);

}  // namespace korvo::gui::testing
