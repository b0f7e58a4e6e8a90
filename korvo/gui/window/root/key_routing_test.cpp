/*
 * Checks where a key press ends up, at three depths: `key_focus` on hand-made inputs,
 * `key_focus_inputs` on an open window whose state is set directly, and whole key presses in an
 * attached window, judged by what the server logs. Tests that count log lines first wait for the
 * expected ones and then tick for another 100 ms, so that a key sent by mistake has time to show
 * up before the count.
 */
#include "korvo/gui/window/root/key_routing.h"

#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/web_view.h"
#include "korvo/gui/database/database_window_state.h"
#include "korvo/gui/home/home_state.h"
#include "korvo/gui/keys/key_event.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/md_notes_view/notes_window.h"
#include "korvo/gui/md_notes_view/notes_window_state.h"
#include "korvo/gui/mission/mission_window_state.h"
#include "korvo/gui/overview/overview_window_state.h"
#include "korvo/gui/process/process_window_state.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/search/search_window_state.h"
#include "korvo/gui/settings/settings_window_state.h"
#include "korvo/gui/tasks/tasks_window_state.h"
#include "korvo/gui/window/dialogs/inline_dialog.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/testing/shell_workspace_test_support.h"
#include "korvo/gui/window/testing/terminal_test_support.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/predict.h"
#include "korvo_client/surface.h"

