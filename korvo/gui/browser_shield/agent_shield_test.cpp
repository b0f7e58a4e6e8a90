// korvo/gui/browser_shield/agent_shield_test.cpp — the shield widget on the offscreen platform,
// over a plain widget standing in for the web view: placement that follows the view and moves
// only on change, focus handed to the parent, input that stops at the shield, the flag that only
// the button raises, and the frame's pixels.
#include "korvo/gui/browser_shield/agent_shield.h"

#include <gtest/gtest.h>
#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <memory>

namespace korvo::gui::browser_shield {
namespace {

// A widget that counts the presses, wheels and keys that reach it.
class CountingWidget final : public QWidget {
 public:
  using QWidget::QWidget;
  int presses = 0;
  int wheels = 0;
  int keys = 0;

 protected:
  // The base handlers are not called: they would ignore the event and let it pass to the parent.
  // An event is therefore counted once, at the widget that took it.
  void mousePressEvent(QMouseEvent*) override { ++presses; }
  void wheelEvent(QWheelEvent*) override { ++wheels; }
  void keyPressEvent(QKeyEvent*) override { ++keys; }
};

// Counts the moves and resizes a widget gets.
class GeometryCounter final : public QObject {
 public:
  int changes = 0;

 protected:
  // Returning false lets the event go on to its widget, so counting doesn't disturb the layout.
  // One counter can watch several widgets; the sum is all it keeps.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Move || e->type() == QEvent::Resize) ++changes;
    return false;
  }
};

// A shown window with the page as its child, which gives install_shield a parent to put the shield
// in. The window owns page_. slot_ is declared last and so destroyed first, while the window and
// the shield in it still exist.
class AgentShieldTest : public ::testing::Test {
 protected:
  AgentShieldTest() {
    window_.resize(900, 700);
    page_ = new CountingWidget(&window_);
    page_->setGeometry(50, 40, 800, 600);
    page_->setFocusPolicy(Qt::StrongFocus);
    window_.setFocusPolicy(Qt::StrongFocus);
    window_.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }
  AgentShield* shield() { return find_shield(window_); }

