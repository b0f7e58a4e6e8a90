// korvo/gui/browser_web/page_input_x11_probe.cpp — the agent page script in a real web view
// against input: only the person's trusted input touches the tab, and the script installs once.
// Run by page_scripts_x11_test.sh (page_scripts_probe.h).
#include <gtest/gtest.h>
#include <QtCore/QProcess>
#include <QtTest/QTest>

#include "korvo/gui/browser/inspect_state.h"
#include "korvo/gui/browser_web/page_scripts.h"
#include "korvo/gui/browser_web/page_scripts_probe.h"
#include "korvo/gui/browser_web/page_test_support.h"
#include "korvo/gui/browser_web/tab_web_view.h"
#include "korvo_client/json.h"

namespace korvo::gui::browser_web {
namespace {

using browser::BrowserTab;
using testing::js;
using testing::kWaitMs;
using testing::PageScripts;
namespace op = ctl::op;

TEST_F(PageScripts, OnlyThePersonsTrustedInputTouchesAndTheScriptInstallsOnce) {
  BrowserTab tab;
  TabWebView& web = open(tab, "capture.html");
  // The log line comes after the two fake events and serves as a marker: once it is captured, a
  // touch posted by them should have arrived as well. Checking the flag without it could pass
  // merely by being early.
  js(web,
     "window.dispatchEvent(new PointerEvent('pointerdown'));"
     "document.body.dispatchEvent(new KeyboardEvent('keydown', {bubbles: true}));"
     "console.log('after the fake input')");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return capture(tab, op::Console{.filter = "after the fake"})["total"] == 1; },
      kWaitMs));
  EXPECT_FALSE(tab.inspect->touched.load()) << "dispatched events are not the person";

  // The pointer is moved by a tool outside the program, which works in screen coordinates, so the
  // point in the view has to be mapped first.
  const QPoint at = web.view()->mapToGlobal(QPoint(400, 600));
  QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())});
  // The page counts the presses itself, which shows that both real clicks reached it whether or
  // not they were posted.
  js(web, "window.downs = 0; addEventListener('pointerdown', () => window.downs++)");
  ASSERT_EQ(QProcess::execute("xdotool", {"click", "--repeat", "2", "--delay", "500", "1"}), 0);
  ASSERT_TRUE(js_until(web, "window.downs === 2"));
  // The exchange reads the flag and clears it in one step, so the check after the next marker sees
  // only touches that arrived later.
  EXPECT_TRUE(tab.inspect->touched.exchange(false));
  js(web, "console.log('after the clicks')");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return capture(tab, op::Console{.filter = "after the clicks"})["total"] == 1; },
      kWaitMs));
  EXPECT_FALSE(tab.inspect->touched.load()) << "the second click, 500 ms later, posts nothing";

  // Runs the page script a second time in the same document. If it hooked the console again, one
  // log call would be recorded twice and the total would be 2.
  web.run_script(agent_page_script());
  js(web, "console.log('once')");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return capture(tab, op::Console{.filter = "once"})["total"] == 1; }, kWaitMs));
  // The trailing 1 is the value handed back, so the script ran on past the hooked console.log.
  EXPECT_EQ(js(web, "console.log('twice'); 1").toInt(), 1);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return capture(tab, op::Console{.filter = "twice"})["total"] == 1; }, kWaitMs));
  // Three properties of the object: it is frozen, it does not show up among the window's keys, and
  // assigning over it has no effect, so its type stays object and does not become number.
  EXPECT_EQ(js(web,
               "[Object.isFrozen(window.__korvo), Object.keys(window).includes('__korvo'),"
               " (() => { window.__korvo = 1; return typeof window.__korvo; })()].join()")
                .toString(),
            "true,false,object");
}

}  // namespace
}  // namespace korvo::gui::browser_web
