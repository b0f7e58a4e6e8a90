// korvo/gui/browser_web/page_picker_pointer_x11_probe.cpp — what the page shows over a real web
// view: the note picker and its marks, and the agent's pointer. Run by page_scripts_x11_test.sh
// (page_scripts_probe.h).
#include <gtest/gtest.h>
#include <QtCore/QElapsedTimer>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWebEngineWidgets/QWebEngineView>

#include <algorithm>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "korvo/gui/browser/inspect_state.h"
#include "korvo/gui/browser/page_op_script.h"
#include "korvo/gui/browser/page_notes.h"
#include "korvo/gui/browser/picker_script.h"
#include "korvo/gui/browser_web/page_scripts_probe.h"
#include "korvo/gui/browser_web/page_test_support.h"
#include "korvo/gui/browser_web/tab_web_view.h"
#include "korvo_client/json.h"

namespace korvo::gui::browser_web {
namespace {

using browser::BrowserTab;
using korvo_client::Json;
using testing::js;
using testing::kWaitMs;
using testing::page;
using testing::PageScripts;
namespace op = ctl::op;

// The note picker, driven by events the test dispatches in the page: what it names, what it
// swallows, and a hostile selector in the mark list.
TEST_F(PageScripts, ThePickerNamesElementsSwallowsThePageAndMarksSafely) {
  BrowserTab tab;
  TabWebView& web = open(tab, "notes.html");
  const std::string_view picker = browser::page_notes_script();
  js(web, QString::fromUtf8(picker.data(), static_cast<qsizetype>(picker.size())));
  js(web,
     "window.__notesTest = {"
     " hover(s) { document.querySelector(s).dispatchEvent("
     "   new MouseEvent('mouseover', {bubbles: true})); },"
     " key(k) { document.dispatchEvent(new KeyboardEvent('keydown',"
     "   {key: k, bubbles: true, cancelable: true})); },"
     " click(s) { document.querySelector(s).dispatchEvent("
     "   new MouseEvent('click', {bubbles: true, cancelable: true})); } }");
  struct Case {
    const char* hover;
    int ups, downs;
    const char* selector;
    const char* label;
  };
  const Case cases[] = {
      {"#go", 0, 0, "#go", "button#go"},
      {"li + li", 0, 0, "li:nth-of-type(2)", "li"},
      {"span", 0, 0, "span.ok", "span.x[1].50%"},
      {"b", 3, 1, "section", "section"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hover);
    EXPECT_EQ(js(web, "window.__korvoNotes.start()").toString(), "picking");
    js(web, QString("__notesTest.hover('%1')").arg(c.hover));
    for (int i = 0; i < c.ups; ++i) js(web, "__notesTest.key('ArrowUp')");
    for (int i = 0; i < c.downs; ++i) js(web, "__notesTest.key('ArrowDown')");
    js(web, QString("__notesTest.click('%1')").arg(c.hover));
    std::vector<browser::QueuedPick> picks;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          for (auto& p : tab.inspect->take_queued()) picks.push_back(std::move(p));
          return !picks.empty();
        },
        kWaitMs));
    const auto* pick = std::get_if<browser::PickedElement>(&picks.front());
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->selector, c.selector);
    EXPECT_EQ(pick->label, c.label);
  }
  // While picking, the page's handlers do not run and links are not followed.
  EXPECT_EQ(js(web, "window.__korvoNotes.start()").toString(), "picking");
  js(web, "__notesTest.hover('#away'); __notesTest.click('#away')");
  js(web, "window.__korvoNotes.start(); __notesTest.hover('#go'); __notesTest.click('#go')");
  EXPECT_TRUE(
      js(web, "window.handled === undefined && location.pathname.endsWith('notes.html')").toBool());
  // Escape ends picking with its own message.
  js(web, "window.__korvoNotes.start(); __notesTest.key('Escape')");
  std::vector<browser::QueuedPick> ended;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (auto& p : tab.inspect->take_queued()) ended.push_back(std::move(p));
        return std::ranges::any_of(
            ended, [](const auto& p) { return std::holds_alternative<browser::PickEnded>(p); });
      },
      kWaitMs));
  EXPECT_EQ(js(web, "window.__korvoNotes.stop()").toString(), "stopped");

  // A selector that tries to leave its string is only a selector that finds nothing.
  BrowserTab noted;
  browser::PickedElement hostile{
      .selector = "\"]);window.alerted=1//", .label = "", .text = "", .html = "", .url = "u"};
  ASSERT_TRUE(browser::add_note(noted, hostile, "n"));
  const std::string mark = browser::mark_notes_script(noted.notes, "u");
  EXPECT_EQ(js(web, QString::fromStdString(mark)).toString(), "marked");
  EXPECT_TRUE(js(web, "window.alerted === undefined").toBool());
}

