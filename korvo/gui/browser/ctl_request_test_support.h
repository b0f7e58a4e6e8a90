// korvo/gui/browser/ctl_request_test_support.h — the request a window test hands to
// AgentWindow::send (ctl_test_support.h), built from the command the test writes. Made and
// destroyed out of line, in ctl_request_test_support.cpp: a test file that built the ctl::Request
// variant itself would instantiate its conversion, move and destruction for every command.
//   EXPECT_EQ(w.send(cmd::BrowserRelease{.tab = 9}), R"({"ok":false,...})");
#pragma once

#include "korvo/ctl/request.h"

namespace korvo::gui::testing {

// One request for AgentWindow::send: a command the tests send, or a whole request.
class AgentRequest {
 public:
  AgentRequest(const ctl::Request& request);               // NOLINT: implicit
  AgentRequest(const ctl::cmd::Ping& command);             // NOLINT: implicit
  AgentRequest(const ctl::cmd::State& command);            // NOLINT: implicit
  AgentRequest(const ctl::cmd::SidebarOpen& command);      // NOLINT: implicit
  AgentRequest(const ctl::cmd::SidebarClose& command);     // NOLINT: implicit
  AgentRequest(const ctl::cmd::SidebarToggle& command);    // NOLINT: implicit
  AgentRequest(const ctl::cmd::BrowserOpen& command);      // NOLINT: implicit
  AgentRequest(const ctl::cmd::TabFocus& command);         // NOLINT: implicit
  AgentRequest(const ctl::cmd::BrowserBorrow& command);    // NOLINT: implicit
  AgentRequest(const ctl::cmd::BrowserRelease& command);   // NOLINT: implicit
  AgentRequest(const ctl::cmd::BrowserTabs& command);      // NOLINT: implicit
  AgentRequest(const ctl::cmd::BrowserNew& command);       // NOLINT: implicit
  AgentRequest(const ctl::cmd::BrowserFocus& command);     // NOLINT: implicit
  AgentRequest(const ctl::cmd::BrowserViewport& command);  // NOLINT: implicit
  AgentRequest(const ctl::cmd::BrowserPage& command);      // NOLINT: implicit
  ~AgentRequest();

  const ctl::Request& request() const { return request_; }

 private:
  ctl::Request request_;
};

}  // namespace korvo::gui::testing
