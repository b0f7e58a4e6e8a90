/*
 * Sends actions through a real window root and checks what changes in the view and which requests
 * reach a fake daemon. ActionWindow scripts and starts the daemon, opens the window and ticks it
 * until the session and its tabs have arrived; each test asserts `attached` before it goes on.
 * State that would take long to reach through the UI is set directly on the view, and act redraws
 * before it dispatches. The find bar's key test opens the bar with an action, then calls its key
 * handler directly.
 */
#include "korvo/gui/window/window_actions.h"

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo/gui/keys/actions.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/attach_test_support.h"
#include "korvo/gui/window/dialogs.h"
#include "korvo/gui/window/feed_lists.h"
#include "korvo/gui/window/files_documents.h"
#include "korvo/gui/window/files_tab_state.h"
#include "korvo/gui/window/find_bar.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/palette_open.h"
#include "korvo/gui/window/palette_state.h"
#include "korvo/gui/window/pane_state.h"
#include "korvo/gui/window/root_test_support.h"
#include "korvo/gui/window/tab_strip.h"
#include "korvo_client/connection.h"

namespace korvo::gui {
namespace {

using korvo_client::control::Tab;
using testing::AttachFixture;
using testing::RootWindow;

// A window attached to the fake daemon, whose tab list numbers its tabs as given, with the
// window's actions dispatched through its own root.
struct ActionWindow {
  // The daemon must be scripted and running before the window opens, so serving does both while
  // `w` is being initialised. It uses `f`, which therefore has to be declared before `w`.
  explicit ActionWindow(std::vector<int> numbers = {1, 2})
      : w(serving(f, numbers), QSizeF(1200, 800)) {
    // Waits for the tab list as well as the session, since focus and close actions read that list.
    // If the wait ends without them, `attached` is false and the test stops at its first
    // assertion.
    attached = f.tick_until(w.view, [&](const KorvoView& v) {
      return v.session_attached && v.lists.tabs.size() == numbers.size();
    });
  }
  // Numbers 1 and 2 give two objects, with tab "1", id "t1" and tab "2", id "t2", joined by a
  // comma. Methods without a reply of their own get the default empty result. Doubled braces are
  // fmt's escape for a literal brace.
  static testing::ShellFixture& serving(AttachFixture& f, const std::vector<int>& numbers) {
    std::string tabs;
    for (int n : numbers) {
      if (!tabs.empty()) tabs += ",";
      tabs += fmt::format(R"({{"tab":"{}","tab_id":"t{}","name":"t{}"}})", n, n, n);
    }
    f.script(fmt::format(
        R"({{"steps": [{{"frame": {{}}}}], "api": {{"default": {{"result": {{}}}}, "replies": {{
          "tab.list": {{"result": {{"tabs": [{}]}}}},
          "agent.list": {{"result": {{"agents": [{{"pane": "%1", "agent": "claude", "tab": "1"}}]}}}}
        }}}}}})",
        tabs));
    f.start_server("default");
    return f.shell();
  }
  // Redraws first, so the action meets a root built from whatever the test has just set on the
  // view. A true result means that a handler took the action, not that anything changed: FocusTab3
  // returns true even when no tab has that number.
  template <class A>
  bool act() {
    w.redraw();
    return w.window.window().dispatch_action(korvo_ui::AnyAction::of(A{}));
  }
  // Matches the daemon's log as text, so the method must appear there without a space after the
  // colon.
  std::vector<std::string> requests(std::string_view method) const {
    return f.log_lines_containing(fmt::format(R"("method":"{}")", method));
  }
  // Gives the feed time to send, then the requests for `method`.
  std::vector<std::string> settled_requests(std::string_view method) {
    // A check that no request was sent, or no second one, means little until the feed has had time
    // to send it.
    f.tick_for(w.view, std::chrono::milliseconds(300));
    return requests(method);
  }

  // Order matters at both ends: `f` is built before the window that uses it and destroyed after
  // it.
  AttachFixture f;
  RootWindow w;
  bool attached = false;
};

