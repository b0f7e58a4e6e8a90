/*
 * Runs a KorvoView in a headless window and sends agent requests straight to handle_ctl_request.
 * The window's web view port is an AgentHost, which logs some calls and builds no views, so a test
 * places a view itself, usually through person_page. A reply comes back either at once as text or
 * later through the probe's slot.
 */
#include "korvo/gui/browser/ctl_test_support.h"

#include <utility>

#include "korvo/ctl/reply.h"
#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/browser_test_support.h"
#include "korvo/gui/browser/browser_upkeep.h"
#include "korvo/gui/browser/ctl_browser.h"
#include "korvo/gui/browser/inspect_state.h"
#include "korvo/gui/window/ctl/ctl_requests.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::testing {

AgentHost::~AgentHost() = default;
// Leaves the tab without a view, so a tab opened by a request stays pending until the test sets
// one.
void AgentHost::build(browser::BrowserTab&, std::string, korvo_ui::Window&) {}
void AgentHost::set_zoom(browser::BrowserTab&, double) {}
void AgentHost::round_corners(browser::BrowserTab&, float, bool) {}
void AgentHost::set_shield(browser::BrowserTab&, bool) {}
// Hands the slot to the tab's inspect state instead of answering, so the call stays open until the
// test answers it there.
void AgentHost::start_page_call(browser::BrowserTab& tab, const ctl::PageOp& op,
                                std::shared_ptr<ctl::ReplySlot> slot) {
  log.push_back("call " + std::to_string(op.index()));
  tab.inspect->register_call(std::move(slot));
}
void AgentHost::reload(browser::BrowserTab&) { log.push_back("reload"); }
void AgentHost::set_lent(browser::BrowserTab&, bool lent) {
  log.push_back(lent ? "lend" : "unlend");
}

struct AgentWindow::Shell {
  explicit Shell(const std::shared_ptr<AgentHost>& host)
      : fixture([host](AppPorts& ports) { ports.web_views = host; }),
        window(fixture.ui(), QSizeF(1200, 800)),
        view(KorvoView::open(*fixture.shell, window.window(), {})) {}

  // Order matters: the window is built from the fixture and the view from both, and destruction
  // runs the other way round.
  ShellFixture fixture;
  korvo_ui::TestWindow window;
  korvo_ui::Entity<KorvoView> view;
};

// host is declared before shell_ and has its initializer in the class, so it already exists when
// the shell takes it as its port.
AgentWindow::AgentWindow() : shell_(std::make_unique<Shell>(host)) {}

// The destructor body runs before shell_ is destroyed, so background work is waited for while the
// window and view still exist.
AgentWindow::~AgentWindow() { korvo_ui::App::wait_for_background(); }

KorvoView& AgentWindow::v() {
  // The pointer leaves the update call, so it is good only while the shell lives.
  return *shell_->view.update([](KorvoView& v, korvo_ui::Context&) { return &v; });
}

browser::BrowserTabs& AgentWindow::tabs() { return v().pages.get<browser::BrowserTabs>(); }

korvo_ui::FakeClock& AgentWindow::clock() { return shell_->fixture.clock; }

std::string AgentWindow::send(const AgentRequest& request, browser::testing::SlotProbe& probe) {
  auto outcome = shell_->view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    return handle_ctl_request(v, request.request(), probe.slot, cx);
  });
  // An empty outcome means the handler kept the slot to answer later.
  return outcome ? ctl::write_reply(*outcome) : "later";
}

std::string AgentWindow::send(const AgentRequest& request) {
  // This probe ends with the call, so a test that wants to read a later answer must pass its own.
  browser::testing::SlotProbe probe = browser::testing::SlotProbe::make();
  return send(request, probe);
}

browser::BrowserTab& AgentWindow::person_page(std::size_t i, std::string location) {
  // Grows the list when needed and never shrinks it; tabs added on the way to index i stay default
  // ones.
  if (tabs().tabs.size() <= i) tabs().tabs.resize(i + 1);
  browser::BrowserTab& tab = tabs().tabs[i];
  tab.view = std::make_shared<browser::testing::RecordingWebView>();
  tab.location = std::move(location);
  return tab;
}

void AgentWindow::answer(std::size_t i, bool allow) {
  shell_->view.update(
      [&](KorvoView& v, korvo_ui::Context& cx) { browser::browser_answer_agent(v, i, allow, cx); });
}

bool AgentWindow::tick() {
  return shell_->view.update(
      [](KorvoView& v, korvo_ui::Context& cx) { return browser::browser_tab_upkeep(v, cx); });
}

}  // namespace korvo::gui::testing