namespace korvo::gui {
namespace {

using testing::AttachedRoot;
using testing::AttachFixture;
using testing::kOneFrame;
using testing::ShellFixture;

// Two lower-case digits per byte with the leading zero kept, so byte 1 becomes "01" and byte
// boundaries stay fixed in the text.
std::string hex(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  for (std::uint8_t b : bytes) out += fmt::format("{:02x}", b);
  return out;
}

// Each row starts from all-false inputs and sets just the flags it needs, mostly for two areas
// that compete, so a swapped pair of checks in `key_focus` fails by name. The comparison covers
// the key area's index as well as the kind.
TEST(KeyFocus, FollowsThePrecedenceOfOverlaysKeyAreasSidebarAndPages) {
  using I = KeyFocusInputs;
  using K = KeyFocus::Kind;
  const struct {
    const char* name;
    I in;
    KeyFocus want;
  } kCases[] = {
      {"nothing open", I{}, {K::Terminal}},
      {"folder picker over quick open",
       [] {
         I i;
         // Both overlays are open at once; if quick open were tested first, the answer would be
         // QuickOpen.
         i.folder_picker_open = i.quick_open_open = true;
         return i;
       }(),
       {K::FolderPicker}},
      {"palette over a key area",
       [] {
         I i;
         i.palette_open = true;
         i.open_key_area = 0;
         return i;
       }(),
       {K::Palette}},
      {"quick open over a key area",
       [] {
         I i;
         i.quick_open_open = true;
         i.open_key_area = 0;
         return i;
       }(),
       {K::QuickOpen}},
      {"a key area over the right sidebar",
       [] {
         I i;
         // Index 1, not 0: a result that lost the index would carry the default 0 and fail here.
         i.open_key_area = 1;
         i.right_sidebar_visible = i.right_sidebar_focused = i.side_tab_holds_keys = true;
         return i;
       }(),
       {K::KeyArea, 1}},
      {"a sidebar tab that holds the keys over a page",
       [] {
         I i;
         i.right_sidebar_visible = i.right_sidebar_focused = i.side_tab_holds_keys = true;
         i.page_has_keys = true;
         return i;
       }(),
       {K::SideTab}},
      {"a sidebar tab without keys leaves the page",
       [] {
         I i;
         // Of the three conditions for the sidebar, `side_tab_holds_keys` is left false, so the
         // check falls through to the page.
         i.right_sidebar_visible = i.right_sidebar_focused = true;
         i.page_has_keys = true;
         return i;
       }(),
       {K::Page}},
      {"an unfocused sidebar keeps nothing",
       [] {
         I i;
         // Here the focus is the missing condition, and with no page to fall back on the keys end
         // at the terminal.
         i.right_sidebar_visible = i.side_tab_holds_keys = true;
         return i;
       }(),
       {K::Terminal}},
      {"work page with the panes focused in a split",
       [] {
         I i;
         // All three flags together are what makes the page give way: it has keys, but it shares
         // the main area and the panes have the split's focus.
         i.page_has_keys = i.page_shares_main_area = i.split_panes_focused = true;
         return i;
       }(),
       {K::Terminal}},
      {"the split rule is the work pages' only",
       [] {
         I i;
         // The page does not share the main area, so the focus of the panes is not considered and
         // the page keeps the keys.
         i.page_has_keys = i.split_panes_focused = true;
         return i;
       }(),
       {K::Page}},
      {"a page without keys of its own leaves them to the terminal", I{}, {K::Terminal}},
      {"a page with keys",
       [] {
         I i;
         i.page_has_keys = true;
         return i;
       }(),
       {K::Page}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(key_focus(c.in), c.want);
  }
}

// An active tab with a working folder, but no branch: alone it is not enough for the Changes tab
// to be shown, which is why some rows add `on_branch`.
korvo_client::control::Tab tab_in_folder() {
  korvo_client::control::Tab tab;
  tab.index = 1;
  tab.active = true;
  tab.cwd = "/src";
  return tab;
}

// The shown workspace on branch "main": the Changes and History tabs show themselves.
void on_branch(KorvoView& v) {
  // Replaces the whole screen, so this workspace is the only one; "/src" is also the folder of
  // `tab_in_folder`.
  korvo_client::ShellWorkspace w = testing::workspace("w1", "/src", true);
  w.branch = "main";
  v.screen.emplace();
  v.screen->workspaces = {w};
}

// The window's parts as registered: which area each page and tab puts first.
TEST(KeyFocus, ThePagesAndTabsOfTheWindowTakeTheKeysTheirWay) {
  using K = KeyFocus::Kind;
  // One window serves all the rows, so state set by one row carries over to the next unless the
  // loop resets it.
  ShellFixture f;
  auto view = f.open_window();
  const struct {
    const char* name;
    void (*set)(KorvoView&);
    KeyFocus want;
    std::string_view page;
  } kCases[] = {
      {"home", [](KorvoView& v) { v.pages.get<HomeState>().open = true; }, {K::KeyArea, 0}, ""},
      {"settings over the Changes tab with a diff",
       [](KorvoView& v) {
         // Key areas are asked before the sidebar, so index 1 wins whatever the sidebar's tab
         // would do with the keys.
         v.pages.get<settings_page::SettingsWindow>().open = true;
         v.layout_motion.open = v.overlays.right_sidebar_focused = true;
         v.right_sidebar.tab = RightSidebarTab::Changes;
         v.lists.tabs = {tab_in_folder()};
       },
       {K::KeyArea, 1},
       ""},
      {"Changes tab with a diff over a page",
       [](KorvoView& v) {
         v.pages.get<search::SearchWindow>().open = true;
         v.layout_motion.open = v.overlays.right_sidebar_focused = true;
         v.right_sidebar.tab = RightSidebarTab::Changes;
         v.lists.tabs = {tab_in_folder()};
         // Without the branch, Files would stand in for Changes and leave the keys, and the search
         // page would get them.
         on_branch(v);
       },
       {K::SideTab},
       ""},
      {"Changes tab with a folder but no branch shows Files, which leaves the keys",
       [](KorvoView& v) {
         v.layout_motion.open = v.overlays.right_sidebar_focused = true;
         v.right_sidebar.tab = RightSidebarTab::Changes;
         v.lists.tabs = {tab_in_folder()};
       },
       {K::Terminal},
       ""},
      {"Changes tab without a diff leaves the page",
       [](KorvoView& v) {
         v.pages.get<search::SearchWindow>().open = true;
         v.layout_motion.open = v.overlays.right_sidebar_focused = true;
         v.right_sidebar.tab = RightSidebarTab::Changes;
       },
       {K::Page},
       "korvo-page-search"},
      {"Browser tab while the address is edited",
       [](KorvoView& v) {
         v.layout_motion.open = v.overlays.right_sidebar_focused = true;
         v.right_sidebar.tab = RightSidebarTab::Browser;
         v.pages.get<browser::BrowserTabs>().editing_address = true;
       },
       {K::SideTab},
       ""},
      {"the Tolka tab keeps no keys before its panel is made",
       [](KorvoView& v) {
         v.layout_motion.open = v.overlays.right_sidebar_focused = true;
         v.right_sidebar.tab = RightSidebarTab::Tolka;
       },
       {K::Terminal},
       ""},
      {"board counts as the tasks page",
       [](KorvoView& v) {
         v.pages.get<tasks::TasksWindow>().open = v.pages.get<tasks::TasksWindow>().board = true;
       },
       {K::Page},
       "korvo-page-orchestration"},
      {"mission with the panes focused in a split",
       [](KorvoView& v) {
         // The axis has to be set as well: `key_focus_inputs` ignores `split_panes_focused` while
         // the split axis is `None`.
         v.pages.get<mission::MissionWindow>().open = true;
         v.split_axis = SplitAxis::SideBySide;
         v.core.split_panes_focused = true;
       },
       {K::Terminal},
       "korvo-page-mission"},
      {"database with the panes focused in a split",
       [](KorvoView& v) {
         // The same split as in the mission row with the opposite result, because this page does
         // not share the main area with the panes.
         v.pages.get<database::DatabaseWindow>().open = true;
         v.split_axis = SplitAxis::SideBySide;
         v.core.split_panes_focused = true;
       },
       {K::Page},
       "korvo-page-database"},
      {"overview has no keys of its own",
       [](KorvoView& v) { v.pages.get<overview::OverviewWindow>().open = true; },
       {K::Terminal},
       "korvo-page-overview"},
      {"process page",
       [](KorvoView& v) { v.pages.get<process::ProcessWindow>().open = true; },
       {K::Page},
       "korvo-page-process"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    view.update([&](KorvoView& v, korvo_ui::Context&) {
      // Nothing else in the loop shuts the pages opened by earlier rows. If `HomeState` stayed
      // open, its key area at index 0 would win every later row.
      close_transient_ui(v);
      v.layout_motion.open = v.overlays.right_sidebar_focused = false;
      v.split_axis = SplitAxis::None;
      v.core.split_panes_focused = false;
      v.lists.tabs.clear();
      v.screen.reset();
      v.pages.get<browser::BrowserTabs>().editing_address = false;
      c.set(v);
      EXPECT_EQ(key_focus(key_focus_inputs(v)), c.want);
      // Rows with an empty id leave the page unchecked. Elsewhere the id is tested apart from the
      // focus, since a page can be on show while the keys go to the terminal, as with the
      // overview.
      if (!c.page.empty()) {
        EXPECT_EQ(shown_page_id(v), c.page);
      }
    });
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
  // Pins the encoding before any key is pressed, so a later mismatch in the log points at the
  // routing and not at the codec.
  ASSERT_EQ(hex(payload), "010f63020000");
  // Pressed before Control-C so that, if it were sent, it would raise the count to two.
  // `send_terminal_key` returns on a held-back shortcut before it builds a key event.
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
  // The visible cursor at 0, 0 gives the first prediction a place to start from.
  f.script(R"({"steps": [{"frame": {"cursor": [0, 0], "cursor_visible": true}}]})");
  f.start_server("default");
  AttachedRoot w(f);
  ASSERT_TRUE(w.wait_for_screen());
  w.window.draw();

  w.window.key("a");
  ASSERT_EQ(w.view->core.predictor.pending().size(), 1u) << "anchored at the cursor";
  // Set by hand because this flag is all that `send_terminal_key` looks at; no real click is
  // needed.
  w.view->core.interrupt_predictions = true;  // as a click sends
  w.window.key("b");
  // The flag is exchanged for false when read, so one non-key send interrupts the echo once and
  // not at each following key.
  EXPECT_FALSE(w.view->core.interrupt_predictions);
  // Interrupted first, "b" waits for its echo; predicted first, the interrupt would drop it.
  EXPECT_TRUE(w.view->core.predictor.pending().empty());
  EXPECT_EQ(w.view->core.predictor.queued().size(), 1u);
  // Waiting in the queue concerns the local echo only: the key itself is still sent to the daemon.
  EXPECT_TRUE(w.wait_for_log("Key code=Char(\"b\")", 1));
}

// Three presses walk down the order in `send_terminal_key`: the first closes the full grid
// overlay, the second the pinned one, and the third finds nothing to close and is sent.
TEST(TerminalKeys, EscapeClosesTheGridOverlaysBeforeReachingTheDaemon) {
  AttachFixture f;
  f.script(kOneFrame);
  f.start_server("default");
  AttachedRoot w(f);
  ASSERT_TRUE(w.wait_for_screen());
  w.window.draw();

  w.view->overlays.full_grid_overlay = true;
  // Both flags are needed, since Escape closes the pinned overlay only when it is open and
  // `pinned_here` is set.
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
  // In `inline_dialog_key` this key matches no branch, so the prompt stays, and `on_key_down`
  // returns before it looks for a focus.
  w.window.key("x");
  EXPECT_TRUE(w.view->menu_prompt.has_value());
  w.window.key("escape");
  EXPECT_FALSE(w.view->menu_prompt.has_value());
  w.window.draw();
  w.window.key("y");
  ASSERT_TRUE(w.wait_for_log("Key ", 1));
  w.fixture.tick_for(w.view, std::chrono::milliseconds(100));
  const auto keys = f.log_lines_containing("Key ");
  // Neither "x" nor the Escape that closed the dialog may appear; "y" proves that the terminal
  // gets its keys back afterwards.
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_NE(keys[0].find("Char(\"y\")"), std::string::npos) << keys[0];
}

TEST(KeyRouting, TheNotesComposerKeepsTypedKeysEnterAndEscapeFromTheTerminal) {
  AttachFixture f;
  f.script(kOneFrame);
  f.start_server("default");
  AttachedRoot w(f);
  ASSERT_TRUE(w.wait_for_screen());
  w.window.draw();

  const md_notes_view::NoteTarget guide{"local", "guide.md"};
  auto& notes = md_notes_view::notes_state(*w.view);
  // The frame that ends draws the Files document of guide.md, as the review would.
  auto on_screen = [&] {
    // Filled in again before each draw; the helper runs before every key that the composer is
    // meant to take.
    notes.drawing[0] = guide;
    w.window.draw();
  };
  notes.md_draft = md_notes_view::NoteDraft{md_notes_view::NoteDraft::New{}, "q", std::nullopt,
                                            md_notes::NoteSurface::Files, guide};
  on_screen();
  on_screen();
  // Fatal on purpose: the keys below prove something only if the composer really has the keyboard.
  ASSERT_TRUE(md_notes_view::composer_holds_keys(*w.view));
  w.window.key("x");
  on_screen();
  // A refused Enter is still used up: the draft stays, a toast explains why, and the final count
  // shows that the key did not go on to the terminal.
  w.window.key("enter");
  EXPECT_TRUE(notes.md_draft) << "no text: the draft stays";
  EXPECT_TRUE(testing::has_toast(*w.view, "A note needs some text"));
  on_screen();
  w.window.key("escape");
  EXPECT_FALSE(notes.md_draft);
  // A plain draw without the guide, as the draft is gone and the next key should take the ordinary
  // route.
  w.window.draw();
  w.window.key("y");
  ASSERT_TRUE(w.wait_for_log("Key ", 1));
  w.fixture.tick_for(w.view, std::chrono::milliseconds(100));
  const auto keys = f.log_lines_containing("Key ");
  ASSERT_EQ(keys.size(), 1u) << "only the key after the composer closed";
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
  // Returning true reports the key as taken, which makes `on_key_down` stop its propagation.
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
  // Shared ownership lets the test go on reading the counter and changing `keyboard` after the tab
  // has received the page.
  auto page = std::make_shared<KeyboardPage>();
  w.view->pages.get<browser::BrowserTabs>().active_tab_mut().view = page;
  w.view->layout_motion.open = true;
  w.view->right_sidebar.tab = RightSidebarTab::Browser;
  w.window.draw();

  w.window.key("x");
  w.window.key("enter");
  EXPECT_EQ(page->forwarded, 2);
  // A held-back shortcut returns before the page is offered the key, so the counter stays at 2,
  // and it does not reach the terminal either.
  w.window.key("cmd-w");  // Ctrl+Shift+W: the window's
  EXPECT_EQ(page->forwarded, 2);
  // The sidebar at another tab, or the keyboard back in the window: the terminal's keys.
  w.view->right_sidebar.tab = RightSidebarTab::Changes;
  // The page still claims the keyboard here; being off screen is enough for the key to go to the
  // terminal.
  w.window.key("y");
  w.view->right_sidebar.tab = RightSidebarTab::Browser;
  page->keyboard = false;
  // The reverse case: the Browser tab is on show again, but the page no longer has the keyboard.
  w.window.key("z");
  EXPECT_EQ(page->forwarded, 2);
  ASSERT_TRUE(w.wait_for_log("Key ", 2));
  w.fixture.tick_for(w.view, std::chrono::milliseconds(100));
  const auto keys = f.log_lines_containing("Key ");
  // Also shows that "x" and Enter, which the page took, were not sent to the daemon a second time.
  ASSERT_EQ(keys.size(), 2u) << "only y and z";
  EXPECT_NE(keys[0].find("Char(\"y\")"), std::string::npos) << keys[0];
  EXPECT_NE(keys[1].find("Char(\"z\")"), std::string::npos) << keys[1];
}

}  // namespace
}  // namespace korvo::gui