// The list skips 3, which tells tab numbers from positions: key 3 finds nothing although there are
// three tabs, and key 9 gives 4, the last tab's number.
TEST(WindowActions, FocusTabTakesTheTabNumbersAndNineTheLastTab) {
  ActionWindow a({1, 2, 4});
  ASSERT_TRUE(a.attached);
  EXPECT_TRUE(a.act<keys::FocusTab3>());
  EXPECT_FALSE(a.w.view->tab_strip.pending_tab_focus) << "no tab numbered 3";
  a.act<keys::FocusTab9>();
  EXPECT_EQ(a.w.view->tab_strip.pending_tab_focus, 4);
  ASSERT_TRUE(a.f.tick_until(a.w.view, [&](const KorvoView&) {
    return !a.requests("tab.focus").empty();
  }));
  // The wait above ends at the first request. Settling then shows that it is the only one, so
  // FocusTab3 sent nothing.
  const auto sent = a.settled_requests("tab.focus");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].find(R"("params":{"tab":"4"})"), std::string::npos) << sent[0];
}

TEST(WindowActions, CloseTabRefusesTheLastTabAndLeavesThePagesOpen) {
  ActionWindow a({1});
  ASSERT_TRUE(a.attached);
  // A page is opened so the test can see that a refused close does not clear the transient UI.
  a.w.view->settings_open = true;
  a.act<keys::CloseTab>();
  EXPECT_TRUE(testing::has_toast(*a.w.view, "Can't close the last tab"));
  EXPECT_TRUE(a.w.view->settings_open);
  EXPECT_TRUE(a.settled_requests("tab.close").empty());
}

// With the tasks page open, the first press splits the page and the second returns it to None.
// With the page closed, each press asks the daemon to split a pane, so four presses give two
// requests.
TEST(WindowActions, SplitCyclesAWorkPagesSplitOrSplitsThePaneRight) {
  ActionWindow a;
  ASSERT_TRUE(a.attached);
  a.w.view->page_flags.tasks_open = true;
  a.act<keys::SplitVertical>();
  EXPECT_EQ(a.w.view->split_axis, SplitAxis::SideBySide);
  EXPECT_TRUE(a.w.view->split_panes_focused);
  a.act<keys::SplitVertical>();
  EXPECT_EQ(a.w.view->split_axis, SplitAxis::None);
  a.w.view->page_flags.tasks_open = false;
  a.act<keys::SplitVertical>();
  a.act<keys::SplitVertical>();
  ASSERT_TRUE(a.f.tick_until(a.w.view, [&](const KorvoView&) {
    return a.requests("pane.split").size() >= 2;
  }));
  const auto sent = a.settled_requests("pane.split");
  ASSERT_EQ(sent.size(), 2u) << "none while the page was open";
  for (const auto& line : sent) EXPECT_NE(line.find("right"), std::string::npos) << line;
}

// The keys are not symmetric. The command key closes a palette that is in mode 2, while the
// session key moves an open command list to mode 2 and keeps it open.
TEST(WindowActions, ThePaletteKeysCloseOrSwitchItsMode) {
  ActionWindow a;
  ASSERT_TRUE(a.attached);
  a.act<keys::OpenSessionSwitcher>();
  ASSERT_TRUE(palette_is_open(*a.w.view));
  EXPECT_EQ(a.w.view->pages.palette.palette.mode, 2);
  a.act<keys::OpenCommandPalette>();
  EXPECT_FALSE(palette_is_open(*a.w.view)) << "closes instead of switching";
  EXPECT_FALSE(a.w.view->overlays.palette_open);
  a.act<keys::OpenCommandPalette>();
  a.act<keys::OpenSessionSwitcher>();
  EXPECT_TRUE(palette_is_open(*a.w.view));
  EXPECT_EQ(a.w.view->pages.palette.palette.mode, 2) << "from the command list: switches";
  a.act<keys::OpenQuickOpen>();
  EXPECT_FALSE(palette_is_open(*a.w.view));
  EXPECT_TRUE(quick_open_is_open(*a.w.view));
  EXPECT_TRUE(a.w.view->layout_motion.open) << "on the right sidebar's Files tab";
  EXPECT_EQ(a.w.view->right_sidebar.tab, RightSidebarTab::Files);
  a.act<keys::OpenQuickOpen>();
  EXPECT_FALSE(quick_open_is_open(*a.w.view));
}

