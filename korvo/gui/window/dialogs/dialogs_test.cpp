/*
 * Drives the inline dialog from opening to result in a test window: an opener or menu command sets
 * the pending question, a typed answer is submitted, and the outcome is read from the toasts, the
 * view's state or the log of requests. Answering takes the dialog away even when a check fails, so
 * a further answer needs the dialog opened again. Failed checks and local changes can be read at
 * once, while the notice of a daemon request arrives later and has to be waited for with
 * `tick_until`.
 */
#include "korvo/gui/window/dialogs/dialogs.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/files/files_window_state.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/menus/menu_commands.h"
#include "korvo/gui/window/menus/workspace_menu.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/testing/attached_window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/messages.h"
#include "korvo_client/surface.h"

namespace korvo::gui {
namespace {

using testing::AttachedWindow;
using testing::has_toast;

std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(SubmitDialog, ChecksComeFirstAndCountCharactersNotBytes) {
  AttachedWindow a;
  ASSERT_TRUE(a.attached);
  const WorkspaceTarget work{"local", "w1", "app", "/srv/app", "main", 1};

  a.run([&](KorvoView& v, korvo_ui::Context& cx) { begin_rename_workspace(v, cx, work); });
  ASSERT_TRUE(a.w.view->menu_prompt);
  EXPECT_EQ(a.w.view->fields.dialog->shared_text->text(), "app") << "starts from the name";
  // "é" is one character but two bytes in UTF-8, so this is 41 characters, one over the limit.
  a.answer(repeat("é", 41));
  EXPECT_FALSE(a.w.view->menu_prompt) << "a failed check closes the dialog too";
  EXPECT_TRUE(has_toast(*a.w.view, "workspace names are capped at 40 characters"));

  a.run([&](KorvoView& v, korvo_ui::Context& cx) { begin_rename_workspace(v, cx, work); });
  // 40 characters in 80 bytes must pass, which a limit counted in bytes would refuse. The four
  // spaces around them would make 44, so the answer has to be trimmed before it is counted.
  a.answer("  " + repeat("é", 40) + "  ");
  EXPECT_TRUE(a.logged("\"method\":\"workspace.rename\""));
  EXPECT_TRUE(a.f.tick_until(a.w.view, [&](const KorvoView& v) {
    return has_toast(v, "renamed to " + repeat("é", 40));
  }));
  EXPECT_EQ(a.f.log_lines_containing(repeat("é", 41)).size(), 0u) << "the long name never went";

  a.run([](KorvoView& v, korvo_ui::Context& cx) { begin_new_worktree(v, cx, {"local", 1}); });
  EXPECT_FALSE(a.w.view->fields.dialog->shared_text->text().empty()) << "a generated branch";
  // Trimming leaves nothing of the three spaces, so this counts as an empty branch name and no
  // request goes out.
  a.answer("   ");
  EXPECT_TRUE(has_toast(*a.w.view, "a branch name is required"));
  EXPECT_TRUE(a.never_logged("worktree.create"));
}

TEST(SubmitDialog, ASessionLabelOfSpacesRemovesTheLabel) {
  AttachedWindow a;
  a.run([](KorvoView& v, korvo_ui::Context& cx) {
    v.settings.session_labels["work"] = "Client work";
    begin_rename_session(v, cx, "work");
  });
  EXPECT_EQ(a.w.view->fields.dialog->shared_text->text(), "Client work");
  a.answer("    ");
  EXPECT_FALSE(a.w.view->settings.session_labels.contains("work"));
  EXPECT_FALSE(a.w.view->shared_settings.get().session_labels.contains("work")) << "saved";
  a.run([](KorvoView& v, korvo_ui::Context& cx) { begin_rename_session(v, cx, "work"); });
  // The length check runs before the settings are touched, so a label of 41 characters changes
  // nothing and only shows the toast.
  a.answer(repeat("x", 41));
  EXPECT_TRUE(has_toast(*a.w.view, "session labels are capped at 40 characters"));
}

TEST(SubmitDialog, AnEmptyTabNameIsAcceptedAndAnUnknownTabOpensNothing) {
  AttachedWindow a;
  korvo_client::control::Tab tab;
  tab.index = 2;
  tab.tab_id = "t2";
  tab.name = "build";
  // The list is filled by hand with a single tab numbered 2, which makes 9 a number that no tab
  // has.
  a.w.view->lists.tabs = {tab};
  a.run([](KorvoView& v, korvo_ui::Context& cx) { begin_rename_tab(v, cx, 9); });
  EXPECT_FALSE(a.w.view->menu_prompt);
  a.run([](KorvoView& v, korvo_ui::Context& cx) { begin_rename_tab(v, cx, 2); });
  EXPECT_EQ(a.w.view->fields.dialog->shared_text->text(), "build");
  a.answer("");
  // The answer writes the new name into the window's own list before it passes the rename on, so
  // it can be checked without waiting for the daemon.
  EXPECT_EQ(a.w.view->lists.tabs[0].name, "") << "the tab shows its directory again";
  EXPECT_TRUE(a.logged("\"method\":\"tab.rename\""));
}

TEST(SubmitDialog, MoveToTabTakesOnlyTabNumbers) {
  // The constructor's text is the canned reply to `pane.current`; moving the focused pane needs
  // its id, here %4, before `pane.move` can be sent.
  AttachedWindow a(R"({"pane.current": {"result": {"pane": "%4"}}})");
  ASSERT_TRUE(a.attached);
  // Besides zero, a negative number and plain letters, the list holds a sign without digits and
  // 70000, which is above 65535, the largest value of the 16-bit tab numbers.
  for (const char* bad : {"0", "-1", "+", "abc", "70000"}) {
    SCOPED_TRACE(bad);
    // Each round starts with fresh toasts; otherwise the message from the previous bad answer
    // would satisfy the check for this one.
    a.w.view->toasts = Toasts(a.w.window.app().now());
    a.run([](KorvoView& v, korvo_ui::Context& cx) {
      run_menu_command(v, cx, PaneTarget{}, {MenuCommand::MoveToTab});
    });
    ASSERT_TRUE(a.w.view->menu_prompt);
    a.answer(bad);
    EXPECT_TRUE(has_toast(*a.w.view, "a tab number starts at 1"));
  }
  EXPECT_TRUE(a.never_logged("pane.move"));

  a.run([](KorvoView& v, korvo_ui::Context& cx) {
    run_menu_command(v, cx, PaneTarget{}, {MenuCommand::MoveToTab});
  });
  // A leading plus is accepted when digits follow it, and the request carries the plain number 3.
  a.answer("+3");
  ASSERT_TRUE(a.logged("\"method\":\"pane.move\""));
  const auto current = a.f.log_lines_containing("\"method\":\"pane.current\"");
  ASSERT_FALSE(current.empty()) << "the focused pane is asked for first";
  EXPECT_NE(a.f.log_lines_containing("\"method\":\"pane.move\"")[0].find("\"tab\":3"),
            std::string::npos);
  EXPECT_TRUE(a.f.tick_until(a.w.view, [](const KorvoView& v) { return has_toast(v, "moved to tab 3"); }));

  a.run([](KorvoView& v, korvo_ui::Context& cx) {
    run_menu_command(v, cx, PaneTarget{}, {MenuCommand::MoveToTab});
  });
  // An empty answer is valid here and differs from "0": it asks for a new tab instead of being
  // refused.
  a.answer("");
  EXPECT_TRUE(a.f.tick_until(a.w.view,
                             [](const KorvoView& v) { return has_toast(v, "moved to a new tab"); }));
}

TEST(SubmitDialog, GoToLineWantsALineNumber) {
  AttachedWindow a;
  a.w.view->pages.get<files::FilesWindow>().editor.update(
      [](text_input::TextInput& t, korvo_ui::Context& cx) { t.set_text("one\ntwo\nthree\n", cx); });
  for (const char* bad : {"0", ":5", "x"}) {
    SCOPED_TRACE(bad);
    a.run([](KorvoView& v, korvo_ui::Context& cx) { open_dialog(v, cx, GoToLine{}, "Go to Line", "", ""); });
    a.answer(bad);
    EXPECT_TRUE(has_toast(*a.w.view, "Type a line number, such as 12 or 12:5"));
  }
  a.run([](KorvoView& v, korvo_ui::Context& cx) { open_dialog(v, cx, GoToLine{}, "Go to Line", "", ""); });
  a.answer("2 : 2");
  EXPECT_EQ(a.w.view->pages.get<files::FilesWindow>().editor->shared_text->head(), 6u)
      << "two letters into line 2";
  EXPECT_TRUE(a.w.view->overlays.right_sidebar_focused);
}

}  // namespace
}  // namespace korvo::gui
