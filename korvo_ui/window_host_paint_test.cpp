// korvo_ui/window_host_paint_test.cpp — the host builds no frame inside Qt's paint event. A
// build runs the views, and a view may make a web view in the window then (the browser creates
// its QWebEngineView as a child of the host); a texture-based child that arrives while Qt paints
// switches the top level to GPU composition and replaces the backing store the paint draws into,
// and the host's painter began on the freed store (`korvo ctl`'s browser check crashed in
// QPainter::begin about once in fourteen runs on a loaded machine). A frame drawn at once is
// built and painted before the call returns. Work that no first frame needs waits for one.
#include "korvo_ui/window_host.h"

#include <gtest/gtest.h>
#include <QtCore/QCoreApplication>
#include <QtTest/QTest>

#include <QtGui/QPaintEvent>

#include <memory>

#include "korvo_ui/entity.h"

namespace korvo_ui {
namespace {

// A root that makes a child widget of `host` on its first render, as the browser makes its web
// view, and counts its renders inside and outside the host's paint event.
class ChildMakingRoot {
 public:
  explicit ChildMakingRoot(QWidget& host) : host_(host) {}
  int renders = 0, renders_while_painting = 0;

  Element render() {
    ++renders;
    if (host_.testAttribute(Qt::WA_WState_InPaintEvent)) ++renders_while_painting;
    if (!made_) made_ = std::make_unique<QWidget>(&host_);
    return div().size_full();
  }

 private:
  QWidget& host_;
  std::unique_ptr<QWidget> made_;
};

TEST(HostPaint, AFrameDueWhenQtPaintsIsBuiltAfterThePaint) {
  App app;
  WindowHost host(app, QSize(320, 200));
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  QCoreApplication::processEvents();

  ChildMakingRoot root(host);
  // Asks for a frame; the repaint comes before the build that asking posted.
  host.window().set_root_render([&](Window&) { return root.render(); });
  host.repaint();
  EXPECT_EQ(root.renders, 0) << "built inside the paint event";
  QCoreApplication::processEvents();

  EXPECT_EQ(root.renders, 1);
  EXPECT_EQ(root.renders_while_painting, 0);
}

TEST(HostPaint, TheFirstPaintOfAWindowWithNoFrameAsksForOne) {
  App app;
  WindowHost host(app, QSize(320, 200));
  EXPECT_EQ(host.window().frame_number(), 0u);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  QCoreApplication::processEvents();
  EXPECT_EQ(host.window().frame_number(), 1u);
}

// A view whose colour a test changes, and a count of the host's paints with their regions.
struct Swatch {
  Hsla colour = rgb(0x202020);
  Element render(Window&, Context&) {
    return div().size_full().child(div().w(px(40)).h(px(30)).bg(colour));
  }
};
class PaintCount final : public QObject {
 public:
  int paints = 0;
  QRegion painted;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      ++paints;
      painted = static_cast<QPaintEvent*>(e)->region();
    }
    return false;
  }
};

// A change drawn at once is built and painted before the call returns, with no turn of the event
// loop: the paint covers the changed element only.
TEST(HostPaint, AViewDrawnNowIsBuiltAndPaintedBeforeTheCallReturns) {
  App app;
  WindowHost host(app, QSize(320, 200));
  auto swatch = Entity<Swatch>::create(app);
  host.window().set_root(swatch);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  QCoreApplication::processEvents();
  PaintCount count;
  host.installEventFilter(&count);

  const auto frames = host.window().frame_number();
  swatch.update([](Swatch& s, Context& cx) {
    s.colour = rgb(0xe04040);
    cx.draw_now();
  });
  EXPECT_EQ(host.window().frame_number(), frames + 1);
  EXPECT_EQ(count.paints, 1);
  EXPECT_EQ(count.painted.boundingRect(), QRect(0, 0, 40, 30));

  QCoreApplication::processEvents();
  EXPECT_EQ(host.window().frame_number(), frames + 1) << "the redraw it asked for finds it done";
  EXPECT_EQ(count.paints, 1);
}

// Work the first frame does not need waits until a window has painted a frame it built; asked
// for later, it runs at once.
TEST(HostPaint, WorkAfterTheFirstFrameRunsOnceAFrameIsShown) {
  App app;
  int ran = 0;
  app.after_first_frame([&] { ++ran; });
  WindowHost host(app, QSize(320, 200));
  host.window().set_root_render([](Window&) { return div().size_full(); });
  QCoreApplication::processEvents();
  EXPECT_EQ(ran, 0) << "no frame painted yet";
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ran == 1; }, 5000));
  EXPECT_GT(host.window().frame_number(), 0u);

  app.after_first_frame([&] { ++ran; });
  QCoreApplication::processEvents();
  EXPECT_EQ(ran, 2);
}

}  // namespace
}  // namespace korvo_ui
