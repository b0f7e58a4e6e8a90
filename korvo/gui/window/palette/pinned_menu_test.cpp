// The pinned workspaces menu: its rows, sorting, drag order and unpinning, where it sits, and what
// it holds from the grid and the title bar while open.
#include "korvo/gui/window/palette/pinned_menu.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/window/panes/pane_hit.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/machines.h"

namespace korvo::gui {
namespace {

using palette::pinned_menu_left;
using settings::SavedWorkspace;
using testing::RootWindow;
using testing::ShellFixture;

// Without a session the pin belongs to the test window's own, while "other" keeps it out of the
// menu.
SavedWorkspace pin(std::string name, std::string endpoint = "local",
                   std::optional<std::string> session = std::nullopt) {
  // Braced initializers are evaluated from left to right, so the path is built from the name
  // before the last member moves it away.
  return {std::move(session), std::move(endpoint), "/srv/" + name, std::move(name)};
}

// A window on this computer with `pins` and its pinned menu open.
struct PinnedMenuWindow {
  // The state is set straight on the view, so the redraw is needed before a test can find a row by
  // its id.
  explicit PinnedMenuWindow(std::vector<SavedWorkspace> pins) {
    w.view->settings.pinned_workspaces = std::move(pins);
    w.view->overlays.pinned_open = true;
    w.redraw();
  }
  // Redraws because a click can renumber the rows: with row 1 unpinned, the former row 2 answers
  // to "korvo-pinned-1".
  void click(const std::string& id) {
    w.window.click(id);
    w.redraw();
  }
  // The names of the pinned list, every session's, in order.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& p : w.view->settings.pinned_workspaces) out.push_back(p.name);
    return out;
  }
  // Both centres are taken before the press, while the rows are at rest. The pointer first moves 8
  // px with the button held, as a drag does when it sets off, and only then goes to the target.
  void drag(const std::string& from, const std::string& onto) {
    const QPointF a = w.window.center_of(from);
    const QPointF b = w.window.center_of(onto);
    w.window.mouse_down_at(a);
    w.window.mouse_move_to(a + QPointF(0, 8), korvo_ui::MouseButton::Left);
    w.window.mouse_move_to(b, korvo_ui::MouseButton::Left);
    w.redraw();
    // Read between the last move and the release, while the drag is still over the target; after
    // the drop there would be no drag highlight to see.
    hovered_bg_on_target = w.style_of(onto) && w.style_of(onto)->background.is_visible();
    hovered_bg_on_source = w.style_of(from) && w.style_of(from)->background.is_visible();
    w.window.mouse_up_at(b);
    w.redraw();
  }
  KorvoView& v() { return *w.view; }

