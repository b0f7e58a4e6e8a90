/*
 * Brings up a window attached to the scripted daemon and gives the tests a way in, from cell to
 * window point to handler, and a way back, from the daemon's log to a list of reports. SetUp has
 * to finish first, because at() reads the metrics it settles. Between calls, reports() keeps its
 * place in the log and the next marker column.
 */
#include "korvo/gui/window/panes/pane_mouse_test_support.h"

#include <string_view>

#include <fmt/format.h>

#include "korvo/gui/window/panes/pane_hit.h"
#include "korvo/gui/window/panes/pane_mouse.h"
#include "korvo/gui/window/panes/pane_mouse_script.h"
#include "korvo/gui/window/view/view_core.h"

namespace korvo::gui::testing {
void PaneMouse::SetUp() {
  f.script(pane_mouse_script());
  f.start_server("default");
  root.emplace(f);
  // The attribute comes with the script's second step, so seeing it means that both the frame and
  // the diff have been applied. A failed assertion in SetUp keeps the test body from running.
  ASSERT_TRUE(root->fixture.tick_until(root->view, [](const KorvoView& v) {
    return v.screen && v.screen->frame && v.screen->frame->cells[pane_mouse_link_cell()].mods == 8;
  }));
  // Fixes the width before the draw, so that the pixel offsets in the tests fall into known cells.
  root->view->core.cell_width_cache = 8;
  root->window.draw();
  ASSERT_EQ(root->view->core.pane_frames.frames.size(), 2u);
}

KorvoView& PaneMouse::view() { return *root->view; }
korvo_ui::Window& PaneMouse::window() { return root->view->window; }

// Columns and rows count from the frame's corner while the grid's origin is that of the shown
// part, hence the subtractions. With nothing hidden, column 10 is at grid_x + 80 + 4.
QPointF PaneMouse::at(std::uint16_t col, std::uint16_t row, float dx) {
  const PaneMetrics m = pane_layout_metrics(view(), window());
  const ShownGrid g = shown_grid(view());
  return QPointF(m.grid_x + m.cell_width * (col - g.hidden_left_columns) + m.cell_width / 2 + dx,
                 m.grid_y + m.line_height * (row - g.first_visible_row) + m.line_height / 2);
}

// The parameter hides the fixture member `f` in here.
void PaneMouse::act(
    const std::function<void(KorvoView&, korvo_ui::Window&, korvo_ui::Context&)>& f) {
  root->view.update([&](KorvoView& v, korvo_ui::Context& cx) { f(v, v.window, cx); });
}

void PaneMouse::down(QPointF p, korvo_ui::Modifiers m) {
  act([&](auto& v, auto& w, auto& cx) {
    on_pane_mouse_down(v, {p, korvo_ui::MouseButton::Left, m}, w, cx);
  });
}

void PaneMouse::move(QPointF p, bool left_held, korvo_ui::Modifiers m) {
  korvo_ui::MouseMoveEvent e{p, std::nullopt, m};
  // Left empty, the event looks to the handler like one after the button came up.
  if (left_held) e.pressed_button = korvo_ui::MouseButton::Left;
  act([&](auto& v, auto& w, auto& cx) { on_pane_mouse_move(v, e, w, cx); });
}

void PaneMouse::up(QPointF p, korvo_ui::Modifiers m) {
  act([&](auto& v, auto& w, auto& cx) {
    on_pane_mouse_up(v, {p, korvo_ui::MouseButton::Left, m}, w, cx);
  });
}

void PaneMouse::click(QPointF p, korvo_ui::Modifiers m) {
  down(p, m);
  up(p, m);
}

void PaneMouse::middle_click(QPointF p, korvo_ui::Modifiers m) {
  act([&](auto& v, auto& w, auto& cx) {
    on_pane_middle_down(v, {p, korvo_ui::MouseButton::Middle, m}, w, cx);
  });
  act([&](auto& v, auto& w, auto& cx) {
    on_pane_middle_up(v, {p, korvo_ui::MouseButton::Middle, m}, w, cx);
  });
}

PaneMouse::Lines PaneMouse::reports() {
  using Kind = korvo_client::MouseKind::Kind;
  // A new column for each call, 1000, then 1001, so that an earlier marker cannot satisfy the
  // wait.
  const std::uint16_t marker = next_marker_++;
  act([&](auto& v, auto&, auto&) {
    send_mouse_report(v, {Kind::Down, korvo_client::MouseButton::Middle}, false, {marker, 0}, {});
  });
  const std::string marker_line =
      fmt::format("Mouse kind=Down(Middle) column={} row=0 modifiers=0", marker);
  if (!root->wait_for_log(marker_line, 1)) {
    ADD_FAILURE() << "the daemon never logged " << marker_line;
    return {};
  }
  const Lines all = f.log_lines_containing("Mouse kind=");
  Lines out;
  std::size_t i = taken_;
  for (; i < all.size(); ++i) {
    const std::string report = all[i].substr(all[i].find("Mouse kind="));
    if (report == marker_line) break;
    out.push_back(report.substr(std::string_view("Mouse kind=").size()));
  }
  // Steps over the marker too: with two reports at 0 and 1 and the marker at 2, the next call
  // starts at 3.
  taken_ = i + 1;
  return out;
}

}  // namespace korvo::gui::testing