// The pointer's tip sits over (x, y) of the view: its accent badge is drawn below and right.
bool accent_near(QWebEngineView& view, QPoint tip) {
  const QImage shot = view.grab().toImage();
  for (int y = tip.y(); y < tip.y() + 40 && y < shot.height(); ++y)
    for (int x = tip.x(); x < tip.x() + 40 && x < shot.width(); ++x)
      if (shot.pixelColor(x, y).name() == "#3b82f6") return true;
  return false;
}

TEST_F(PageScripts, ThePointerShowsGlidesAndLeaves) {
  BrowserTab tab;
  TabWebView& web = open(tab, "pointer.html?csp=style-src%20'none'");
  const QString host = "document.documentElement.lastElementChild";
  // The page may not style anything: its buttons sit where plain layout puts them.
  const auto centre_of = [&](const char* id) {
    const QString at = js(web, QString("(b => [b.left + b.width / 2, b.top + b.height / 2].join())"
                                       "(document.getElementById('%1').getBoundingClientRect())")
                                   .arg(id))
                           .toString();
    return QPointF(at.section(',', 0, 0).toDouble(), at.section(',', 1, 1).toDouble());
  };
  const QPointF near = centre_of("near"), far = centre_of("far");
  ASSERT_GE(far.x() - near.x(), 390);
  data(tab, op::Click{.selector = "#near"});
  QTest::qWait(600);  // the press ring has gone
  EXPECT_EQ(js(web, host + ".tagName").toString(), "DIV") << "on the page despite the policy";
  EXPECT_TRUE(accent_near(*web.view(), near.toPoint()));
  EXPECT_EQ(js(web, QString("document.elementFromPoint(%1, %2).id").arg(near.x()).arg(near.y()))
                .toString(),
            "near");

  QElapsedTimer clock;
  clock.start();
  data(tab, op::Click{.selector = "#far"});
  EXPECT_GE(clock.elapsed(), 480) << "a 400 px glide, the wait after it and the press";

  // It leaves 3 s after the last operation.
  clock.start();
  EXPECT_TRUE(js_until(web, host + ".tagName !== 'DIV'"));
  EXPECT_GE(clock.elapsed(), 2900);

  // Shown by the window, it stays.
  EXPECT_EQ(js(web, QString::fromUtf8(browser::kShowPointerScript)).toString(), "ok");
  data(tab, op::Click{.selector = "#near"});
  QTest::qWait(3500);
  EXPECT_EQ(js(web, host + ".tagName").toString(), "DIV");
  js(web, QString::fromUtf8(browser::kHidePointerScript));
  EXPECT_TRUE(js_until(web, host + ".tagName !== 'DIV'"));

  // Reduced motion: it jumps, and nothing is animated.
  js(web, "window.matchMedia = q => ({matches: q.includes('reduce'), media: q})");
  data(tab, op::Click{.selector = "#far"});
  EXPECT_EQ(js(web, host + ".style.transform").toString(),
            QString("translate(%1px, %2px)").arg(far.x()).arg(far.y()));
  EXPECT_EQ(js(web, "document.getAnimations().length").toInt(), 0);
}

}  // namespace
}  // namespace korvo::gui::browser_web
