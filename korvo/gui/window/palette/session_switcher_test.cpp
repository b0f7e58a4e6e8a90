// The session menu: what each row offers, its confirmations and icon choices, where it sits, and
// how it closes.
#include "korvo/gui/window/palette/session_switcher.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/discovery.h"

namespace korvo::gui {
namespace {

using korvo_client::discovery::SessionInfo;
using palette::session_switcher::menu_left;
using testing::RootWindow;
using testing::ShellFixture;

// A window on this computer listing `sessions`, attached (as far as the menu knows) to `current`,
// with its session menu open.
struct SwitcherWindow {
  // The members are built before this body runs, so the state is put into a finished window and
  // then drawn once.
  SwitcherWindow(std::vector<SessionInfo> sessions, std::optional<std::string> current) {
    w.view->core.session_infos = std::move(sessions);
    w.view->session_name = std::move(current);
    w.view->overlays.session_menu_open = true;
    w.redraw();
  }
  // Tells whether the last redraw drew the element, so a test that changes state directly must
  // redraw before asking.
  bool shows(const std::string& id) const { return w.window.bounds(id).has_value(); }
  // Gives the text of the whole row, label included, which is why callers search in it instead of
  // comparing.
  std::string end_of(const std::string& name) const {
    return w.window.text("korvo-menu-session-" + name).value_or("");
  }
  // Redraws after the click, so the next check sees its effect.
  void click(const std::string& id) {
    w.window.click(id);
    w.redraw();
  }
  KorvoView& v() { return *w.view; }

