/*
 * Checks the size arithmetic with a table of inputs, then the sending with a window attached to a
 * scripted server. The window tests draw once, note how many Resize entries the log holds, change
 * the window and compare the counts. A tick or a short wait before the counts lets late entries
 * arrive, so a resize too many would show.
 */
#include "korvo/gui/window/panes/grid_sync.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include <fmt/format.h>

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include "korvo/gui/window/testing/terminal_test_support.h"
#include "korvo/gui/window/view/view_core.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using testing::AttachedRoot;
using testing::AttachFixture;
using testing::kOneFrame;

// Rows gain 2, or 3 with top spacing off: 30 becomes 32 or 33. Half of a 21-column band is 10.5,
// which rounds to 11, so 100 columns become 111. The sum 500 + 65535 stops at 65535.
TEST(GridSize, AddsTheSidebarBandAndTheHiddenRowsAndKeepsCellsInRange) {
  // A cell width that is not finite becomes 1, while the finite 1e9 beside it is clamped to 65535.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    GridSizeInputs in;
    WindowSize want;
  } kCases[] = {
      {"no layout", {100, 30, 8.4f, 17.0f, std::nullopt, 1, true}, {100, 32, 8, 17}},
      {"band fully open", {100, 30, 8, 17, 20, 1, true}, {120, 32, 8, 17}},
      {"band half open rounds", {100, 30, 8, 17, 21, 0.5f, true}, {111, 32, 8, 17}},
      {"band closed", {100, 30, 8, 17, 20, 0, true}, {100, 32, 8, 17}},
      {"top spacing off adds a row", {100, 30, 8, 17, std::nullopt, 1, false}, {100, 33, 8, 17}},
      {"a 0.4 px cell is 1", {100, 30, 0.4f, 0.4f, std::nullopt, 1, true}, {100, 32, 1, 1}},
      {"no finite cell is 1", {100, 30, nan, 1e9f, std::nullopt, 1, true}, {100, 32, 1, 65535}},
      {"columns saturate", {500, 300, 8, 17, 65535, 1, true}, {65535, 302, 8, 17}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(grid_size(c.in), c.want);
  }
}

constexpr char kLeftBand[] =
    R"({"steps": [{"frame": {}}, {"sidebars": {"left": {"visible": true, "width": 20}}}]})";

TEST(GridSync, ALocalWindowResizeSendsOneResizeAtOnce) {
  AttachFixture f;
  f.script(kOneFrame);
  f.start_server("default");
  AttachedRoot w(f);
  ASSERT_TRUE(w.wait_for_screen());
  w.window.draw();
  ASSERT_TRUE(w.wait_for_log("Resize", 1));
  // Resizes still under way from the first draw must be in the log before it is counted, or they
  // would be taken for the result of the change below.
  w.fixture.tick_for(w.view, 100ms);
  const std::size_t before = w.logged("Resize");

  w.window.window().resize(QSizeF(1400, 900));
  w.window.draw();
  EXPECT_TRUE(w.view->core.interrupt_predictions);
  // A second draw at the same size finds it equal to the stored one and returns early, so the
  // count may rise by one, not two.
  w.window.draw();
  ASSERT_TRUE(w.wait_for_log("Resize", before + 1));
  w.fixture.tick_for(w.view, 100ms);
  EXPECT_EQ(w.logged("Resize"), before + 1);
  const WindowSize s = w.view->core.window_size;
  EXPECT_EQ(w.logged(fmt::format("Resize columns={} rows={}", s.columns, s.rows)), 1u);
}

TEST(GridSync, NothingIsSentWhileTheLeftSidebarMovesAndOneResizeWhenItSettles) {
  AttachFixture f;
  f.script(kLeftBand);
  f.start_server("default");
  AttachedRoot w(f);
  ASSERT_TRUE(w.fixture.tick_until(w.view, [](const KorvoView& v) {
    return v.screen && v.screen->frame && v.screen->sidebars;
  }));
  w.window.draw();
  w.fixture.tick_for(w.view, 100ms);
  const std::size_t before = w.logged("Resize");
  const WindowSize open = w.view->core.window_size;

  auto& clock = f.shell().clock;
  w.view->left_sidebar_open = false;
  // A start time that is set is enough to make sync_grid_size return early; the spring runs from
  // open (1) to closed (0).
  w.view->sidebar_reveal_start = clock.now();
  w.view->core.sidebar_reveal_from = 1;
  w.view->core.sidebar_reveal_to = 0;
  // The window is resized while the spring runs too: still nothing until it rests.
  for (int i = 1; i <= 5; ++i) {
    // Five steps make 250 ms on the test's clock, while the window grows to 1400 × 900.
    clock.advance(50ms);
    w.window.window().resize(QSizeF(1200 + 40 * i, 800 + 20 * i));
    w.window.draw();
  }
  EXPECT_EQ(w.view->core.window_size, open) << "not while the spring runs";
  clock.advance(500ms);
  f.shell().tick(w.view);  // the tick puts the spring to rest
  ASSERT_FALSE(w.view->sidebar_reveal_start);
  w.window.draw();
  w.window.draw();
  ASSERT_TRUE(w.wait_for_log("Resize", before + 1));
  w.fixture.tick_for(w.view, 100ms);
  EXPECT_EQ(w.logged("Resize"), before + 1);
  const WindowSize s = w.view->core.window_size;
  EXPECT_NE(s, open);
  EXPECT_EQ(w.logged(fmt::format("Resize columns={} rows={}", s.columns, s.rows)), 1u);
}

TEST(GridSync, AMachinesSizeIsLeftToTheBatch) {
  AttachFixture f;
  f.script(kOneFrame);
  f.start_server("default");
  AttachedRoot w(f);
  ASSERT_TRUE(w.wait_for_screen());
  w.window.draw();
  w.fixture.tick_for(w.view, 100ms);
  const std::size_t before = w.logged("Resize");

  // A set endpoint is what makes the sync treat the daemon as a machine's. The flag and the batch
  // are cleared because the local draws above may have set them.
  w.view->endpoint = "box";
  w.view->core.interrupt_predictions = false;
  w.view->core.resize_batch = ResizeBatch{};
  const WindowSize previous = w.view->core.window_size;
  w.window.window().resize(QSizeF(1400, 900));
  w.window.draw();
  EXPECT_NE(w.view->core.window_size, previous);
  EXPECT_TRUE(w.view->core.resize_batch.started);
  EXPECT_TRUE(w.view->core.resize_batch.session_takes_part);
  // The batch keeps the size from before the change, as the session has not been told of the new
  // one.
  EXPECT_EQ(w.view->core.resize_batch.session_size, previous);
  EXPECT_FALSE(w.view->core.interrupt_predictions);
  // Real time passes here without a tick of the view, so the count shows what the render alone
  // sent.
  QCoreApplication::processEvents();
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(w.logged("Resize"), before) << "the render sends nothing to a machine";
}

}  // namespace
}  // namespace korvo::gui
