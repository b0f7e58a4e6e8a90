// korvo/gui/browser_web/page_scripts_probe.cpp — the page script checks' fixture, compiled once
// (page_scripts_probe.h); their started operations are in page_scripts_probe_call.cpp.
#include "korvo/gui/browser_web/page_scripts_probe.h"

#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "korvo/gui/browser/inspect_state.h"
#include "korvo/gui/browser/tab_events.h"
#include "korvo/gui/browser_web/page_test_support.h"
#include "korvo/gui/browser_web/tab_web_view.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo_client/json.h"

namespace korvo::gui::browser_web::testing {

void PageScripts::SetUpTestSuite() {
  // One window hosts the views of the whole suite: open() makes it each view's parent, and it must
  // be exposed before the first test runs.
  host_ = new QWidget;
  host_->setGeometry(0, 0, 1100, 1050);
  host_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(host_));
}

void PageScripts::TearDownTestSuite() {
  delete host_;
  host_ = nullptr;
}

void PageScripts::TearDown() { jobs::wait_for_jobs_for_testing(std::chrono::seconds(30)); }

// The returned reference points into the view that `tab` holds, so it is good only while the tab
// keeps that view.
TabWebView& PageScripts::open(browser::BrowserTab& tab, std::string_view path) {
  tab = browser::BrowserTab::for_url("",
                                     browser::AgentAccess{.opened_by_agent = true, .held = true});
  WebViewSettings settings;
  settings.parent = host_;
  settings.config_dir = config_dir();
  build_web_view(tab, page(path), app_, settings);
  auto* web = as_tab_web_view(tab.view.get());
  web->view()->setGeometry(0, 0, 800, 1000);
  web->view()->show();
  std::vector<browser::TabEvent> seen;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        // take() hands over the events queued since the last poll, so they are gathered in `seen`;
        // a Loaded that comes before the script is ready still counts on a later poll.
        for (browser::TabEvent& e : tab.events->take()) seen.push_back(std::move(e));
        return std::find(seen.begin(), seen.end(),
                         browser::TabEvent{browser::tab_event::Loaded{}}) != seen.end() &&
               tab.inspect->ready.load();
      },
      kWaitMs))
      << "the page did not load: " << path;
  return *web;
}

// The condition runs again on each poll, so it must bear being evaluated many times.
bool PageScripts::js_until(TabWebView& web, const QString& condition) {
  return QTest::qWaitFor([&] { return js(web, condition).toBool(); }, kWaitMs);
}

korvo_client::Json PageScripts::run(browser::BrowserTab& tab, const ctl::PageOp& o) {
  return start(tab, o)->reply();
}

std::string PageScripts::failure(browser::BrowserTab& tab, const ctl::PageOp& o) {
  const korvo_client::Json r = run(tab, o);
  // The default is the opposite of what is expected, so a reply without "ok" fails the check;
  // data() does the same with false.
  EXPECT_EQ(r.value("ok", true), false) << r.dump();
  return r.value("error", std::string());
}

korvo_client::Json PageScripts::data(browser::BrowserTab& tab, const ctl::PageOp& o) {
  const korvo_client::Json r = run(tab, o);
  EXPECT_EQ(r.value("ok", false), true) << r.dump();
  return r.contains("data") ? r["data"] : korvo_client::Json();
}

namespace {

// Both capture() overloads end here, where their operation becomes a PageOp. Null stands for no
// reply as well as for a reply without data.
korvo_client::Json captured(browser::BrowserTab& tab, const ctl::PageOp& o) {
  auto reply = tab.inspect->read_capture(o);
  return reply && reply->data ? *reply->data : korvo_client::Json();
}

}  // namespace

korvo_client::Json PageScripts::capture(browser::BrowserTab& tab, const ctl::op::Console& o) {
  return captured(tab, o);
}

korvo_client::Json PageScripts::capture(browser::BrowserTab& tab, const ctl::op::Network& o) {
  return captured(tab, o);
}

}  // namespace korvo::gui::browser_web::testing