// The fields are set by hand to make reduced() true. The tab list is still filled, so key 9 would
// have a tab to focus if its action ran.
TEST(WindowActions, NoneActsWhileOnlyTheInstallPageShows) {
  ActionWindow a;
  ASSERT_TRUE(a.attached);
  a.w.view->session_attached = false;
  a.w.view->connection.reset();
  a.w.view->daemon_missing = true;
  ASSERT_TRUE(a.w.view->reduced());
  a.act<keys::FocusTab9>();
  a.act<keys::OpenCommandPalette>();
  EXPECT_FALSE(a.w.view->tab_strip.pending_tab_focus);
  EXPECT_FALSE(palette_is_open(*a.w.view));
}

// A text document shown (read-only, being viewed) in the Files tab's editor.
void show_text_document(KorvoView& v, korvo_ui::Context& cx, const std::string& text) {
  // Fills the document and the editor field separately, as each holds its own text. The sidebar
  // must also be open on its Files tab, because the find bar opens only there.
  v.layout_motion.open = true;
  v.right_sidebar.tab = RightSidebarTab::Files;
  files::OpenDoc doc;
  doc.path = "/w/notes.txt";
  files::DocText loaded;
  loaded.text = text;
  doc.content = std::move(loaded);
  v.pages.files.tab.doc = doc;
  v.fields.editor.update([&](text_input::TextInput& t, korvo_ui::Context& ecx) {
    t.read_only = true;
    t.set_text(text, ecx);
  });
  cx.notify();
}

TEST(WindowActions, GoToLineAsksForALineOfAnEditableDocumentOnly) {
  ActionWindow a;
  ASSERT_TRUE(a.attached);
  std::string lines;
  for (int i = 1; i <= 9; ++i) lines += fmt::format("line {}\n", i);
  a.w.view.update([&](KorvoView& v, korvo_ui::Context& cx) { show_text_document(v, cx, lines); });
  a.act<keys::GoToLine>();
  ASSERT_TRUE(a.w.view->menu_prompt);
  EXPECT_EQ(a.w.view->menu_prompt->title, "Go to Line");
  a.w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    v.fields.dialog.update(
        [](text_input::TextInput& t, korvo_ui::Context& fcx) { t.set_text("7 : 2", fcx); });
    submit_dialog(v, cx);
  });
  EXPECT_EQ(a.w.view->fields.editor->shared_text->head(), lines.find("line 7") + 2);

  // Cleared so that the last check can see only a prompt opened by the second action. The new text
  // is one byte over the limit.
  a.w.view->menu_prompt.reset();
  a.w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    show_text_document(v, cx, std::string(files::kEditableLimit + 1, 'x'));
  });
  a.act<keys::GoToLine>();
  EXPECT_FALSE(a.w.view->menu_prompt) << "over 1 MiB: no prompt";
}

// The text has 6000 matches for "x", more than the 5000 the search counts, so both the label and
// the toast must show that the number is cut off.
TEST(WindowActions, FindTakesAShortSelectionAndReplaceAllToastsTheCount) {
  ActionWindow a;
  ASSERT_TRUE(a.attached);
  a.w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    show_text_document(v, cx, std::string(6000, 'x') + "\nnote\nNOTE");
    v.fields.find.update(
        [](text_input::TextInput& t, korvo_ui::Context& fcx) { t.set_text("old", fcx); });
    // Covers the break at 6000, "note" and the next break: 1 + 4 + 1 = 6 characters.
    v.fields.editor->shared_text->set_selection(6000, 6006);  // over a line break
  });
  a.act<keys::FindInFile>();
  // A reference into the view, so later checks read the current state of the bar and not a copy.
  const auto& find = a.w.view->pages.files.find;
  ASSERT_TRUE(find.open);
  EXPECT_TRUE(a.w.view->pages.files.tab.doc->session());
  EXPECT_FALSE(a.w.view->fields.editor->read_only) << "the find bar edits the document";
  EXPECT_EQ(a.w.view->fields.find->shared_text->text(), "old") << "two lines: the query stays";

  a.w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    close_find_bar(v, cx);
    // A selection within one line becomes the query. It ends at 1, so the match at 0 lies before
    // the caret and the one at 1 is current, shown as 2.
    v.fields.editor->shared_text->set_selection(0, 1);
  });
  a.act<keys::ReplaceInFile>();
  EXPECT_EQ(a.w.view->fields.find->shared_text->text(), "x");
  EXPECT_TRUE(find.replace_open);
  EXPECT_EQ(file_find::match_count_label(find, "x"), "2 of 5000+") << "the first after the caret";
  a.w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    v.fields.replace.update(
        [](text_input::TextInput& t, korvo_ui::Context& fcx) { t.set_text("y", fcx); });
    replace_all_matches(v, cx);
  });
  EXPECT_TRUE(testing::has_toast(*a.w.view, "Replaced 5000, and more remain"));
}

