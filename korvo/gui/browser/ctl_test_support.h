// korvo/gui/browser/ctl_test_support.h — a main window whose web views are built by a host that
// records what the window's `korvo ctl` handler asked of it, for the tests of the window's
// answers: requests are sent straight to the handler, replies read as the lines the client gets.
// Its members are compiled once, in ctl_test_support.cpp, which alone includes the shell fixture
// and the headless window.
//   AgentWindow w;  w.person_page(0, "http://127.0.0.1/a");
//   EXPECT_EQ(w.send(cmd::BrowserPage{.tab = 1}), R"({"ok":true,...})");
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "korvo/ctl/page_op.h"
#include "korvo/gui/browser/ctl_request_test_support.h"
#include "korvo/gui/browser/web_view_host.h"
#include "korvo_ui/clock.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::browser {
struct BrowserTab;
struct BrowserTabs;
namespace testing {
struct SlotProbe;
}  // namespace testing
}  // namespace korvo::gui::browser

namespace korvo::gui::testing {

// Records the agent-side calls the handler makes of the host: "call {op index}", "reload",
// "lend", "unlend".
class AgentHost final : public browser::WebViewHost {
 public:
  ~AgentHost() override;
  void build(browser::BrowserTab&, std::string, korvo_ui::Window&) override;
  void set_zoom(browser::BrowserTab&, double) override;
  void round_corners(browser::BrowserTab&, float, bool) override;
  void set_shield(browser::BrowserTab&, bool) override;
  void start_page_call(browser::BrowserTab& tab, const ctl::PageOp& op,
                       std::shared_ptr<ctl::ReplySlot> slot) override;
  void reload(browser::BrowserTab&) override;
  void set_lent(browser::BrowserTab&, bool lent) override;
  std::vector<std::string> log;
};

class AgentWindow {
 public:
  AgentWindow();
  ~AgentWindow();

  KorvoView& v();
  browser::BrowserTabs& tabs();
  // The shell's clock, which the window's timers read.
  korvo_ui::FakeClock& clock();

  // The reply line at once, or "later" with the slot left in `probe`.
  std::string send(const AgentRequest& request, browser::testing::SlotProbe& probe);
  std::string send(const AgentRequest& request);
  // The person's tab with a page in it, at `i`.
  browser::BrowserTab& person_page(std::size_t i, std::string location);
  // The person's answer to the agent's ask on tab `i`.
  void answer(std::size_t i, bool allow);
  // The browser's tab upkeep, as the tick runs it.
  bool tick();

  std::shared_ptr<AgentHost> host = std::make_shared<AgentHost>();

 private:
  struct Shell;  // the shell fixture, the headless window and the window's view
  std::unique_ptr<Shell> shell_;
};

}  // namespace korvo::gui::testing