  // Declared before the window, which is built from it, and therefore destroyed after it.
  ShellFixture f;
  RootWindow w{f, QSizeF(1200, 800)};
};

TEST(SessionMenu, EachRowOffersWhatItsSessionAllows) {
  // `shown` and `absent` are element ids. An absent "stop" or "delete" id shows that the row
  // offers no such button, while `marks` checks the word that stands in its place.
  const struct {
    const char* name;
    std::vector<SessionInfo> sessions;
    std::optional<std::string> current;
    std::vector<std::string> busy;
    std::vector<std::string> shown;
    std::vector<std::string> absent;
    std::vector<std::pair<std::string, std::string>> marks;  // row, text it contains
  } kCases[] = {
      {"the current session alone running",
       {{"a", true}, {"b", false}},
       "a",
       {},
       {"korvo-menu-session-delete-b"},
       {"korvo-menu-session-stop-a"},
       {{"a", "running"}}},
      {"two running: both stop",
       {{"a", true}, {"b", true}},
       "a",
       {},
       {"korvo-menu-session-stop-a", "korvo-menu-session-stop-b"},
       {},
       {}},
      {"no name is the default session; a stopped default is never deleted",
       {{"default", false}, {"w", true}},
       std::nullopt,
       {},
       {"korvo-menu-session-stop-w"},
       {"korvo-menu-session-delete-default", "korvo-menu-session-stop-default"},
       {{"default", "stopped"}}},
      {"a busy session offers nothing",
       {{"a", true}, {"b", true}, {"c", false}},
       "a",
       {"b", "c"},
       {"korvo-menu-session-stop-a"},
       {"korvo-menu-session-stop-b", "korvo-menu-session-delete-c"},
       {{"b", "working…"}, {"c", "working…"}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    SwitcherWindow m(c.sessions, c.current);
    // The constructor has already drawn the menu without busy sessions, so a second redraw is
    // needed.
    m.v().core.starting_sessions.insert(c.busy.begin(), c.busy.end());
    m.w.redraw();
    // The row and its rename button are there in every case, busy sessions included.
    for (const auto& s : c.sessions) {
      EXPECT_TRUE(m.shows("korvo-menu-session-" + s.name)) << s.name;
      EXPECT_TRUE(m.shows("korvo-menu-session-rename-" + s.name)) << s.name;
    }
    for (const auto& id : c.shown) EXPECT_TRUE(m.shows(id)) << id;
    for (const auto& id : c.absent) EXPECT_FALSE(m.shows(id)) << id;
    for (const auto& [row, text] : c.marks) {
      EXPECT_NE(m.end_of(row).find(text), std::string::npos) << row << ": " << m.end_of(row);
    }
    EXPECT_TRUE(m.shows("korvo-menu-new-session"));
  }
}

TEST(SessionMenu, OneConfirmationAtATimeThatARowClickOrEscapeDrops) {
  // With a and c both running each of them offers Stop, and the stopped b offers Delete, so both
  // kinds of confirmation can be reached.
  SwitcherWindow m({{"a", true}, {"b", false}, {"c", true}}, "a");
  auto& o = m.v().overlays;
  m.click("korvo-menu-session-stop-c");
  EXPECT_EQ(m.w.window.text("korvo-menu-session-confirm-c"), "Stop?");
  // Asking about b replaces the question about c, whose row goes back to its plain stop button.
  m.click("korvo-menu-session-delete-b");
  EXPECT_FALSE(m.shows("korvo-menu-session-confirm-c"));
  EXPECT_EQ(m.w.window.text("korvo-menu-session-confirm-b"), "Delete?");
  EXPECT_TRUE(m.shows("korvo-menu-session-stop-c"));

  // Row a would normally attach and close the menu, but the pending confirmation takes up this
  // click.
  m.click("korvo-menu-session-a");
  EXPECT_FALSE(o.session_confirm) << "the click only drops the confirmation";
  EXPECT_TRUE(o.session_menu_open);
  EXPECT_FALSE(m.shows("korvo-menu-session-confirm-b"));

  m.click("korvo-menu-session-delete-b");
  // Besides dropping the confirmation, this unfolds the icons of c, and the next click on delete
  // leaves them unfolded. Escape below therefore has both a confirmation and icon choices to
  // clear.
  m.click("korvo-menu-session-icon-c");
  EXPECT_FALSE(o.session_confirm) << "the icon button drops it too";
  m.click("korvo-menu-session-delete-b");
  m.w.window.key("escape");
  // The key goes straight to the window, not through the click helper, so the redraw is made here.
  m.w.redraw();
  EXPECT_FALSE(o.session_menu_open);
  EXPECT_FALSE(o.session_confirm);
  EXPECT_FALSE(o.session_icon_menu);
  EXPECT_FALSE(m.shows("korvo-session-menu-enter"));
}

TEST(SessionMenu, RenameAndNewSessionCloseTheMenuAndWhatItUnfolded) {
  SwitcherWindow m({{"a", true}, {"b", false}}, "a");
  // Left pending on purpose, to show that renaming clears it along with the menu.
  m.click("korvo-menu-session-delete-b");
  m.click("korvo-menu-session-rename-b");
  EXPECT_FALSE(m.v().overlays.session_menu_open);
  EXPECT_FALSE(m.v().overlays.session_confirm);
  EXPECT_TRUE(m.v().menu_prompt) << "the rename prompt";

  // The prompt is removed and the menu reopened by hand, so the second half starts without traces
  // of the rename.
  m.v().menu_prompt.reset();
  m.v().overlays.session_menu_open = true;
  m.w.redraw();
  m.click("korvo-menu-session-icon-a");
  m.click("korvo-menu-new-session");
  EXPECT_FALSE(m.v().overlays.session_menu_open);
  EXPECT_FALSE(m.v().overlays.session_icon_menu);
  ASSERT_EQ(m.v().core.starting_sessions.size(), 1u) << "a fresh name starts";
  // The one starting session must carry a new name, not that of a listed session.
  EXPECT_FALSE(m.v().core.starting_sessions.contains("a") || m.v().core.starting_sessions.contains("b"));
}

TEST(SessionMenu, TheIconChoicesFoldAndStoreOnlyAKeyOtherThanTheDefault) {
  SwitcherWindow m({{"a", true}}, "a");
  // Session a has no stored icon at this point.
  m.click("korvo-menu-session-icon-a");
  EXPECT_TRUE(m.shows("korvo-menu-session-icon-a-cloud"));
  m.click("korvo-menu-session-icon-a");
  EXPECT_FALSE(m.shows("korvo-menu-session-icon-a-cloud")) << "a second click folds them";

  m.click("korvo-menu-session-icon-a");
  m.click("korvo-menu-session-icon-a-cloud");
  EXPECT_EQ(m.v().settings.session_icons.at("a"), "cloud");
  EXPECT_FALSE(m.shows("korvo-menu-session-icon-a-cloud"));
  EXPECT_TRUE(m.v().overlays.session_menu_open) << "a choice leaves the menu open";
  m.click("korvo-menu-session-icon-a");
  // "layers" is the default icon. Choosing it removes the stored "cloud" instead of storing a
  // second key, so the map no longer has an entry for a.
  m.click("korvo-menu-session-icon-a-layers");
  EXPECT_FALSE(m.v().settings.session_icons.contains("a"));
}

TEST(SessionMenu, SitsUnderTheSessionButton) {
  // Both ends of the sidebar's movement and one point between. Fully shown, the pinned button
  // makes no difference, since its share is multiplied by 1 - 1 = 0. Half shown, at 200 px and
  // with nothing pinned, the sum is 8 + 100 + 16 = 124.
  const struct {
    float reveal;
    float sidebar_width;
    bool pinned;
    float left;
  } kCases[] = {
      {0, 300, true, 8 + 64},   {0, 300, false, 8 + 32},          {1, 300, true, 8 + 300},
      {1, 300, false, 8 + 300}, {0.5f, 200, false, 8 + 100 + 16},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(c.reveal) + " " + ::testing::PrintToString(c.pinned));
    EXPECT_FLOAT_EQ(menu_left(c.reveal, c.sidebar_width, c.pinned), c.left);
  }

  // The cases above check the formula alone. This part checks it against the button as drawn:
  // hidden sidebar and nothing pinned give 8 + 32 = 40.
  SwitcherWindow m({{"a", true}}, "a");
  const auto panel = m.w.window.bounds("korvo-session-menu-enter");
  const auto button = m.w.window.bounds("korvo-session-button");
  // Stops here if either is missing, because both are dereferenced below.
  ASSERT_TRUE(panel && button);
  EXPECT_FLOAT_EQ(panel->top(), palette::session_switcher::kMenuTop);
  EXPECT_FLOAT_EQ(panel->width(), palette::session_switcher::kMenuWidth);
  EXPECT_FLOAT_EQ(panel->left(), button->left()) << "the sidebar hidden, nothing pinned";
}

TEST(SessionMenu, ThePanelKeepsItsPressesAndTheBackdropCloses) {
  SwitcherWindow m({{"a", true}, {"b", false}}, "a");
  m.click("korvo-menu-session-delete-b");
  // The panel holds three rows of equal height, so its centre falls on the middle one, b. The
  // pending confirmation makes that click only withdraw the question. Without it, the row would
  // close the menu and start b.
  m.w.window.click_at(m.w.window.center_of("korvo-session-menu-enter"));
  m.w.redraw();
  EXPECT_TRUE(m.v().overlays.session_menu_open);
  // Pressed at y 10, in the title bar and above the backdrop's top edge, then dragged as if to
  // move the window. The release lands over the backdrop, which reacts to presses only.
  m.w.window.mouse_down_at(QPointF(1000, 10));
  m.w.window.mouse_move_to(QPointF(1200, 100), korvo_ui::MouseButton::Left);
  m.w.window.mouse_up_at(QPointF(1200, 100));
  m.w.redraw();
  EXPECT_TRUE(m.v().overlays.session_menu_open) << "the title bar is no backdrop";
  EXPECT_EQ(m.w.window.window_moves(), 0) << "and holds the window still";
  // Well to the right of the 264 px wide panel and below the title bar, so the press meets the
  // backdrop.
  m.w.window.click_at(QPointF(1000, 600));
  m.w.redraw();
  EXPECT_FALSE(m.v().overlays.session_menu_open);
  EXPECT_FALSE(m.v().overlays.session_confirm);

  m.v().overlays.pinned_open = true;
  m.click("korvo-session-button");
  EXPECT_TRUE(m.v().overlays.session_menu_open);
  EXPECT_FALSE(m.v().overlays.pinned_open) << "one of the two menus at a time";
  // This works because the backdrop leaves the title bar free. If it covered the button, the press
  // would close the menu first and the button's toggle would open it again.
  m.click("korvo-session-button");
  EXPECT_FALSE(m.v().overlays.session_menu_open);
}

}  // namespace
}  // namespace korvo::gui
