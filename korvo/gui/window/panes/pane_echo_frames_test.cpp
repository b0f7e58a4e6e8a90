// Tests of what a main window's pane area keeps between frames: the local echo drawn over the
// screen and the pane frames, each always equal to what drawing them anew gives.
#include "korvo/gui/window/panes/pane_scene.h"

#include <gtest/gtest.h>

#include "korvo/gui/terminal/internal/frame_fixture.h"
#include "korvo/gui/window/panes/pane_geometry.h"
#include "korvo/gui/window/panes/pane_hit.h"
#include "korvo/gui/window/panes/pane_screen_test_support.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/panes/screen_copies.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/predict.h"
#include "korvo_client/surface.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using korvo_protocol::frame::FrameData;
using terminal::internal::blank_frame;
using testing::RootWindow;
using testing::ShellFixture;
using testing::show;

// A one-row prompt reading `line`, the cursor after it.
FrameData prompt(const std::string& line) {
  FrameData f = blank_frame(40, 1);
  for (std::size_t c = 0; c < line.size(); ++c) f.cells[c].symbol = std::string(1, line[c]);
  f.cursor = korvo_protocol::frame::Cursor{static_cast<std::uint16_t>(line.size()), 0};
  f.cursor_visible = true;
  return f;
}

// A predictor that has measured a noticeable echo delay and draws 's' after "$ x".
korvo_client::predict::Predictor drawing_predictor() {
  korvo_client::predict::Predictor p;
  const Instant t0 = Instant{} + 100s;
  const auto typed = [](char32_t ch) {
    return korvo_client::KeyInput{korvo_client::KeyCode::character(ch), 0,
                                  korvo_client::KeyEventKind::Press, 0};
  };
  const FrameData before = prompt("$ "), after = prompt("$ x");
  p.key(typed('x'), &before, t0);
  p.observe(&after, t0 + 60ms);
  EXPECT_TRUE(p.key(typed('s'), &after, t0 + 1s));
  return p;
}

TEST(LocalEcho, DrawnOnlyForAMachineAndNeverWhileTheScreenIsHeld) {
  const struct {
    std::optional<std::string> endpoint;
    bool held;
    bool drawn;
  } kCases[] = {
      {"build-box", false, true}, {std::nullopt, false, false}, {"build-box", true, false}};
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.endpoint.value_or("local") << (c.held ? " held" : ""));
    KorvoView& v = *w.view;
    v.core.predictor = drawing_predictor();
    v.endpoint = c.endpoint;
    show(v, prompt("$ x"));
    v.core.frozen_screen.reset();
    if (c.held) v.core.frozen_screen = FrozenScreen{*v.screen, f.clock.now()};
    const FrameData* echo = local_echo_frame(v);
    ASSERT_EQ(echo != nullptr, c.drawn);
    if (c.drawn) {
      EXPECT_EQ(echo->cells[3].symbol, "s");
      // The predicted row is compared cell by cell; the screen's number does not stand for it.
      v.screen->row_revisions = {7};
      EXPECT_EQ(local_echo_revisions(v), std::vector<std::uint64_t>{0});
    }
  }
}

// Kept up from the rows that changed, the frame set stays what laying out the screen anew gives.
TEST(PaneFrames, KeptUpFromTheChangedRowsTheyMatchAFreshLayout) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  KorvoView& v = *w.view;
  FrameData screen = terminal::internal::screen_with_boxes(
      40, 11, {terminal::FrameRect{0, 0, 19, 9}, terminal::FrameRect{20, 0, 39, 9}});
  v.screen = korvo_client::surface::Surface{};
  testing::apply_frame(v, screen);
  const auto cell_diff = [](std::uint32_t start, const char* symbol) {
    korvo_protocol::frame::FrameDiff d;
    d.width = 40;
    d.height = 11;
    d.runs.push_back(korvo_protocol::frame::DiffRun{start, 0, 0, 0, {symbol}});
    return d;
  };
  const struct {
    const char* step;
    korvo_protocol::frame::FrameDiff diff;
    std::size_t frames;
  } kSteps[] = {
      {"text inside a pane", cell_diff(3 * 40 + 5, "x"), 2},
      {"the divider broken", cell_diff(5 * 40 + 19, " "), 0},
      {"the divider mended", cell_diff(5 * 40 + 19, "\xE2\x94\x82"), 2},  // │
      {"the status line", cell_diff(10 * 40 + 3, "\xE2\x94\x80"), 2},     // ─
  };
  refresh_pane_frames(v);
  ASSERT_EQ(v.core.pane_frames.frames.size(), 2u);
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.step);
    testing::apply_diff(v, s.diff);
    refresh_pane_frames(v);
    const PaneFrameSet fresh =
        pane_frame_set(shown_frame(v), cell_size(v), v.settings.pane_gaps, hidden_left_columns(v));
    EXPECT_EQ(v.core.pane_frames.frames.size(), s.frames);
    EXPECT_EQ(v.core.pane_frames.frames, fresh.frames);
    EXPECT_EQ(v.core.pane_frames.dividers, fresh.dividers);
    EXPECT_EQ(v.core.pane_frames.bounds, fresh.bounds);
    EXPECT_EQ(v.core.pane_frames.max_occupancy, fresh.max_occupancy);
  }
}

// The echo kept between frames puts back what predictions that went had written, and follows a
// screen that changed: it always equals the predictor's fresh overlay.
TEST(LocalEcho, TheKeptEchoEqualsAFreshOverlayAsPredictionsComeAndGo) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  KorvoView& v = *w.view;
  v.endpoint = "build-box";
  v.screen = korvo_client::surface::Surface{};
  testing::apply_frame(v, prompt("$ x"));
  const korvo_client::predict::Predictor one = drawing_predictor();  // "s" after "$ x"
  korvo_client::predict::Predictor two = one;
  ASSERT_TRUE(two.key(korvo_client::KeyInput{korvo_client::KeyCode::character('q'), 0,
                                             korvo_client::KeyEventKind::Press, 0},
                      &*v.screen->frame, Instant{} + 101s));
  FrameData moved = prompt("$ x");
  moved.cells[10].symbol = "!";
  const struct {
    const char* step;
    const korvo_client::predict::Predictor* predictor;
    std::optional<FrameData> screen;  // a new screen arrives first
  } kSteps[] = {{"one prediction", &one, std::nullopt},
                {"two predictions", &two, std::nullopt},
                {"back to one", &one, std::nullopt},
                {"the screen changed", &one, moved}};
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.step);
    if (s.screen) testing::apply_frame(v, *s.screen);
    v.core.predictor = *s.predictor;
    const FrameData* echo = local_echo_frame(v);
    const auto fresh = v.core.predictor.overlay(*v.screen->frame);
    ASSERT_TRUE(echo && fresh);
    EXPECT_EQ(*echo, *fresh);
  }
}

}  // namespace
}  // namespace korvo::gui
