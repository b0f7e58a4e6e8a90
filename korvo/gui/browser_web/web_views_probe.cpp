// korvo/gui/browser_web/web_views_probe.cpp — the web-view checks' fixture, compiled once
// (web_views_probe.h), and the probe's main(), which takes the page server's address.
#include "korvo/gui/browser_web/web_views_probe.h"

#include <QtCore/QProcess>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

#include "korvo/gui/browser/inspect_state.h"
#include "korvo/gui/browser_web/downloads.h"
#include "korvo/gui/jobs/spawn.h"

namespace korvo::gui::browser_web::testing {
namespace {

// main() fills both before the tests run; nothing else writes them.
std::string g_base;  // the page server's address, without a trailing "/"
std::filesystem::path g_config;

// Answers at once, so a download in a probe never waits for a person.
class Yes final : public DownloadAsker {
 public:
  bool ask(const browser::DownloadQuestion&) override { return true; }
};

}  // namespace

// Adds the slash itself, so `path` is given without a leading one.
std::string page(std::string_view path) { return g_base + "/" + std::string(path); }

const std::filesystem::path& config_dir() { return g_config; }

// Blocks until xdotool exits, and is false too when it cannot be started. True says that the input
// was sent, not that a window has handled it, so callers wait for the effect.
bool xdotool(const QStringList& args) { return QProcess::execute("xdotool", args) == 0; }

bool click_at(QPoint global) {
  return xdotool(
      {"mousemove", QString::number(global.x()), QString::number(global.y()), "click", "1"});
}

QString run_and_read(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  // qWaitFor keeps this process's events running, so its own windows can still respond while the
  // program works. On a timeout the result is empty.
  if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, kWaitMs)) {
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Taking events empties the tab's queue, so a test that needs them later has to keep them in one
// log.
void EventLog::drain(browser::BrowserTab& tab) {
  for (browser::TabEvent& e : tab.events->take()) seen.push_back(std::move(e));
}

bool EventLog::has(const browser::TabEvent& e) const {
  return std::find(seen.begin(), seen.end(), e) != seen.end();
}

// Typed keys go to the active window, so the host must be exposed and active first. A failed
// ASSERT here skips the test's body.
void WebViews::SetUp() {
  host_.setGeometry(0, 0, 900, 700);
  host_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host_));
  host_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host_));
}

// Runs before the fixture's members are destroyed, so jobs get up to 30 seconds to end while the
// downloads folder still exists.
void WebViews::TearDown() { jobs::wait_for_jobs_for_testing(std::chrono::seconds(30)); }

WebViewSettings WebViews::settings(QWidget* parent) {
  WebViewSettings s;
  s.parent = parent;
  s.config_dir = g_config;
  s.asker = std::make_shared<Yes>();
  s.downloads = downloads_.path();
  return s;
}

TabWebView& WebViews::open(browser::BrowserTab& tab, std::string_view path, QWidget* parent,
                           EventLog* log) {
  build_web_view(tab, page(path), app_, settings(parent ? parent : &host_));
  auto* web = as_tab_web_view(tab.view.get());
  web->view()->setGeometry(0, 0, 800, 600);
  web->view()->show();
  // Without a caller's log the load's events are dropped on return. A log passed in should not
  // hold an earlier Loaded, which would end the wait at once.
  EventLog own;
  EventLog& events = log ? *log : own;
  // EXPECT, since a fatal assertion cannot be used in a function that returns a value.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        events.drain(tab);
        return events.has(browser::TabEvent{browser::tab_event::Loaded{}});
      },
      kWaitMs))
      << "the page did not load: " << path;
  return *web;
}

browser::BrowserTab WebViews::agent_tab() {
  return browser::BrowserTab::for_url("",
                                      browser::AgentAccess{.opened_by_agent = true, .held = true});
}

}  // namespace korvo::gui::browser_web::testing

int main(int argc, char** argv) {
  namespace probe = korvo::gui::browser_web::testing;
  // Removes GoogleTest's own flags from argv before the loop below reads the rest.
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // 11 is the length of "--base-url="; if the flag is repeated, the last one counts.
    if (arg.starts_with("--base-url=")) probe::g_base = arg.substr(11);
  }
  // The web engine and the widgets share GL contexts, as in the program.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // Made first, so that it outlasts the application and the profile that writes into it.
  korvo_testing::TempDir config;
  probe::g_config = config.path();
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
