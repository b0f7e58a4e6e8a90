// korvo/gui/browser_web/web_views_x11_probe.cpp — browser tabs' real web views on an X server,
// run by web_views_x11_test.sh under xvfb-run with QTWEBENGINE_DISABLE_SANDBOX=1; pages come
// from python3 -m http.server on 127.0.0.1, input from xdotool (web_views_probe.h). Profiles,
// the page channel, tab events, page calls and downloads; keys and placement are in
// web_view_input_x11_probe.cpp.
//   korvo_browser_web_x11_probe --base-url=http://127.0.0.1:8000
#include <gtest/gtest.h>
#include <QtTest/QTest>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "korvo/gui/browser/browser_test_support.h"
#include "korvo/gui/browser/inspect_state.h"
#include "korvo/gui/browser/tab_events.h"
#include "korvo/gui/browser_web/page_test_support.h"
#include "korvo/gui/browser_web/script_result.h"
#include "korvo/gui/browser_web/tab_web_view.h"
#include "korvo/gui/browser_web/web_views_probe.h"
#include "testing/temp_dir.h"

namespace korvo::gui::browser_web {
namespace {

using browser::BrowserTab;
using browser::TabEvent;
using testing::click_at;
using testing::js;
using testing::kWaitMs;
using testing::page;
using testing::WebViews;
using testing::EventLog;
using testing::run_and_read;
namespace tab_event = browser::tab_event;

TEST_F(WebViews, AgentTabsShareNoCookiesAndThePersonsOutliveTheirView) {
  BrowserTab first = agent_tab(), second = agent_tab(), person;
  TabWebView& a = open(first, "other.html");
  EXPECT_EQ(js(a, "document.cookie = 'agent=1; max-age=3600'; document.cookie").toString(),
            "agent=1");
  // The first tab's view is still open on the same page, so an empty answer means the two tabs
  // have separate cookie stores, not that the cookie has gone.
  EXPECT_EQ(js(open(second, "other.html"), "document.cookie").toString(), "");
  TabWebView& p = open(person, "other.html");
  EXPECT_EQ(js(p, "document.cookie").toString(), "");
  js(p, "document.cookie = 'person=2; max-age=3600'");
  // Deletion may be deferred to the event loop. Sending the DeferredDelete events now finishes it
  // before the tab is opened again, so the cookie found next was kept outside the old view.
  person.view.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(js(open(person, "other.html"), "document.cookie").toString(), "person=2");
  EXPECT_TRUE(std::filesystem::is_directory(testing::config_dir() / "browser")) << "stored with the client";
}

TEST_F(WebViews, AHeadScriptsPostArrivesAndAnOversizePostChangesNothing) {
  // Both kinds of tab go through the same steps, as their views are set up differently.
  for (bool agent : {false, true}) {
    SCOPED_TRACE(agent ? "agent tab" : "person's tab");
    BrowserTab tab = agent ? agent_tab() : BrowserTab();
    TabWebView& web = open(tab, "head.html");
    // The test has posted nothing yet, so this ready comes from the loaded page. It is cleared
    // below so that the next wait can see the second post arrive.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tab.inspect->ready.load(); }, kWaitMs));
    tab.inspect->ready = false;
    // The padding alone is 2 * 1048576 = 2097152 characters, which puts the first post over the
    // limit; the second is small and valid.
    js(web,
       "window.ipc.postMessage(JSON.stringify({t: 'user', pad: 'x'.repeat(2 * 1048576)}));"
       "window.ipc.postMessage('{\"t\":\"ready\"}')");
    // Posts arrive in order: once the second is in, the first was read and ignored.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tab.inspect->ready.load(); }, kWaitMs));
    // Still false: the oversize 'user' post left no mark.
    EXPECT_FALSE(tab.inspect->touched.load());
  }
}

TEST_F(WebViews, LoadsAndTitlesQueueEventsAndNewWindowsOnlyQueueOpenTab) {
  BrowserTab tab;
  EventLog log;
  TabWebView& web = open(tab, "events.html", nullptr, &log);
  const std::string url = page("events.html");
  // Fatal, because front() on an empty list is undefined.
  ASSERT_FALSE(log.seen.empty());
  EXPECT_EQ(log.seen.front(), (TabEvent{tab_event::Url{url}})) << "a started load";
  const auto loaded = std::find(log.seen.begin(), log.seen.end(), TabEvent{tab_event::Loaded{}});
  // Fatal as well: the next line reads the event before `loaded`, and the first element has none.
  ASSERT_NE(loaded, log.seen.begin());
  EXPECT_EQ(*(loaded - 1), (TabEvent{tab_event::Url{url}})) << "a finished load: Url, Loaded";
  // The title may come after Loaded, where open() stopped draining, so the queue is read until it
  // appears.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        log.drain(tab);
        return log.has(TabEvent{tab_event::Title{"Events"}});
      },
      kWaitMs));

  const QPoint origin = web.view()->mapToGlobal(QPoint(0, 0));
  // Each pair is a spot to click in the page and the address that the click must ask for.
  for (const auto& [at, asked] : {std::pair{QPoint(50, 50), page("other.html")},
                                  std::pair{QPoint(50, 150), page("other.html?opened")}}) {
    SCOPED_TRACE(asked);
    ASSERT_TRUE(click_at(origin + at));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          log.drain(tab);
          return log.has(TabEvent{tab_event::OpenTab{asked}});
        },
        kWaitMs));
  }
  // Neither click moved this view to another address.
  EXPECT_EQ(web.page()->url().toString().toStdString(), url) << "the page stayed";
  int windows = 0;
  // Counts visible top-level widgets, where the fixture's host should be the single one.
  for (QWidget* w : QApplication::topLevelWidgets()) windows += w->isVisible() ? 1 : 0;
  EXPECT_EQ(windows, 1);
  // The X server is asked too, as it would also know of a window that is not a Qt widget. xdotool
  // prints an id for each match, so no output means none.
  EXPECT_EQ(run_and_read("xdotool", {"search", "--onlyvisible", "--name", "Other page"}), "");
}