  CountingWidget window_;
  CountingWidget* page_;
  browser::ShieldSlot slot_;
};

TEST_F(AgentShieldTest, CoversTheViewWithItsButtonInTheCornerAndFollowsOnlyChanges) {
  install_shield(slot_, *page_, true);
  AgentShield* s = shield();
  ASSERT_NE(s, nullptr);
  const QSize button = s->button().size();
  EXPECT_EQ(s->button().text(), QString::fromUtf8("Agent is working · Take over"));
  EXPECT_EQ(s->button().focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(button, s->button().sizeHint());
  // Attached after the first install, so the initial placement isn't counted. The page itself
  // isn't watched, only the shield and its button.
  GeometryCounter counter;
  s->installEventFilter(&counter);
  s->button().installEventFilter(&counter);

  // The button's place is in the shield's coordinates, so "moved" changes the shield alone. In
  // "too short" the view is 4 px taller than the button: the distance from the bottom is max(4 -
  // 8, 0) = 0, which leaves the button's top at y = 4.
  const struct {
    const char* name;
    QRect view;
    QPoint button_at;
    bool moves;  // the shield or its button gets a move or resize event
  } kSteps[] = {
      {"installed, the same again", {50, 40, 800, 600}, {800 - button.width() - 8, 8}, false},
      {"resized", {50, 40, 600, 500}, {600 - button.width() - 8, 8}, true},
      {"no change, no move", {50, 40, 600, 500}, {600 - button.width() - 8, 8}, false},
      {"moved", {10, 10, 600, 500}, {600 - button.width() - 8, 8}, true},
      {"too short", {10, 10, 600, button.height() + 4}, {600 - button.width() - 8, 4}, true},
  };
  for (const auto& c : kSteps) {
    SCOPED_TRACE(c.name);
    const int before = counter.changes;
    page_->setGeometry(c.view);
    install_shield(slot_, *page_, true);  // one render
    QApplication::processEvents();
    EXPECT_EQ(shield(), s) << "one shield for the tab's life";
    EXPECT_EQ(s->geometry(), c.view);
    EXPECT_EQ(s->button().pos(), c.button_at);
    // Compares for growth, not for an exact count, because one step can bring events to both the
    // shield and the button.
    EXPECT_EQ(counter.changes > before, c.moves);
  }
}

TEST_F(AgentShieldTest, InstallingTakesTheKeyboardFromThePageAndRemovingTakesTheShieldAway) {
  page_->setFocus();
  ASSERT_TRUE(page_->hasFocus());
  install_shield(slot_, *page_, true);
  EXPECT_TRUE(window_.hasFocus());
  // A QPointer turns null when its widget is deleted, so the check after removal tells a deleted
  // shield from one that is merely hidden.
  const QPointer<AgentShield> s = shield();
  ASSERT_FALSE(s.isNull());
  // Puts the focus back by hand. The next install finds a handle that already covers this page and
  // only calls follow(), so the focus stays where it is.
  page_->setFocus();
  install_shield(slot_, *page_, true);
  EXPECT_TRUE(page_->hasFocus()) << "only the first install moves the focus";
  install_shield(slot_, *page_, false);
  EXPECT_TRUE(s.isNull());
  EXPECT_EQ(slot_.view, nullptr);
}

// install_shield returns before it touches the slot, since there is no parent to hold the shield.
TEST_F(AgentShieldTest, AViewWithoutAParentGetsNoShield) {
  CountingWidget alone;
  install_shield(slot_, alone, true);
  EXPECT_EQ(slot_.view, nullptr);
}

TEST_F(AgentShieldTest, InputStopsAtTheShieldAndOnlyTheButtonTakesOver) {
  install_shield(slot_, *page_, true);
  AgentShield* s = shield();
  ASSERT_NE(s, nullptr);
  // Far below the button, whose top is at y = 8, so these clicks land on the bare shield.
  const QPoint body(100, 300);
  QTest::mouseClick(s, Qt::LeftButton, {}, body);
  QTest::mouseClick(s, Qt::RightButton, {}, body);
  QTest::mouseDClick(s, Qt::LeftButton, {}, body);
  QWheelEvent wheel(body, s->mapToGlobal(body), {}, {0, 120}, Qt::NoButton, {}, Qt::NoScrollPhase,
                    false);
  QApplication::sendEvent(s, &wheel);
  QTest::keyClick(s, Qt::Key_A);
  // An event left unaccepted would pass from the shield to its parent, the window.
  // AgentShield::event() accepts these types, so the counts stay at 0.
  EXPECT_EQ(window_.presses + page_->presses, 0);
  EXPECT_EQ(window_.wheels + page_->wheels, 0);
  EXPECT_EQ(window_.keys + page_->keys, 0);
  EXPECT_FALSE(slot_.take_over->load()) << "a click beside the button does nothing";
  // With no point given, QTest clicks the button's centre. The button is a widget of its own and
  // receives the press and release directly, so the shield's event() doesn't swallow them.
  QTest::mouseClick(&s->button(), Qt::LeftButton);
  EXPECT_TRUE(slot_.take_over->load());
  EXPECT_EQ(window_.presses + page_->presses, 0);
}

// The colour of the window's pixel at (x, y) of the page, with the shield drawn over it.
QColor probe(QWidget& window, QWidget& page, int x, int y) {
  // grab() renders the window together with its children, so the shield is blended over the page
  // in the image.
  const QImage image = window.grab().toImage();
  const QPoint at = page.geometry().topLeft() + QPoint(x, y);
  // The image is in device pixels while x and y are in widget coordinates, so the point is scaled;
  // at a ratio of 2, (50, 140) is read at (100, 280).
  return image.pixelColor(at * image.devicePixelRatio());
}

TEST_F(AgentShieldTest, DrawsThreePixelBarsInTheHighlightColourOverAFaintFill) {
  QPalette p = window_.palette();
  p.setColor(QPalette::Window, Qt::white);
  p.setColor(QPalette::Highlight, QColor(255, 0, 0));
  // Child widgets inherit the palette, which is how the shield, created later, gets the red
  // highlight. The page paints no background, so the window's white lies under the shield.
  window_.setPalette(p);
  window_.setAutoFillBackground(true);
  const struct {
    const char* name;
    QSize view;
    int bar;  // bar thickness in pixels
  } kCases[] = {{"wide", {300, 200}, 3}, {"four pixels wide", {4, 200}, 2}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    page_->setGeometry(QRect(QPoint(50, 40), c.view));
    install_shield(slot_, *page_, true);
    QApplication::processEvents();
    // Halfway down, the probes miss the top and bottom bars and the button near the top, and meet
    // only the side bars or the fill.
    const int mid_y = c.view.height() / 2;
    for (int x = 0; x < c.bar; ++x) {
      const QColor edge = probe(window_, *page_, x, mid_y);
      EXPECT_GT(edge.red(), 250) << x;
      EXPECT_LT(edge.green(), 100) << x;  // white under red at 0.7
    }
    // At 4 px wide the two 2 px bars meet in the middle and leave no inside to probe.
    if (c.view.width() > 2 * c.bar) {
      const QColor inside = probe(window_, *page_, c.bar, mid_y);
      // White under red at 0.06 keeps 255 × 0.94 ≈ 240 of its green, between the two limits; a bar
      // pixel keeps only about 77.
      EXPECT_GT(inside.green(), 230) << "only the faint fill past the bar";
      EXPECT_LT(inside.green(), 255);
    }
    const QColor right = probe(window_, *page_, c.view.width() - 1, mid_y);
    EXPECT_LT(right.green(), 100);
  }
}

}  // namespace
}  // namespace korvo::gui::browser_shield
