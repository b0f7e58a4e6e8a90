// korvo/gui/process/process_window_test.cpp — the process page in a window on the shell fixture's
// clock: its samples every second (5 s inactive) while open, its body, q, Escape and Close.
#include <gtest/gtest.h>

#include "korvo/gui/process/process_page_state.h"
#include "korvo/gui/process/process_window.h"
#include "korvo/gui/process/process_window_state.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using testing::RootWindow;
using testing::ShellFixture;

const ProcessMonitor& monitor_of(const RootWindow& w) {
  return w.view->pages.get<process::ProcessPage>().monitor;
}

void open_page(RootWindow& w) {
  // Sets the flag without notifying, so a test that needs the page on screen redraws afterwards.
  w.view.update([](KorvoView& v, korvo_ui::Context&) {
    v.pages.get<process::ProcessWindow>().open = true;
  });
}

TEST(ProcessWindow, SamplesEverySecondWhileOpenOrFiveWhileInactive) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  f.tick(w.view);
  EXPECT_TRUE(monitor_of(w).history.empty()) << "closed, it does not sample";
  open_page(w);
  f.tick(w.view);
  // The fixture's clock moves only by advance, so this is the instant of the first sample and the
  // base for the later checks.
  const Instant first = f.ui().now();
  ASSERT_EQ(monitor_of(w).history.size(), 1u);
  EXPECT_EQ(monitor_of(w).previous_at, first);
  f.clock.advance(900ms);
  f.tick(w.view);
  EXPECT_EQ(monitor_of(w).history.size(), 1u);
  // 900 ms and 100 ms make exactly one second, which is already enough: the limit is inclusive.
  f.clock.advance(100ms);
  f.tick(w.view);
  EXPECT_EQ(monitor_of(w).history.size(), 2u);
  f.activity = 0;
  f.tick(w.view);
  // The last sample was at first + 1s. Four seconds later the five of an inactive application are
  // not up, so previous_at stays; one more second brings the sample at first + 6s.
  f.clock.advance(4s);
  f.tick(w.view);
  EXPECT_EQ(monitor_of(w).previous_at, first + 1s);
  f.clock.advance(1s);
  f.tick(w.view);
  EXPECT_EQ(monitor_of(w).previous_at, first + 6s);
}

TEST(ProcessWindow, ShowsTheBodyAndClosesOnQEscapeOrClose) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1400, 900));
  open_page(w);
  // Samples directly instead of through the pump, so the body has a thread row and a memory figure
  // to draw, and the history holds exactly one entry for the check after closing.
  w.view.update([](KorvoView& v, korvo_ui::Context&) { process::sample_self(v); });
  w.redraw();
  EXPECT_TRUE(w.window.bounds("korvo-process-scroll"));
  EXPECT_TRUE(w.window.bounds("korvo-process-thread-0"));
  EXPECT_EQ(w.window.text("korvo-process-memory-chart-scale").has_value(), true);

  w.window.key("ctrl-shift-q");  // the Command modifier held: not the page's key
  EXPECT_TRUE(w.view->pages.get<process::ProcessWindow>().open);
  w.window.key("q");
  EXPECT_FALSE(w.view->pages.get<process::ProcessWindow>().open);
  EXPECT_EQ(monitor_of(w).history.size(), 1u) << "closing keeps the history";

  // Each way of closing starts from a page that is open and drawn again.
  open_page(w);
  w.redraw();
  w.window.key("escape");
  EXPECT_FALSE(w.view->pages.get<process::ProcessWindow>().open);

  open_page(w);
  w.redraw();
  w.window.click("korvo-process-close");
  EXPECT_FALSE(w.view->pages.get<process::ProcessWindow>().open);
  // Closing changes only the flag; the body goes with the next draw.
  w.redraw();
  EXPECT_FALSE(w.window.bounds("korvo-process-scroll"));
}

}  // namespace
}  // namespace korvo::gui
