// The window's actions on the Files tab's document: go to line, find and replace, no find bar
// where it cannot edit, and the find bar's keys.
#include "korvo/gui/window/root/window_actions.h"

#include <string>
#include <utility>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo/gui/files/files_documents.h"
#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/files_window_state.h"
#include "korvo/gui/files/find_bar.h"
#include "korvo/gui/keys/actions.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/dialogs/dialogs.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/root/action_window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

using testing::ActionWindow;
using testing::show_text_document;

// The document is shown read-only at first, so what counts is whether it may be edited, not
// whether it is being edited.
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
    // Spaces around the colon are accepted. The 2 is the distance from the line's start, so the
    // caret is expected at 42 + 2 = 44.
    v.fields.dialog.update(
        [](text_input::TextInput& t, korvo_ui::Context& fcx) { t.set_text("7 : 2", fcx); });
    submit_dialog(v, cx);
  });
  EXPECT_EQ(a.w.view->pages.get<files::FilesWindow>().editor->shared_text->head(),
            lines.find("line 7") + 2);

  // Removes any prompt left from the first half, so that the last check sees only what the second
  // action does.
  a.w.view->menu_prompt.reset();
  a.w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    // One character past the limit, the smallest text that must be turned down.
    show_text_document(v, cx, std::string(files::kEditableLimit + 1, 'x'));
  });
  a.act<keys::GoToLine>();
  EXPECT_FALSE(a.w.view->menu_prompt) << "over 1 MiB: no prompt";
}

// Follows one document through two openings of the find bar: the first with a selection unfit as a
// query, the second with a fit one.
TEST(WindowActions, FindTakesAShortSelectionAndReplaceAllToastsTheCount) {
  ActionWindow a;
  ASSERT_TRUE(a.attached);
  a.w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    // 6000 matches for "x" are more than the 5000 the find bar counts, which the label and the
    // toast below depend on.
    show_text_document(v, cx, std::string(6000, 'x') + "\nnote\nNOTE");
    // A query that is already there shows whether the action overwrites it.
    v.pages.get<files::FilesWindow>().find.update(
        [](text_input::TextInput& t, korvo_ui::Context& fcx) { t.set_text("old", fcx); });
    v.pages.get<files::FilesWindow>().editor->shared_text->set_selection(
        6000, 6006);  // over a line break
  });
  a.act<keys::FindInFile>();
  const auto& find = a.w.view->pages.get<files::FilesView>().find;
  ASSERT_TRUE(find.open);
  // show_text_document starts no editing session, so this one comes from opening the bar.
  EXPECT_TRUE(a.w.view->pages.get<files::FilesView>().tab.doc->session());
  EXPECT_FALSE(a.w.view->pages.get<files::FilesWindow>().editor->read_only)
      << "the find bar edits the document";
  EXPECT_EQ(a.w.view->pages.get<files::FilesWindow>().find->shared_text->text(), "old")
      << "two lines: the query stays";

  // Closed first, so that the next action has to open the bar again and look at the selection
  // afresh.
  a.w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    files::close_find_bar(v, cx);
    // Selects the first x and leaves the caret at offset 1. The next match from there starts at 1
    // and is the second one, hence "2 of 5000+" below.
    v.pages.get<files::FilesWindow>().editor->shared_text->set_selection(0, 1);
  });
  a.act<keys::ReplaceInFile>();
  EXPECT_EQ(a.w.view->pages.get<files::FilesWindow>().find->shared_text->text(), "x");
  EXPECT_TRUE(find.replace_open);
  EXPECT_EQ(file_find::match_count_label(find, "x"), "2 of 5000+") << "the first after the caret";
  a.w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    v.pages.get<files::FilesWindow>().replace.update(
        [](text_input::TextInput& t, korvo_ui::Context& fcx) { t.set_text("y", fcx); });
    // One call replaces the 5000 counted matches; 1000 of the 6000 are left, which is why the
    // toast says that more remain.
    files::replace_all_matches(v, cx);
  });
  EXPECT_TRUE(testing::has_toast(*a.w.view, "Replaced 5000, and more remain"));
}

