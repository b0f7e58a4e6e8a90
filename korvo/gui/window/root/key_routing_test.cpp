#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/window/root/key_routing.h"

#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo/gui/browser/web_view.h"
#include "korvo/gui/keys/key_event.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/window/dialogs/inline_dialog.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/testing/terminal_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/predict.h"

namespace korvo::gui {
namespace {

using testing::AttachedRoot;
using testing::AttachFixture;
using testing::kOneFrame;

std::string hex(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  for (std::uint8_t b : bytes) out += fmt::format("{:02x}", b);
  return out;
}

TEST(KeyFocus, FollowsThePrecedenceOfOverlaysSidebarAndPages) {
  using I = KeyFocusInputs;
  const struct {
    const char* name;
    I in;
    KeyFocus want;
  } kCases[] = {
      {"nothing open", I{}, KeyFocus::Terminal},
      {"folder picker over quick open",
       [] { I i; i.folder_picker_open = i.quick_open_open = true; return i; }(),
       KeyFocus::FolderPicker},
      {"palette over home",
       [] { I i; i.palette_open = i.home_open = true; return i; }(), KeyFocus::Palette},
      {"quick open over home",
       [] { I i; i.quick_open_open = i.home_open = true; return i; }(), KeyFocus::QuickOpen},
      {"settings over the right sidebar",
       [] {
         I i;
         i.settings_open = i.right_sidebar_visible = i.right_sidebar_focused = true;
         i.focused_pane_has_diff = true;
         return i;
       }(),
       KeyFocus::Settings},
      {"Changes tab with a diff over a page",
       [] {
         I i;
         i.right_sidebar_visible = i.right_sidebar_focused = i.focused_pane_has_diff = true;
         i.shown_page = Page::Search;
         return i;
       }(),
       KeyFocus::ChangesTab},
      {"Changes tab without a diff leaves the page",
       [] {
         I i;
         i.right_sidebar_visible = i.right_sidebar_focused = true;
         i.shown_page = Page::Search;
         return i;
       }(),
       KeyFocus::Search},
      {"Browser tab while the address is edited",
       [] {
         I i;
         i.right_sidebar_visible = i.right_sidebar_focused = i.browser_address_editing = true;
         i.right_tab = RightTab::Browser;
         return i;
       }(),
       KeyFocus::BrowserTab},
      {"sixth tab with items",
       [] {
         I i;
         i.right_sidebar_visible = i.right_sidebar_focused = i.sixth_tab_has_items = true;
         i.right_tab = RightTab::Sixth;
         return i;
       }(),
       KeyFocus::SixthTab},
      {"an unfocused sidebar keeps nothing",
       [] {
         I i;
         i.right_sidebar_visible = i.focused_pane_has_diff = true;
         return i;
       }(),
       KeyFocus::Terminal},
      {"board counts as the tasks page",
       [] { I i; i.shown_page = Page::Orchestration; return i; }(), KeyFocus::Tasks},
      {"work page with the panes focused in a split",
       [] { I i; i.shown_page = Page::Mission; i.split_panes_focused = true; return i; }(),
       KeyFocus::Terminal},
      {"the split rule is the work pages' only",
       [] { I i; i.shown_page = Page::Database; i.split_panes_focused = true; return i; }(),
       KeyFocus::Database},
      {"overview has no keys of its own",
       [] { I i; i.shown_page = Page::Overview; return i; }(), KeyFocus::Terminal},
      {"process page", [] { I i; i.shown_page = Page::Process; return i; }(), KeyFocus::Process},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(key_focus(c.in), c.want);
  }
}

TEST(TerminalKeys, ControlCGoesToTheDaemonAndCommandCDoesNot) {
  AttachFixture f;
  f.script(kOneFrame);
  f.start_server("default");
  AttachedRoot w(f);
  ASSERT_TRUE(w.wait_for_screen());
  w.window.draw();

  // Control-C as the session codec writes it: Key, Char 'c', the control bit, a press, state 0.
  const auto payload = keys::key_message_payload(
      {korvo_client::KeyCode::character(U'c'), korvo_client::kModControl,
       korvo_client::KeyEventKind::Press, 0});
  ASSERT_EQ(hex(payload), "010f63020000");
  w.window.key("cmd-c");  // Ctrl+Shift+C: the copy shortcut
  w.window.key("ctrl-c");
  ASSERT_TRUE(w.wait_for_log("Key ", 1));
  w.fixture.tick_for(w.view, std::chrono::milliseconds(100));
  const auto keys = f.log_lines_containing("Key ");
  ASSERT_EQ(keys.size(), 1u) << "only Control-C";
  EXPECT_NE(keys[0].find(" 010f63020000 "), std::string::npos) << keys[0];
}

TEST(TerminalKeys, AKeyAfterANonKeySendInterruptsThePredictionFirst) {
  AttachFixture f;
  f.script(R"({"steps": [{"frame": {"cursor": [0, 0], "cursor_visible": true}}]})");
  f.start_server("default");
  AttachedRoot w(f);
  ASSERT_TRUE(w.wait_for_screen());
  w.window.draw();

  w.window.key("a");
  ASSERT_EQ(w.view->predictor.pending().size(), 1u) << "anchored at the cursor";
  w.view->interrupt_predictions = true;  // as a click sends
  w.window.key("b");
  EXPECT_FALSE(w.view->interrupt_predictions);
  // Interrupted first, "b" waits for its echo; predicted first, the interrupt would drop it.
  EXPECT_TRUE(w.view->predictor.pending().empty());
  EXPECT_EQ(w.view->predictor.queued().size(), 1u);
  EXPECT_TRUE(w.wait_for_log("Key code=Char(\"b\")", 1));
}

TEST(TerminalKeys, EscapeClosesTheGridOverlaysBeforeReachingTheDaemon) {
  AttachFixture f;
  f.script(kOneFrame);
  f.start_server("default");
  AttachedRoot w(f);
  ASSERT_TRUE(w.wait_for_screen());
  w.window.draw();

  w.view->overlays.full_grid_overlay = true;
  w.view->overlays.pinned_open = w.view->overlays.pinned_here = true;
  w.window.key("escape");
  EXPECT_FALSE(w.view->overlays.full_grid_overlay);
  EXPECT_TRUE(w.view->overlays.pinned_open) << "one key closes one overlay";
  w.window.key("escape");
  EXPECT_FALSE(w.view->overlays.pinned_open);
  w.window.key("escape");
  ASSERT_TRUE(w.wait_for_log("Key ", 1));
  w.fixture.tick_for(w.view, std::chrono::milliseconds(100));
  EXPECT_EQ(w.logged("Key code=Escape"), 1u) << "only the third Escape";
}

TEST(KeyRouting, APendingDialogKeepsEveryKeyFromTheTerminal) {
  AttachFixture f;
  f.script(kOneFrame);
  f.start_server("default");
  AttachedRoot w(f);
  ASSERT_TRUE(w.wait_for_screen());
  w.window.draw();

  w.view->menu_prompt = InlineDialog{GoToLine{}, "Go to line", "", ""};
  w.window.draw();
  w.window.key("x");
  EXPECT_TRUE(w.view->menu_prompt.has_value());
  w.window.key("escape");
  EXPECT_FALSE(w.view->menu_prompt.has_value());
  w.window.draw();
  w.window.key("y");
  ASSERT_TRUE(w.wait_for_log("Key ", 1));
  w.fixture.tick_for(w.view, std::chrono::milliseconds(100));
  const auto keys = f.log_lines_containing("Key ");
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_NE(keys[0].find("Char(\"y\")"), std::string::npos) << keys[0];
}

// A page that holds the keyboard and counts the keys the window sends on into it.
class KeyboardPage final : public browser::WebView {
 public:
  void load(std::string_view) override {}
  void run_script(std::string_view) override {}
  void release_keyboard() override { keyboard = false; }
  bool has_keyboard() const override { return keyboard; }
  void edit(browser::EditAction) override {}
  bool forward_routed_key() override {
    ++forwarded;
    return true;
  }
  bool keyboard = true;
  int forwarded = 0;
};

TEST(KeyRouting, APageWithTheKeyboardGetsEveryKeyButTheWindowsShortcuts) {
  AttachFixture f;
  f.script(kOneFrame);
  f.start_server("default");
  AttachedRoot w(f);
  ASSERT_TRUE(w.wait_for_screen());
  auto page = std::make_shared<KeyboardPage>();
  w.view->pages.browser.active_tab_mut().view = page;
  w.view->layout_motion.open = true;
  w.view->right_sidebar.tab = RightSidebarTab::Browser;
  w.window.draw();

  w.window.key("x");
  w.window.key("enter");
  EXPECT_EQ(page->forwarded, 2);
  w.window.key("cmd-w");  // Ctrl+Shift+W: the window's
  EXPECT_EQ(page->forwarded, 2);
  // The sidebar at another tab, or the keyboard back in the window: the terminal's keys.
  w.view->right_sidebar.tab = RightSidebarTab::Changes;
  w.window.key("y");
  w.view->right_sidebar.tab = RightSidebarTab::Browser;
  page->keyboard = false;
  w.window.key("z");
  EXPECT_EQ(page->forwarded, 2);
  ASSERT_TRUE(w.wait_for_log("Key ", 2));
  w.fixture.tick_for(w.view, std::chrono::milliseconds(100));
  const auto keys = f.log_lines_containing("Key ");
  ASSERT_EQ(keys.size(), 2u) << "only y and z";
  EXPECT_NE(keys[0].find("Char(\"y\")"), std::string::npos) << keys[0];
  EXPECT_NE(keys[1].find("Char(\"z\")"), std::string::npos) << keys[1];
}

}  // namespace
}  // namespace korvo::gui
