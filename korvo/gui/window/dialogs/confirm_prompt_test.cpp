/*
 * Tests the prompt at two levels. confirm_lines is checked as a plain function against a table of
 * kinds, while the card, its mouse and focus behaviour and the header strip run in a real root
 * window of 1200 by 800. The window tests set view->menu_prompt directly and then redraw, because
 * bounds, texts and focus follow the last drawn frame. Time comes from the fixture's clock, which
 * the header test moves forward by hand.
 */
#include "korvo/gui/window/dialogs/confirm_prompt.h"

#include <gtest/gtest.h>

#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/root/header_strip.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

using korvo_ui::MouseButton;
using testing::RootWindow;
using testing::ShellFixture;

// Builds a dialog without a message; a test that wants one sets it afterwards.
InlineDialog prompt(DialogKind kind, std::string title, std::string placeholder = {}) {
  return InlineDialog{std::move(kind), std::move(title), std::move(placeholder), {}};
}

// The checkout cases cover all four combinations of in use and changed, since these decide both
// the warnings and whether the hint says "Delete anyway". The last case has an empty path and
// expects no subject at all, not an empty string.
TEST(ConfirmLines, EachConfirmationShowsItsConsequenceAndAnswerKeys) {
  const struct {
    const char* name;
    DialogKind kind;
    std::optional<std::string> subject;
    std::vector<std::string> warnings;
    std::string hint;
  } kCases[] = {
      {"unsaved",
       SaveChanges{"/w/a.md", {}},
       "/w/a.md",
       {"Your changes to this file are not saved."},
       "⏎ Save · D Don't Save · Esc Cancel"},
      {"delete file",
       DeleteEntry{"local", "/w/a.c", false},
       "/w/a.c",
       {"Deletes the file. This can't be undone."},
       "⏎ Delete · Esc Cancel"},
      {"delete folder",
       DeleteEntry{"local", "/w/src", true},
       "/w/src",
       {"Deletes the folder and everything in it. This can't be undone."},
       "⏎ Delete · Esc Cancel"},
      {"kill",
       KillProcess{std::nullopt, 42, 3000, "node", "pid 42 · node server.js"},
       "pid 42 · node server.js",
       {"Stops the process. Anything it hasn't saved is lost."},
       "⏎ Kill · Esc Cancel"},
      {"discard tracked",
       DiscardChanges{"/w", "/w/a.c", true, "local"},
       "/w/a.c",
       {"Reverts the file to its staged state. Your edits are lost for good."},
       "⏎ Discard · Esc Cancel"},
      {"discard untracked",
       DiscardChanges{"/w", "/w/new.c", false, "local"},
       "/w/new.c",
       {"Deletes the file, which Git has no copy of. This can't be undone."},
       "⏎ Discard · Esc Cancel"},
      {"checkout",
       DeleteWorktree{"/w/wt", "local", "3", "wt", std::nullopt, false},
       "/w/wt",
       {"Removes the checkout and its files. This can't be undone."},
       "⏎ Delete · Esc Cancel"},
      {"checkout in use",
       DeleteWorktree{"/w/wt", "local", "3", "wt", "claude", false},
       "/w/wt",
       {"Still in use: claude. Deleting stops it.", "This can't be undone."},
       "⏎ Delete anyway · Esc Cancel"},
      {"checkout changed",
       DeleteWorktree{"/w/wt", "local", "3", "wt", std::nullopt, true},
       "/w/wt",
       {"It has uncommitted or untracked changes that will be lost.", "This can't be undone."},
       "⏎ Delete anyway · Esc Cancel"},
      {"checkout in use and changed",
       DeleteWorktree{"/w/wt", "local", "3", "wt", "pi", true},
       "/w/wt",
       {"Still in use: pi. Deleting stops it.",
        "It has uncommitted or untracked changes that will be lost.", "This can't be undone."},
       "⏎ Delete anyway · Esc Cancel"},
      {"no subject",
       DeleteWorktree{"", "local", "3", "wt", std::nullopt, false},
       std::nullopt,
       {"Removes the checkout and its files. This can't be undone."},
       "⏎ Delete · Esc Cancel"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto lines = confirm_lines(c.kind);
    // Stops here when there are no lines, because the checks below dereference them.
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->subject, c.subject);
    EXPECT_EQ(lines->warnings, c.warnings);
    EXPECT_EQ(lines->hint, c.hint);
  }
  EXPECT_FALSE(confirm_lines(RenameTab{"7"})) << "a name prompt has no confirmation lines";
}

// Uses a checkout that is both in use and changed, the case with the most rows: three warnings,
// numbered 0 to 2.
TEST(ConfirmPrompt, DrawsTheLinesInOrderAndLeavesOutAnEmptyMessage) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  w.view->menu_prompt =
      prompt(DeleteWorktree{"/w/wt", "local", "3", "wt", "pi", true}, "Delete Worktree");
  w.redraw();
  EXPECT_EQ(w.window.text("korvo-menu-prompt-title"), "Delete Worktree");
  EXPECT_FALSE(w.window.bounds("korvo-menu-prompt-message"));
  EXPECT_EQ(w.window.text("korvo-menu-prompt-subject"), "/w/wt");
  const char* ids[] = {"korvo-menu-prompt-subject", "korvo-menu-prompt-warning-0",
                       "korvo-menu-prompt-warning-1", "korvo-menu-prompt-warning-2",
                       "korvo-menu-prompt-hint"};
  // Compares the top edge of each row with the one before it, so a swapped or overlapping pair is
  // reported under the lower row's id.
  for (std::size_t i = 1; i < std::size(ids); ++i) {
    ASSERT_TRUE(w.window.bounds(ids[i]));
    EXPECT_LT(w.window.bounds(ids[i - 1])->top(), w.window.bounds(ids[i])->top()) << ids[i];
  }
  EXPECT_EQ(w.window.text("korvo-menu-prompt-hint"), "⏎ Delete anyway · Esc Cancel");
  EXPECT_DOUBLE_EQ(w.window.bounds("korvo-menu-prompt-card")->width(), kPromptCardWidth);

  // Changes the pending prompt in place; the message row appears with the next frame.
  w.view->menu_prompt->message = "The branch stays.";
  w.redraw();
  EXPECT_EQ(w.window.text("korvo-menu-prompt-message"), "The branch stays.");
}

