// korvo/gui/browser_web/page_scripts_probe.h — what the agent page script's X checks share: the
// page server's addresses from the command line, a started page operation, and the fixture that
// opens an agent's tab on a page and runs operations on it as the window does. Compiled once:
// the fixture in page_scripts_probe.cpp, the started operations in page_scripts_probe_call.cpp,
// the addresses and the probe's main() in page_scripts_probe_main.cpp.
//   TabWebView& web = open(tab, "ops.html");
//   EXPECT_EQ(failure(tab, op::Click{.selector = "#off"}), "that element is disabled");
#pragma once

#include <gtest/gtest.h>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "korvo/ctl/page_op.h"
#include "korvo/gui/browser/browser_tabs.h"
#include "korvo_client/json_fwd.h"
#include "korvo_ui/app.h"

namespace korvo::gui::browser::testing {
struct SlotProbe;
}  // namespace korvo::gui::browser::testing

namespace korvo::gui::browser_web {
class TabWebView;
}  // namespace korvo::gui::browser_web

namespace korvo::gui::browser_web::testing {

// Generous: a loaded CI machine starts a web engine slowly. The longest wait runs 25 s.
inline constexpr int kWaitMs = 60000;

// The address of `path` on the page server.
std::string page(std::string_view path);
// A port on 127.0.0.1 that nothing listens on.
const std::string& closed_port();
// The page server's request lines so far.
std::string server_log();
// The web views' configuration folder for this run.
const std::filesystem::path& config_dir();

// A started page operation: its reply arrives later. The reply slot's channel stays in
// page_scripts_probe_call.cpp, so that the checks do not compile its templates.
struct Call {
  Call();
  ~Call();

  std::unique_ptr<browser::testing::SlotProbe> probe;
  std::string line;  // the reply once it came

  bool answered();
  // The reply, waited for; null (and a test failure) when none came.
  korvo_client::Json reply();
};

class PageScripts : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void TearDown() override;

  // An agent's tab on `path`, loaded, its script ready, in an 800 x 1000 viewport.
  TabWebView& open(browser::BrowserTab& tab, std::string_view path);
  static bool js_until(TabWebView& web, const QString& condition);
  static std::unique_ptr<Call> start(browser::BrowserTab& tab, const ctl::PageOp& o);
  static korvo_client::Json run(browser::BrowserTab& tab, const ctl::PageOp& o);
  // The failure text of an operation that must fail.
  static std::string failure(browser::BrowserTab& tab, const ctl::PageOp& o);
  // The data of an operation that must succeed.
  static korvo_client::Json data(browser::BrowserTab& tab, const ctl::PageOp& o);
  // What the script captured: the console, the network. Each takes its own operation, so that
  // the checks do not build a PageOp for it.
  static korvo_client::Json capture(browser::BrowserTab& tab, const ctl::op::Console& o);
  static korvo_client::Json capture(browser::BrowserTab& tab, const ctl::op::Network& o);

  korvo_ui::App app_;
  static inline QWidget* host_ = nullptr;
};

}  // namespace korvo::gui::browser_web::testing