// Both halves start with the bar closed and expect the action to leave it so; they differ in which
// condition stops it.
TEST(WindowActions, NoFindBarOutsideTheFilesTabOrInPreview) {
  ActionWindow a;
  ASSERT_TRUE(a.attached);
  a.w.view.update([](KorvoView& v, korvo_ui::Context& cx) { show_text_document(v, cx, "text"); });
  // Set after show_text_document, which selects the Files tab itself.
  a.w.view->right_sidebar.tab = RightSidebarTab::Changes;
  a.act<keys::FindInFile>();
  EXPECT_FALSE(a.w.view->pages.get<files::FilesView>().find.open);
  // A text whose bytes were not all UTF-8 is only previewed: it may not be edited.
  a.w.view->right_sidebar.tab = RightSidebarTab::Files;
  // The tab is right again here, so only the document's own state can keep the bar closed.
  a.w.view->pages.get<files::FilesView>().tab.doc->text()->replaced = true;
  a.w.view->pages.get<files::FilesView>().tab.doc->mode = files::ViewMode::Preview;
  a.act<keys::FindInFile>();
  EXPECT_FALSE(a.w.view->pages.get<files::FilesView>().find.open);
}

// With command set, Control and Shift are held together; alt comes on top of them for the backward
// step.
korvo_ui::KeyDownEvent find_bar_press(std::string name, bool command, bool alt = false) {
  korvo_ui::KeyDownEvent e;
  e.keystroke.key = std::move(name);
  e.keystroke.modifiers.control = e.keystroke.modifiers.shift = command;
  e.keystroke.modifiers.alt = alt;
  return e;
}

// The text has three matches, at offsets 0, 3 and 6, and current counts them from zero. The
// presses take it from 1 to 2, round to 0, then back to 2.
TEST(FindBarKeys, CommandGStepsBothWaysAndEscapeCloses) {
  ActionWindow a;
  ASSERT_TRUE(a.attached);
  a.w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    show_text_document(v, cx, "ab ab ab");
    files::files_start_editing(v, cx);  // which puts the caret at the start
    // Must follow the start of editing, which would move the caret away. The selection gives the
    // query "ab" and leaves the caret at 2, so the match at offset 3, index 1, is current.
    v.pages.get<files::FilesWindow>().editor->shared_text->set_selection(0, 2);
  });
  a.act<keys::FindInFile>();
  const auto& find = a.w.view->pages.get<files::FilesView>().find;
  ASSERT_EQ(find.current, 1u) << "the first match from the caret";
  // Carries the handler's answer out of the update callback: true when the find bar used the key,
  // false when it is left to others.
  auto press = [&](korvo_ui::KeyDownEvent e) {
    bool taken = false;
    a.w.view.update(
        [&](KorvoView& v, korvo_ui::Context& cx) { taken = files::find_bar_key(v, e, cx); });
    return taken;
  };
  EXPECT_TRUE(press(find_bar_press("g", true)));
  EXPECT_EQ(find.current, 2u);
  EXPECT_TRUE(press(find_bar_press("g", true)));
  EXPECT_EQ(find.current, 0u) << "wraps to the first";
  EXPECT_TRUE(press(find_bar_press("g", true, true)));
  EXPECT_EQ(find.current, 2u) << "with Alt: backwards, wrapping to the last";
  // A plain letter is not one of the bar's keys, so it is declined even while the bar is open.
  EXPECT_FALSE(press(find_bar_press("x", false)));
  EXPECT_TRUE(press(find_bar_press("escape", false)));
  EXPECT_FALSE(find.open);
  // The same key as before gets the other answer, because only an open bar takes Escape.
  EXPECT_FALSE(press(find_bar_press("escape", false))) << "closed: the key goes on";
}

}  // namespace
}  // namespace korvo::gui
