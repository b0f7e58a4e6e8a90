// The window's web-view host on a real X server: a tab's view is built as a child of the
// window's host widget, and gets its page zoom, a corner mask that follows its size, and the
// agent shield. Run with the other web-view probes (web_views_x11_test.sh).
#include <gtest/gtest.h>
#include <QtTest/QTest>
#include <QtWebEngineWidgets/QWebEngineView>

#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser_shield/agent_shield.h"
#include "korvo/gui/browser_web/tab_web_view.h"
#include "korvo/gui/browser_web/web_engine_host.h"
#include "korvo_ui/window_host.h"

namespace korvo::gui::browser_web {
namespace {

TEST(WebEngineHost, BuildsInTheWindowAndSetsZoomCornersAndShield) {
  korvo_ui::App app;
  korvo_ui::WindowHost window(app, QSize(900, 700));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto host = web_engine_host({});
  browser::BrowserTab tab;
  host->build(tab, "about:blank", window.window());
  auto* web = as_tab_web_view(tab.view.get());
  ASSERT_NE(web, nullptr);
  QWebEngineView& view = *web->view();
  EXPECT_EQ(view.parentWidget(), &window);

  host->set_zoom(tab, 0.25);
  EXPECT_DOUBLE_EQ(view.zoomFactor(), 0.25);

  view.setGeometry(0, 0, 400, 300);
  view.show();  // a hidden widget hears of its resizes only when shown
  host->round_corners(tab, 7, false);
  EXPECT_FALSE(view.mask().contains(QPoint(399, 299))) << "the bottom-right corner is cut";
  for (const QPoint p : {QPoint(0, 0), QPoint(399, 0), QPoint(0, 299)}) {
    EXPECT_TRUE(view.mask().contains(p)) << p.x() << "," << p.y();
  }
  view.resize(500, 320);
  EXPECT_FALSE(view.mask().contains(QPoint(499, 319))) << "the mask follows the size";
  EXPECT_TRUE(view.mask().contains(QPoint(450, 100)));
  host->round_corners(tab, 7, true);
  EXPECT_FALSE(view.mask().contains(QPoint(0, 0)));
  host->round_corners(tab, 0, true);
  EXPECT_TRUE(view.mask().isEmpty()) << "square: no mask";
  view.resize(600, 320);
  EXPECT_TRUE(view.mask().isEmpty()) << "a resize brings no mask back";

  host->set_shield(tab, true);
  EXPECT_NE(browser_shield::find_shield(window), nullptr);
  host->set_shield(tab, false);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(browser_shield::find_shield(window), nullptr);
}

}  // namespace
}  // namespace korvo::gui::browser_web