// Goes through the left and the right button, with a fresh prompt per round because the backdrop
// press at the end of a round clears it.
TEST(ConfirmPrompt, APressOnTheBackdropDismissesItAndOneOnTheCardDoesNot) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  for (MouseButton button : {MouseButton::Left, MouseButton::Right}) {
    SCOPED_TRACE(button == MouseButton::Left ? "left" : "right");
    w.view->menu_prompt =
        prompt(KillProcess{std::nullopt, 7, 0, "sleep", "pid 7 · sleep"}, "Kill process");
    w.redraw();
    w.window.click("korvo-menu-prompt-card", button);
    EXPECT_TRUE(w.view->menu_prompt) << "the card keeps the prompt";
    // The card is 380 wide and centred in 1200, so it spans x from 410 to 790; x = 20 is well out
    // on the backdrop.
    w.window.click_at(QPointF(20, 400), button);
    EXPECT_FALSE(w.view->menu_prompt);
    // The state is cleared at once, but the drawn prompt goes only with the next frame.
    w.redraw();
    EXPECT_FALSE(w.window.bounds("korvo-menu-prompt"));
  }
}

// Follows the focus through three prompts in a row: two that ask for a text and hold it in the
// field, then a confirmation that must hand it back so that its answer keys reach the view.
TEST(ConfirmPrompt, ANamePromptTakesTheKeysAndAConfirmationLeavesThemToTheView) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  w.view->menu_prompt = prompt(RenameTab{"1"}, "Rename tab", "Name");
  w.redraw();
  w.redraw();  // focus moved in the first frame reaches the field's element in the next
  ASSERT_TRUE(w.window.bounds("korvo-menu-prompt-input"));
  w.window.key("x");
  w.window.key("y");
  EXPECT_EQ(w.view->fields.dialog->shared_text->text(), "xy");

  // One redraw is enough from here on, since only the focus handle is asked and no key is sent.
  w.view->menu_prompt = prompt(GoToLine{}, "Go to Line", "A line, or line:column");
  w.redraw();
  EXPECT_TRUE(w.view->fields.dialog->focus.is_focused(w.window.window()));
  // Replaces a text prompt directly, so the focus has to leave a field that held it a frame ago.
  w.view->menu_prompt = prompt(SaveChanges{"/w/a.md", {}}, "Save Changes?");
  w.redraw();
  EXPECT_TRUE(w.view->focus_handle.is_focused(w.window.window()));
}

// Counts window moves and zooms through one drag, one double click and one drag under a prompt.
// The move count stays at 1 after the first drag, so later checks against 1 mean that nothing was
// added.
TEST(HeaderStrip, MovesTheWindowOnADragAndToggledMaximisedOnADoubleClickButNotUnderAPrompt) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  const QPointF header(600, 20);
  w.window.mouse_down_at(header);
  // Three pixels are still taken for an unsteady click; the next step, 12 across and 2 down from
  // the press, starts the move.
  w.window.mouse_move_to(header + QPointF(3, 0), MouseButton::Left);
  EXPECT_EQ(w.window.window_moves(), 0) << "within a double click's reach";
  w.window.mouse_move_to(header + QPointF(12, 2), MouseButton::Left);
  EXPECT_EQ(w.window.window_moves(), 1);
  w.window.mouse_move_to(header + QPointF(40, 2), MouseButton::Left);
  w.window.mouse_up_at(header + QPointF(40, 2));
  EXPECT_EQ(w.window.window_moves(), 1) << "one move per press";

  // Lets the double-click time run out, so the next press counts as a first click and not as the
  // second of a pair.
  f.clock.advance(std::chrono::seconds(1));
  w.window.mouse_down_at(header);
  w.window.mouse_up_at(header);
  EXPECT_EQ(w.window.window_moves(), 1) << "a press that is not dragged moves nothing";
  w.window.mouse_down_at(header);
  w.window.mouse_up_at(header);
  EXPECT_EQ(w.window.zoom_calls(), 1) << "the second press of a double click";

  // Again separates the presses, so that the prompt alone explains why the drag below does
  // nothing.
  f.clock.advance(std::chrono::seconds(1));
  w.view->menu_prompt =
      prompt(KillProcess{std::nullopt, 7, 0, "sleep", "pid 7 · sleep"}, "Kill process");
  w.redraw();
  EXPECT_FALSE(header_moves_window(*w.view));
  // Forty pixels would be far enough to move the window if no prompt were pending.
  w.window.mouse_down_at(header);
  w.window.mouse_move_to(header + QPointF(40, 0), MouseButton::Left);
  EXPECT_EQ(w.window.window_moves(), 1);
}

}  // namespace
}  // namespace korvo::gui
