/*
 * Turns a command written in a test into the ctl::Request that AgentWindow::send hands to the
 * window's handler. Each constructor stores its own copy, so a temporary command need not outlive
 * the conversion.
 */
#include "korvo/gui/browser/ctl_request_test_support.h"

namespace korvo::gui::testing {

// Serves commands without a constructor below. C++ applies only one user-defined conversion
// implicitly, so such a command does not become a ctl::Request and then an AgentRequest by itself;
// the test has to build the ctl::Request.
AgentRequest::AgentRequest(const ctl::Request& request) : request_(request) {}
AgentRequest::AgentRequest(const ctl::cmd::Ping& command) : request_(command) {}
AgentRequest::AgentRequest(const ctl::cmd::State& command) : request_(command) {}
AgentRequest::AgentRequest(const ctl::cmd::SidebarOpen& command) : request_(command) {}
AgentRequest::AgentRequest(const ctl::cmd::SidebarClose& command) : request_(command) {}
AgentRequest::AgentRequest(const ctl::cmd::SidebarToggle& command) : request_(command) {}
AgentRequest::AgentRequest(const ctl::cmd::BrowserOpen& command) : request_(command) {}
AgentRequest::AgentRequest(const ctl::cmd::TabFocus& command) : request_(command) {}
AgentRequest::AgentRequest(const ctl::cmd::BrowserBorrow& command) : request_(command) {}
AgentRequest::AgentRequest(const ctl::cmd::BrowserRelease& command) : request_(command) {}
AgentRequest::AgentRequest(const ctl::cmd::BrowserTabs& command) : request_(command) {}
AgentRequest::AgentRequest(const ctl::cmd::BrowserNew& command) : request_(command) {}
AgentRequest::AgentRequest(const ctl::cmd::BrowserFocus& command) : request_(command) {}
AgentRequest::AgentRequest(const ctl::cmd::BrowserViewport& command) : request_(command) {}
AgentRequest::AgentRequest(const ctl::cmd::BrowserPage& command) : request_(command) {}
AgentRequest::~AgentRequest() = default;

}  // namespace korvo::gui::testing
