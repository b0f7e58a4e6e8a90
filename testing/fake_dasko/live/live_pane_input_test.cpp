// testing/fake_dasko/live/live_pane_input_test.cpp — a person's hands on the live daemon's panes
// through a window's session connection: the wheel over a long output scrolls back through it,
// a window made small and large again gives every pane its lines back, and dragging the divider
// between two panes moves it.
#include <string>

#include <gtest/gtest.h>

#include "korvo_client/control.h"
#include "korvo_client/control_layout.h"
#include "testing/fake_dasko/live/live_test_support.h"

namespace korvo_testing::fake_dasko::live {
namespace {

namespace cm = korvo_client::client_message;
using korvo_client::MouseButton;
using korvo_client::MouseInput;
using korvo_client::MouseKind;

cm::Mouse mouse(MouseKind::Kind kind, std::uint16_t column, std::uint16_t row) {
  MouseInput m;
  m.kind.kind = kind;
  m.kind.button = MouseButton::Left;
  m.column = column;
  m.row = row;
  return cm::Mouse{m};
}

std::string_view cell(const korvo_protocol::frame::FrameData& f, int column, int row) {
  return f.cells[static_cast<std::size_t>(row) * f.width + column].symbol;
}

// The demo's daemon, a client of its API, and a window of 100 x 30 cells at the shell's prompt.
class LivePaneInput : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(daemon_.error().empty()) << daemon_.error();
    ASSERT_TRUE(window_.attach(100, 30));
    ASSERT_TRUE(window_.shows("$ "));
  }

  LiveDaemon daemon_;
  korvo_client::control::ControlClient client_ =
      korvo_client::control::ControlClient::connect(daemon_.api_path());
  WindowPeer window_{daemon_.client_path()};
};

TEST_F(LivePaneInput, TheWheelScrollsBackThroughALongOutput) {
  window_.type("seq 1 3000\n");
  ASSERT_TRUE(window_.shows("│3000"));
  EXPECT_FALSE(window_.now_shows("│2970 ")) << "scrolled away";
  // Thirteen wheel steps up over the pane, as the window sends them.
  for (int step = 0; step < 13; ++step) window_.send(mouse(MouseKind::Kind::WheelPositive, 50, 10));
  EXPECT_TRUE(window_.shows("│2970")) << WindowPeer::screen_text(*window_.surface().frame);
  EXPECT_TRUE(window_.shows("[13/")) << "where the view is";
  // Typing brings the live screen back.
  window_.type("echo back\n");
  EXPECT_TRUE(window_.shows("│back"));
  EXPECT_FALSE(window_.now_shows("[13/"));
}

TEST_F(LivePaneInput, ShrinkingAndGrowingTheWindowGivesEveryTabItsLinesBack) {
  const std::string line = "reflow-one-0123456789-0123456789-0123456789-end";
  window_.type("echo " + line + "\n");
  ASSERT_TRUE(window_.shows("│" + line));
  ASSERT_TRUE(korvo_client::control::focus_tab(client_, 2));  // a second tab, this one in front
  ASSERT_TRUE(window_.shows("$ "));
  const std::string other = "reflow-two-0123456789-0123456789-0123456789-end";
  window_.type("echo " + other + "\n");
  ASSERT_TRUE(window_.shows("│" + other));

  // A window of a few hundred pixels: the panes' lines are cut to 16 columns.
  window_.send(cm::Resize{50, 14, 8, 17});
  ASSERT_TRUE(window_.until([](const auto& s) { return s.frame && s.frame->width == 50; }));
  EXPECT_FALSE(window_.now_shows("│" + other));
  window_.send(cm::Resize{100, 30, 8, 17});
  EXPECT_TRUE(window_.shows("│" + other)) << WindowPeer::screen_text(*window_.surface().frame);
  ASSERT_TRUE(korvo_client::control::focus_tab(client_, 1));
  EXPECT_TRUE(window_.shows("│" + line)) << "the tab in the background too";
}

TEST_F(LivePaneInput, DraggingTheDividerResizesTheSplit) {
  ASSERT_TRUE(korvo_client::control::split_pane(client_, "right"));
  // Right of the 32-column band: two boxes of 34 columns, the right one from column 66.
  ASSERT_TRUE(window_.until([](const auto& s) { return s.frame && cell(*s.frame, 66, 1) == "┌"; }));
  // The window's press on the divider (the left box's border), five drags, the release.
  window_.send(mouse(MouseKind::Kind::Down, 65, 10));
  for (int column = 63; column >= 55; column -= 2) {
    window_.send(mouse(MouseKind::Kind::Drag, static_cast<std::uint16_t>(column), 10));
  }
  window_.send(mouse(MouseKind::Kind::Up, 55, 10));
  EXPECT_TRUE(window_.until([](const auto& s) { return s.frame && cell(*s.frame, 56, 1) == "┌"; }))
      << WindowPeer::screen_text(*window_.surface().frame);
  // The right pane's program sees its new width; the press focused no pane.
  window_.type("stty size\n");
  EXPECT_TRUE(window_.shows(" 42")) << WindowPeer::screen_text(*window_.surface().frame);
  // A window that grows keeps the split's share.
  window_.send(cm::Resize{132, 30, 8, 17});
  EXPECT_TRUE(window_.until([](const auto& s) { return s.frame && cell(*s.frame, 67, 1) == "┌"; }))
      << WindowPeer::screen_text(*window_.surface().frame);
}

}  // namespace
}  // namespace korvo_testing::fake_dasko::live
