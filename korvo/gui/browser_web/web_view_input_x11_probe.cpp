// korvo/gui/browser_web/web_view_input_x11_probe.cpp — a browser tab's real web view and the
// window around it on an X server: edit actions and keys that reach the focused page but not the
// window's shortcuts, and a view that follows its box, parks when hidden and gives the keyboard
// back. Run by web_views_x11_test.sh (web_views_probe.h).
#include <gtest/gtest.h>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineWidgets/QWebEngineView>

#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/tab_chrome.h"
#include "korvo/gui/browser/web_view.h"
#include "korvo/gui/browser_web/page_test_support.h"
#include "korvo/gui/browser_web/tab_web_view.h"
#include "korvo/gui/browser_web/web_views_probe.h"
#include "korvo_ui/window_host.h"

namespace korvo::gui::browser_web {
namespace {

using browser::BrowserTab;
using testing::click_at;
using testing::js;
using testing::kWaitMs;
using testing::page;
using testing::WebViews;
using testing::xdotool;

// The window's key handling, reduced to its rule for a page that holds the keyboard: the
// window's Ctrl+Shift shortcuts stay here, every other key goes on into the page.
class KeyHost final : public QWidget {
 public:
  browser::WebView* page = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    const auto chord = Qt::ControlModifier | Qt::ShiftModifier;
    if ((e->modifiers() & chord) == chord && e->key() != Qt::Key_Control &&
        e->key() != Qt::Key_Shift) {
      return;
    }
    if (page) page->forward_routed_key();
  }
};

TEST_F(WebViews, EditActionsAndKeysReachTheFocusedPageButTheWindowsShortcutsDoNot) {
  host_.hide();
  KeyHost key_host;
  key_host.setGeometry(0, 0, 900, 700);
  key_host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&key_host));
  key_host.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&key_host));
  browser::BrowserTabs tabs;
  TabWebView& web = open(tabs.active_tab_mut(), "keys.html", &key_host);
  key_host.page = &web;
  const QPoint origin = web.view()->mapToGlobal(QPoint(0, 0));

  ASSERT_TRUE(click_at(origin + QPoint(50, 50)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return web.has_keyboard(); }, kWaitMs));
  // Selected once the page has handled the click: a loaded machine delivers the press to the
  // page after the window gives it the keyboard, and the press would clear the selection.
  ASSERT_TRUE(QTest::qWaitFor([&] { return js(web, "clicks").toInt() == 1; }, kWaitMs));
  js(web, "getSelection().selectAllChildren(document.getElementById('text'))");
  EXPECT_TRUE(browser::forward_edit_action(tabs, true, browser::EditAction::Copy));
  // Read in this process, which takes the clipboard when the page copies: another program asking
  // for it over the X server (xclip) at times got no answer on a loaded machine, and how Qt
  // serves the selection is not what this checks.
  QString pasted;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        pasted = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
        return pasted == "Copy me";
      },
      kWaitMs))
      << "clipboard: " << pasted.toStdString()
      << " selection: " << js(web, "String(getSelection())").toString().toStdString()
      << " focused: " << web.has_keyboard();
  web.release_keyboard();
  EXPECT_TRUE(key_host.hasFocus());
  EXPECT_FALSE(browser::forward_edit_action(tabs, true, browser::EditAction::Copy));

  ASSERT_TRUE(click_at(origin + QPoint(50, 150)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return web.has_keyboard(); }, kWaitMs));
  ASSERT_TRUE(xdotool({"key", "a", "ctrl+shift+w", "b"}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return js(web, "keys.includes('b')").toBool(); }, kWaitMs));
  EXPECT_EQ(js(web, "keys.join(' ')").toString(), "a b");
  EXPECT_EQ(js(web, "document.getElementById('field').value").toString(), "ab");
}

TEST(WebViewPlacement, FollowsItsBoxParksWhenHiddenAndAPressOnTheEdgeTakesTheKeyboardBack) {
  korvo_ui::App app;
  korvo_ui::WindowHost host(app, QSize(900, 700));
  BrowserTab tab;
  WebViewSettings s;
  s.parent = &host;
  s.config_dir = testing::config_dir();
  build_web_view(tab, page("keys.html"), app, s);
  auto* web = as_tab_web_view(tab.view.get());
  host.window().set_root_render([web](korvo_ui::Window&) {
    using korvo_ui::px;
    return korvo_ui::div().size_full().pl(px(40)).pt(px(30)).child(
        korvo_ui::div().id("korvo-test-stage").w(px(600)).h(px(400)).child(web->render()));
  });
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  host.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
  host.window().draw(nullptr);
  const QRect box = host.window().bounds_of("korvo-test-stage")->toAlignedRect();
  EXPECT_EQ(box, QRect(40, 30, 600, 400));
  EXPECT_EQ(web->view()->geometry(), box);
  EXPECT_TRUE(web->view()->isVisible());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        tab.events->take();
        return !web->page()->isLoading() && web->page()->url().isValid();
      },
      kWaitMs));

  // Focus: a press inside is the page's; one exactly on the box's right edge is the window's.
  ASSERT_TRUE(click_at(host.mapToGlobal(box.center())));
  ASSERT_TRUE(QTest::qWaitFor([&] { return web->has_keyboard(); }, kWaitMs));
  ASSERT_TRUE(click_at(host.mapToGlobal(box.center() + QPoint(100, 50))));
  QTest::qWait(200);
  EXPECT_TRUE(web->has_keyboard());
  // A key typed into the page moves the window's own focus to the page's box.
  const korvo_ui::FocusHandle& focus = web->entity()->focus_handle();
  EXPECT_FALSE(focus.is_focused(host.window()));
  ASSERT_TRUE(xdotool({"key", "x"}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return focus.is_focused(host.window()); }, kWaitMs));
  ASSERT_TRUE(click_at(host.mapToGlobal(QPoint(box.x() + box.width(), box.center().y()))));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !web->has_keyboard() && host.hasFocus(); }, kWaitMs));

  int hides = 0;
  struct HideCounter : QObject {
    int* n;
    explicit HideCounter(int* count) : n(count) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Hide) ++*n;
      return false;
    }
  } counter(&hides);
  web->view()->installEventFilter(&counter);
  web->set_visible(false);
  web->set_visible(false);
  EXPECT_EQ(hides, 1);
  EXPECT_EQ(web->view()->geometry(), QRect(-100000, -100000, 600, 400));
  host.window().draw(nullptr);
  EXPECT_EQ(web->view()->geometry(), QRect(-100000, -100000, 600, 400)) << "parked stays";
  web->set_visible(true);
  host.window().draw(nullptr);
  EXPECT_EQ(web->view()->geometry(), box);
  EXPECT_TRUE(web->view()->isVisible());
  web->view()->removeEventFilter(&counter);
}

}  // namespace
}  // namespace korvo::gui::browser_web
