// korvo/gui/window/panes/pane_mouse_test_support.h — the pane mouse tests' window: attached to the
// fake daemon's two panes (columns 0-39 and 40-79, rows 1-22, a few lines of text and links in the
// left one) with 8-px cells. The handlers are called directly with window points computed from
// the view's own metrics, and the mouse reports are read back from the daemon's log. Its members
// are compiled once, in pane_mouse_test_support.cpp.
//   TEST_F(PaneMouse, …) { click(at(10, 5)); EXPECT_EQ(reports(), (Lines{"Down(Left) …"})); }
#pragma once

#include <QtCore/QPointF>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/window/testing/terminal_test_support.h"
#include "korvo_ui/events.h"

namespace korvo::gui::testing {

class PaneMouse : public ::testing::Test {
 protected:
  using Lines = std::vector<std::string>;

  void SetUp() override;

  KorvoView& view();
  korvo_ui::Window& window();

  // The middle of the cell on the window, `dx` px to the side.
  QPointF at(std::uint16_t col, std::uint16_t row, float dx = 0);

  // Runs `f` inside the view's update, as the window's event handlers run.
  void act(const std::function<void(KorvoView&, korvo_ui::Window&, korvo_ui::Context&)>& f);
  void down(QPointF p, korvo_ui::Modifiers m = {});
  void move(QPointF p, bool left_held, korvo_ui::Modifiers m = {});
  void up(QPointF p, korvo_ui::Modifiers m = {});
  void click(QPointF p, korvo_ui::Modifiers m = {});
  void middle_click(QPointF p, korvo_ui::Modifiers m = {});

  // The mouse reports the daemon logged since the last call, in order, without their "Mouse
  // kind=" prefix. A marker report sent last shows that everything before it has arrived.
  Lines reports();

  AttachFixture f;
  std::optional<AttachedRoot> root;

 private:
  std::uint16_t next_marker_ = 1000;  // columns no test clicks
  std::size_t taken_ = 0;             // log lines already returned
};

}  // namespace korvo::gui::testing
