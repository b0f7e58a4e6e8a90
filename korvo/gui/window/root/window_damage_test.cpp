// korvo/gui/window/root/window_damage_test.cpp — the main window painted frame after frame through
// its damage alone keeps the pixels of the same window painted whole: terminal diffs, a scroll of
// the screen, a toast fading in and out, a confirmation prompt, the pointer moving over them and
// a new terminal font size, which also draws the panes as a window started at it.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <functional>
#include <string>
#include <vector>

#include "korvo/gui/terminal/internal/frame_fixture.h"
#include "korvo/gui/window/dialogs/inline_dialog.h"
#include "korvo/gui/window/dialogs/worktree_prompt_test_support.h"
#include "korvo/gui/window/pump/settings_sync.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/testing/pump_test_support.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/view_core.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
namespace sm = korvo_client::server_message;
using korvo_protocol::frame::FrameData;
using korvo_protocol::frame::FrameDiff;

constexpr std::uint16_t kCols = 100, kRows = 30;

// Two panes side by side, each row of text naming its number from `first_line` on.
FrameData two_panes(int first_line) {
  FrameData f = terminal::internal::screen_with_boxes(
      kCols, kRows, {terminal::FrameRect{0, 0, 49, kRows - 1}, terminal::FrameRect{50, 0, 99, kRows - 1}});
  for (std::uint16_t r = 1; r + 1 < kRows; ++r) {
    const std::string line = "line " + std::to_string(first_line + r) + " of the build log";
    for (std::size_t c = 0; c < line.size(); ++c) {
      for (std::size_t pane_left : {2, 52}) {
        f.cells[std::size_t{r} * kCols + pane_left + c].symbol = std::string(1, line[c]);
      }
    }
  }
  f.cursor = korvo_protocol::frame::Cursor{4, 5};
  f.cursor_visible = true;
  return f;
}

// `fg` 0 keeps the default colour: only the cell's letter changes.
FrameDiff one_cell(std::uint16_t row, std::uint16_t column, const char* symbol,
                   korvo_protocol::frame::Cursor cursor, std::uint32_t fg = 0x01000001) {
  FrameDiff d;
  d.width = kCols;
  d.height = kRows;
  korvo_protocol::frame::DiffRun run;
  run.start = std::uint32_t{row} * kCols + column;
  run.fg = fg;
  run.symbols.assign(1, symbol);
  d.runs.push_back(std::move(run));
  d.cursor = cursor;
  d.cursor_visible = true;
  return d;
}

TEST(WindowDamage, RepaintingOnlyTheDamageGivesThePixelsOfTheWholeWindow) {
  for (double dpr : {1.0, 2.0}) {
    SCOPED_TRACE(dpr);
    testing::ShellFixture f;
    testing::RootWindow w(f, QSizeF(960, 620));
    korvo_ui::TestWindow& t = w.window;
    // A whole screen or a diff, each handed over as itself (see pump_test_support.h).
    const auto arrive = [&](auto m) { testing::deliver(w.view, std::move(m)); };
    const auto advance = [&](korvo_ui::Duration d) {
      f.clock.advance(d);  // the start-up probes stay due: the window keeps its session
    };
    // Changes made outside the view's own events, announced as the event pump does.
    const auto change = [&](const std::function<void(KorvoView&)>& edit) {
      w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
        edit(v);
        cx.notify();
      });
    };
    w.view->session_attached = true;
    // A tab list came, so no loading placeholders pulse in the tab bar.
    w.view->lists.tabs_received = true;
    arrive(sm::FrameData{two_panes(0)});
    QImage kept = t.render_image(dpr);

    const std::vector<std::function<void()>> steps = {
        [&] { arrive(sm::FrameDiff{one_cell(3, 10, "X", {4, 5})}); },
        [&] { arrive(sm::FrameDiff{one_cell(5, 60, "Y", {61, 5})}); },
        [&] { arrive(sm::FrameDiff{one_cell(3, 12, "q", {61, 5}, 0)}); },  // a letter alone
        [&] { arrive(sm::FrameData{two_panes(1)}); },  // the output scrolled by a line
        [&] {
          change([&](KorvoView& v) {
            v.toasts.push(ToastLevel::Info, std::nullopt, "pushed main", f.clock.now());
          });
        },
        [&] { advance(80ms); },
        [&] { advance(400ms); },
        [&] {
          change([](KorvoView& v) { testing::show_delete_worktree_prompt(v); });
        },
        [&] { t.hover("korvo-menu-prompt-card"); },
        [&] { arrive(sm::FrameDiff{one_cell(8, 12, "Z", {13, 8})}); },
        [&] { change([](KorvoView& v) { v.menu_prompt.reset(); }); },
        [&] { t.mouse_move_to(QPointF(300, 300)); },
        [&] { advance(10s); },  // the toast has gone
        [&] { arrive(sm::FrameData{two_panes(7)}); },
        [&] {
          change([](KorvoView& v) {
            settings::Settings larger = v.settings;
            larger.terminal_font_size = 17;
            adopt_settings(v, std::move(larger));
          });
        },
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      steps[i]();
      advance(16ms);  // a frame later: fades and slides move on
      t.window().request_frame();
      const QRegion damage = t.repaint_damage(kept);
      if (i == 0) {
        // One changed cell repaints its row of the pane, not the window.
        ASSERT_FALSE(damage.isEmpty());
        EXPECT_LT(damage.boundingRect().height(), 60);
      }
      if (i == 2) {
        // A letter alone repaints a few cells round it, not its row.
        ASSERT_FALSE(damage.isEmpty());
        EXPECT_LT(damage.boundingRect().width(), 120);
      }
      const QImage whole = t.paint_whole(dpr);
      ASSERT_EQ(kept, whole) << "first different pixel at "
                             << korvo_ui::first_different_pixel(kept, whole);
    }
  }
}

// A new terminal font size in the running window draws the panes as a window started at it: every
// glyph at the new size, none kept from the old one. The window started at it measures its cell
// width at that size, not at the default one its first frame would have measured.
TEST(WindowDamage, ANewFontSizeDrawsThePanesAsAWindowStartedAtIt) {
  constexpr double kDpr = 2;
  const auto start = [](testing::RootWindow& w) {
    w.view->session_attached = true;
    w.view->lists.tabs_received = true;
    testing::deliver(w.view, sm::FrameData{two_panes(0)});
  };
  testing::ShellFixture f;
  testing::RootWindow running(f, QSizeF(960, 620));
  start(running);
  QImage kept = running.window.render_image(kDpr);
  running.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    settings::Settings larger = v.settings;
    larger.terminal_font_size = 17;
    adopt_settings(v, std::move(larger));
    cx.notify();
  });
  running.window.repaint_damage(kept);

  testing::ShellFixture g;
  testing::RootWindow fresh(g, QSizeF(960, 620));
  fresh.view->settings.terminal_font_size = 17;
  fresh.view->core.cell_width_cache.reset();  // else measured at the default size by the first frame
  start(fresh);
  const QImage expected = fresh.window.render_image(kDpr);
  ASSERT_EQ(kept, expected) << "first different pixel at "
                            << korvo_ui::first_different_pixel(kept, expected);
}

}  // namespace
}  // namespace korvo::gui