TEST_F(WebViews, ACallThePageDidNotRunFailsAndOneItRanWaitsForThePage) {
  BrowserTab tab;
  TabWebView& web = open(tab, "other.html");
  using browser::testing::SlotProbe;
  std::vector<SlotProbe> ran;
  // Three scripts that run without error but give different kinds of value: a DOM node, a string
  // and a Map. None of these values may settle the call, which waits for the page's own reply.
  const std::vector<const char*> scripts = {"document.body", "'started'", "new Map([[1, 2]])"};
  for (const char* script : scripts) {
    ran.push_back(SlotProbe::make());
    evaluate_call(*web.page(), script, tab.inspect, tab.inspect->register_call(ran.back().slot));
  }
  SlotProbe broken = SlotProbe::make();
  // A syntax error, so no part of it runs and no reply could ever come from the page; the call has
  // to be failed from this side.
  evaluate_call(*web.page(), "function (", tab.inspect, tab.inspect->register_call(broken.slot));
  std::string answer;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        // "open" stands for a slot not yet answered. The text is kept outside the lambda so that
        // the check below can search it and print it.
        answer = broken.answer();
        return answer != "open";
      },
      kWaitMs));
  EXPECT_NE(answer.find(std::string(kScriptDidNotRun)), std::string::npos) << answer;
  // Completions come in order: the calls before it have had theirs, and still wait.
  for (std::size_t i = 0; i < ran.size(); ++i) EXPECT_EQ(ran[i].answer(), "open") << scripts[i];
}

TEST_F(WebViews, AnAcceptedDownloadIsSavedInTheDownloadsFolder) {
  BrowserTab tab;
  TabWebView& web = open(tab, "download.html");
  // Clicked from script, so this test does not depend on pointer position or focus. The fixture's
  // settings accept the download and name the folder.
  js(web, "document.getElementById('save').click()");
  const auto saved = downloads_.path() / "report.bin";
  // Compares the content rather than the file's existence, since a file can be there before all of
  // it is written.
  EXPECT_TRUE(QTest::qWaitFor([&] { return korvo_testing::read_file(saved) == "a file to save\n"; },
                              kWaitMs));
}

}  // namespace
}  // namespace korvo::gui::browser_web