TEST(WindowActions, NoFindBarOutsideTheFilesTabOrInPreview) {
  ActionWindow a;
  ASSERT_TRUE(a.attached);
  a.w.view.update([](KorvoView& v, korvo_ui::Context& cx) { show_text_document(v, cx, "text"); });
  // The document stays loaded and only the sidebar's tab differs, so the tab alone must keep the
  // bar closed.
  a.w.view->right_sidebar.tab = RightSidebarTab::Changes;
  a.act<keys::FindInFile>();
  EXPECT_FALSE(a.w.view->pages.files.find.open);
  // A text whose bytes were not all UTF-8 is only previewed: it may not be edited.
  a.w.view->right_sidebar.tab = RightSidebarTab::Files;
  a.w.view->pages.files.tab.doc->text()->replaced = true;
  a.w.view->pages.files.tab.doc->mode = files::ViewMode::Preview;
  a.act<keys::FindInFile>();
  EXPECT_FALSE(a.w.view->pages.files.find.open);
}

}  // namespace
}  // namespace korvo::gui

namespace korvo::gui {
namespace {

// `command` sets Control and Shift together; Alt is separate, as it reverses the direction of the
// step.
korvo_ui::KeyDownEvent find_bar_press(std::string name, bool command, bool alt = false) {
  korvo_ui::KeyDownEvent e;
  e.keystroke.key = std::move(name);
  e.keystroke.modifiers.control = e.keystroke.modifiers.shift = command;
  e.keystroke.modifiers.alt = alt;
  return e;
}

// "ab" matches at 0, 3 and 6. The selection ends at 2, so the first match from there is the one at
// 3, index 1. Stepping on gives 2, then wraps to 0; stepping back from 0 wraps to 2.
TEST(FindBarKeys, CommandGStepsBothWaysAndEscapeCloses) {
  ActionWindow a;
  ASSERT_TRUE(a.attached);
  a.w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    show_text_document(v, cx, "ab ab ab");
    files_start_editing(v, cx);  // which puts the caret at the start
    v.fields.editor->shared_text->set_selection(0, 2);
  });
  a.act<keys::FindInFile>();
  const auto& find = a.w.view->pages.files.find;
  ASSERT_EQ(find.current, 1u) << "the first match from the caret";
  // Returns whether the bar took the key. A false result, as for a plain "x" or for Escape once
  // the bar is closed, leaves the key to others.
  auto press = [&](korvo_ui::KeyDownEvent e) {
    bool taken = false;
    a.w.view.update([&](KorvoView& v, korvo_ui::Context& cx) { taken = find_bar_key(v, e, cx); });
    return taken;
  };
  EXPECT_TRUE(press(find_bar_press("g", true)));
  EXPECT_EQ(find.current, 2u);
  EXPECT_TRUE(press(find_bar_press("g", true)));
  EXPECT_EQ(find.current, 0u) << "wraps to the first";
  EXPECT_TRUE(press(find_bar_press("g", true, true)));
  EXPECT_EQ(find.current, 2u) << "with Alt: backwards, wrapping to the last";
  EXPECT_FALSE(press(find_bar_press("x", false)));
  EXPECT_TRUE(press(find_bar_press("escape", false)));
  EXPECT_FALSE(find.open);
  EXPECT_FALSE(press(find_bar_press("escape", false))) << "closed: the key goes on";
}

}  // namespace
}  // namespace korvo::gui
