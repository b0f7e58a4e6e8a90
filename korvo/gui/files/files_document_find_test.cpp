// The Files tab's document view on a window with real files: Go to Line on a Markdown preview,
// the find bar's label and controls, and Escape's order of what it closes.
#include "korvo/gui/files/files_document.h"

#include <gtest/gtest.h>

#include <string>

#include "korvo/gui/files/files_document_view_test_support.h"
#include "korvo/gui/files/files_documents.h"
#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/files_test_support.h"
#include "korvo/gui/files/files_window_state.h"
#include "korvo/gui/files/find_bar.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/dialogs/dialogs.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo_ui/harness.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using korvo_ui::Context;
using text_input::TextInput;
using DocView = testing::FilesDocView;

// A Markdown file opens in the preview with no editor session, so Go to Line has to start one
// before there is a caret to move.
TEST_F(DocView, GoToLineSwitchesAMarkdownPreviewToEditing) {
  open("a.md", "one\ntwo\nthree\n");
  ASSERT_FALSE(doc().session());
  w.act([](KorvoView& v, Context& cx) {
    open_dialog(v, cx, GoToLine{}, "Go to Line", "", "");
    v.fields.dialog.update([](TextInput& f, Context& fcx) { f.set_text("2:3", fcx); });
    submit_dialog(v, cx);
  });
  ASSERT_TRUE(doc().session());
  EXPECT_EQ(doc().mode, files::ViewMode::SourceOnly);
  EXPECT_EQ(w.view->pages.get<files::FilesWindow>().editor->shared_text->head(), 7u)
      << "three letters into line 2";
}


TEST_F(DocView, FindBarLabelDimmedButtonsAndTheReplaceToggle) {
  open("a.txt", "alpha beta alpha\n");
  ASSERT_TRUE(doc().session());
  w.act([](KorvoView& v, Context& cx) {
    v.window_active = true;
    files::open_find_bar(v, cx, false);
  });
  shown.draw();
  ASSERT_TRUE(has("korvo-files-find-bar"));
  EXPECT_EQ(text_of("korvo-files-find-count"), "") << "an empty query shows no label";
  EXPECT_FALSE(has("korvo-files-replace-row"));

  click("korvo-files-find-replace-toggle");
  EXPECT_TRUE(w.view->pages.get<files::FilesWindow>().replace->focus.is_focused(w.view->window));
  // Draws after each change, because the label, colours and buttons checked below are read from
  // the last painted frame.
  auto set = [&](const TextField& field, const char* text) {
    field.update([&](TextInput& t, Context& cx) { t.set_text(text, cx); });
    shown.draw();
  };
  set(w.view->pages.get<files::FilesWindow>().find, "gamma");
  set(w.view->pages.get<files::FilesWindow>().replace, "x");
  // "gamma" does not occur in the text, so the label takes the alert colour and the replace
  // buttons are painted at half strength.
  EXPECT_EQ(text_of("korvo-files-find-count"), "No results");
  EXPECT_EQ(shown.window().painted_style_of("korvo-files-find-count")->text.color,
            style::to_hsla(w.view->theme.alert));
  EXPECT_FLOAT_EQ(shown.window().painted_style_of("korvo-files-replace-all")->opacity_factor, 0.5f);
  // The replace field already holds "x", so a dimmed button that still acted would show up in the
  // text compared below.
  click("korvo-files-replace-one");
  click("korvo-files-replace-all");
  EXPECT_EQ(w.view->pages.get<files::FilesWindow>().editor->shared_text->text(),
            "alpha beta alpha\n");

  set(w.view->pages.get<files::FilesWindow>().find, "alpha");
  // "alpha" starts at bytes 0 and 11, hence two marks.
  EXPECT_EQ(w.view->pages.get<files::FilesWindow>().editor->find_marks.size(), 2u)
      << "the matches are the field's marks";
  click("korvo-files-find-next");
  // Checks the total alone; which of the two matches is current after the press is left open.
  EXPECT_TRUE(text_of("korvo-files-find-count").ends_with(" of 2"));
  click("korvo-files-replace-all");
  EXPECT_EQ(w.view->pages.get<files::FilesWindow>().editor->shared_text->text(), "x beta x\n");

  // The same toggle that moved the focus to the replace field hands it back to the find field.
  click("korvo-files-find-replace-toggle");
  EXPECT_TRUE(w.view->pages.get<files::FilesWindow>().find->focus.is_focused(w.view->window));
  click("korvo-files-find-close");
  EXPECT_FALSE(has("korvo-files-find-bar"));
  EXPECT_TRUE(w.view->pages.get<files::FilesWindow>().editor->find_marks.empty());
}


// Each Escape undoes one layer: the find bar, then source mode, then the sidebar's hold on the
// keyboard. A key that finds nothing left to undo must be reported as unused.
TEST_F(DocView, EscapeClosesTheBarThenLeavesTheSourceThenGivesTheKeyboardBack) {
  open("a.txt", "alpha\n");
  ASSERT_TRUE(doc().session());
  w.act([](KorvoView& v, Context& cx) {
    v.window_active = true;
    files::open_find_bar(v, cx, false);
  });
  ASSERT_TRUE(w.view->overlays.right_sidebar_focused);
  // The result is files_document_key's own: true when the key was used here, false when it is left
  // for others.
  auto escape = [&](bool pane_has_diff) {
    korvo_ui::KeyDownEvent e;
    e.keystroke.key = "escape";
    return w.act([&](KorvoView& v, Context& cx) {
      return files::files_document_key(v, e, cx, pane_has_diff);
    });
  };
  ASSERT_TRUE(escape(false));
  EXPECT_FALSE(w.view->pages.get<files::FilesView>().find.open);
  // Leaving the source keeps the sidebar focused, so it takes one more Escape to give the keyboard
  // up.
  ASSERT_TRUE(escape(false));
  EXPECT_EQ(doc().mode, files::ViewMode::Preview);
  EXPECT_TRUE(w.view->overlays.right_sidebar_focused);
  ASSERT_TRUE(escape(false));
  EXPECT_FALSE(w.view->overlays.right_sidebar_focused);
  EXPECT_FALSE(escape(false)) << "the keyboard went back";

  // Puts the focus back by hand with the document still open. The two calls below differ just in
  // pane_has_diff, so that flag, and not the Changes tab alone, decides whether the document gets
  // the key.
  w.act([](KorvoView& v, Context&) {
    v.overlays.right_sidebar_focused = true;
    v.right_sidebar.tab = RightSidebarTab::Changes;
  });
  EXPECT_FALSE(escape(true)) << "the Changes tab shows its diff, not the document";
  EXPECT_TRUE(escape(false));
}

}  // namespace
}  // namespace korvo::gui