  // Declared before the window, which is built from it: members are initialized in order of
  // declaration.
  ShellFixture f;
  RootWindow w{f, QSizeF(1200, 800)};
  bool hovered_bg_on_target = false;
  bool hovered_bg_on_source = false;
};

// The session's pins fill places 0, 2 and 3 of the saved list, and sorting deals them out among
// those three, so x stays at 1 through each press. The third press brings back the first order.
TEST(PinnedMenu, SortsBySessionByNameThenReversesAndLeavesOtherSessionsInPlace) {
  PinnedMenuWindow m({pin("beta"), pin("x", "local", "other"), pin("Alpha"), pin("gamma")});
  const std::vector<std::vector<std::string>> kPresses = {
      {"Alpha", "x", "beta", "gamma"},
      {"gamma", "x", "beta", "Alpha"},
      {"Alpha", "x", "beta", "gamma"},
  };
  for (const auto& expected : kPresses) {
    m.click("korvo-pinned-sort");
    EXPECT_EQ(m.names(), expected);
  }
  EXPECT_TRUE(m.v().overlays.pinned_open) << "sorting keeps the menu";
}

// A dragged row ends at its target's index and the rows between close up. From 0 onto 2, B and C
// move up one; from 3 onto 1, they move down one.
TEST(PinnedMenu, ADragPutsTheRowInItsTargetsPlace) {
  const struct {
    int from;
    int onto;
    std::vector<std::string> order;
  } kCases[] = {
      {0, 2, {"B", "C", "A", "D"}},
      {3, 1, {"A", "D", "B", "C"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.order.front());
    PinnedMenuWindow m({pin("A"), pin("B"), pin("C"), pin("D")});
    m.drag("korvo-pinned-" + std::to_string(c.from), "korvo-pinned-" + std::to_string(c.onto));
    EXPECT_EQ(m.names(), c.order);
    EXPECT_TRUE(m.hovered_bg_on_target) << "the drop target is highlighted";
  }
  PinnedMenuWindow m({pin("A"), pin("B")});
  m.drag("korvo-pinned-0", "korvo-pinned-1");
  EXPECT_FALSE(m.hovered_bg_on_source) << "the dragged row is no target";
  // The first drag left B, A, so this one picks up B and drops it on itself.
  m.drag("korvo-pinned-0", "korvo-pinned-0");
  EXPECT_EQ(m.names(), (std::vector<std::string>{"B", "A"})) << "onto itself: nothing moves";
}

TEST(PinnedMenu, UnpinRemovesOnlyThatPinAndARowClickClosesTheMenu) {
  PinnedMenuWindow m({pin("A"), pin("B"), pin("C")});
  m.click("korvo-pinned-unpin-1");
  EXPECT_EQ(m.names(), (std::vector<std::string>{"A", "C"}));
  EXPECT_TRUE(m.v().overlays.pinned_open) << "nothing opened";
  // Row 1 is C by now, as B was unpinned above.
  m.click("korvo-pinned-1");
  EXPECT_FALSE(m.v().overlays.pinned_open);
  EXPECT_FALSE(m.w.window.bounds("korvo-pinned-menu-enter"));
}

TEST(PinnedMenu, RowsShowTheirMachineAndTheHeaderCountsThem) {
  korvo_client::machines::MachineInfo build;
  build.id = "m1";
  build.label = "build";
  // The window's text for a row is its title and machine label run together. "m1" is found among
  // the machines and reads "build", "gone" isn't and shows its id, and a local pin has no label.
  // The fourth pin is of another session, hence a count of 3.
  PinnedMenuWindow m({pin("app"), pin("db", "m1"), pin("old", "gone"), pin("x", "local", "other")});
  m.v().machines = {build};
  m.w.redraw();
  const struct {
    const char* id;
    const char* text;
  } kRows[] = {
      {"korvo-pinned-0", "app"},
      {"korvo-pinned-1", "dbbuild"},
      {"korvo-pinned-2", "oldgone"},
  };
  for (const auto& r : kRows) EXPECT_EQ(m.w.window.text(r.id), r.text) << r.id;
  EXPECT_FALSE(m.w.window.bounds("korvo-pinned-3")) << "another session's pin";
  EXPECT_NE(m.w.window.text("korvo-pinned-menu-enter").value_or("").find("PINNED · 3"),
            std::string::npos);

  // pinned_open is still true here, so it is the lack of a matching pin alone that hides the
  // panel.
  m.v().settings.pinned_workspaces = {pin("x", "local", "other")};
  m.w.redraw();
  EXPECT_FALSE(m.w.window.bounds("korvo-pinned-menu-enter")) << "no pin of the session";
}

// Checks the arithmetic by itself first, then a drawn window. There the sidebar is shut, so the
// expected edge doesn't depend on the font's cell width.
TEST(PinnedMenu, SitsPastTheLeftSidebarWhileItShows) {
  const struct {
    bool shown;
    float width;
    float left;
  } kCases[] = {{false, 300, 8}, {true, 300, 8 + 300}, {true, 0, 8}};
  for (const auto& c : kCases) EXPECT_FLOAT_EQ(pinned_menu_left(c.shown, c.width), c.left);

  PinnedMenuWindow m({pin("app")});
  m.v().left_sidebar_open = false;
  m.w.redraw();
  const auto panel = m.w.window.bounds("korvo-pinned-menu-enter");
  ASSERT_TRUE(panel);
  EXPECT_FLOAT_EQ(panel->left(), 8);
  EXPECT_FLOAT_EQ(panel->top(), palette::kPinnedMenuTop);
  EXPECT_FLOAT_EQ(panel->width(), palette::kPinnedMenuWidth);
}

TEST(PinnedMenu, HoldsTheGridTheTitleBarAndEscapeOnlyWithEntries) {
  // pinned_open is true in both rounds and only the pin's session differs. The pin on m1 also
  // shows that another machine's pin counts as an entry.
  for (const bool entries : {true, false}) {
    SCOPED_TRACE(entries ? "pins only on m1" : "no pin of the session");
    PinnedMenuWindow m({entries ? pin("db", "m1") : pin("x", "local", "other")});
    const QPointF grid = m.w.window.center_of("korvo-pane-area");
    EXPECT_EQ(grid_blocked_at(m.v(), m.w.window.window(), grid.x(), grid.y()), entries);
    // A drag that starts in the title bar, 10 px from the top. It moves the window once when the
    // menu has no entries, and not at all when it has.
    m.w.window.mouse_down_at(QPointF(1000, 10));
    m.w.window.mouse_move_to(QPointF(1100, 60), korvo_ui::MouseButton::Left);
    m.w.window.mouse_up_at(QPointF(1100, 60));
    m.w.redraw();
    EXPECT_EQ(m.w.window.window_moves(), entries ? 0 : 1);
    // Set again because the press above may have closed the menu, and Escape needs one that is
    // open.
    m.v().overlays.pinned_open = true;
    m.w.redraw();
    m.w.window.key("escape");
    EXPECT_EQ(m.v().overlays.pinned_open, !entries) << "Escape closes only a menu with entries";
  }
}

}  // namespace
}  // namespace korvo::gui
