// korvo/gui/keys/keymap_test.cpp — the key map installed in a headless window: each binding's
// Linux chord, as Qt delivers the press, inside and outside its key context, reaching the
// window's handlers on the outermost element, the application's handlers, or the focused
// element's key handler.
#include "korvo/gui/keys/keymap.h"

#include <gtest/gtest.h>
#include <QtCore/Qt>

#include <string>
#include <vector>

#include "korvo/gui/keys/actions.h"
#include "korvo/gui/keys/keymap_window_test_support.h"
#include "korvo/gui/keys/keys_test_support.h"

namespace korvo::gui::keys {
namespace {

// A row passes only when the whole log of one press is its single string. "window X" and "app X"
// name the handler that a binding reached; "key x" means that the press got through to the root
// element's key handler instead. Rows for the same chord show its context at work: Ctrl+Shift+C
// gives "window CopySelection" with the pane focused but "key c" with the text field focused.
TEST_F(KeyMapWindow, EachChordDispatchesItsActionInsideItsContextAndNoneOutside) {
  using enum Focus;
  // Presses as xcb delivers them on a US layout: Ctrl+Shift+1 types "!", Ctrl+Shift+, types "<".
  const struct {
    // The contexts of the focused element's ancestors count too, so Editor lies in both FilesDoc
    // and MdEditor while Doc lies in FilesDoc alone.
    Focus focus;
    // No row passes text to press(), so the key code alone has to carry the shifted symbol, such
    // as Key_Plus.
    int key;
    // A mask of the one-letter constants; 0 is a press without modifiers, as in the Key_Tab rows.
    int mods;
    // The prefix tells which level logged the entry, so a handler registered at the wrong level
    // fails the row.
    const char* expect;
  } kCases[] = {
      {Pane, Qt::Key_Less, C | S, "app OpenAppearances"},
      {Input, Qt::Key_Q, C | S, "app QuitApp"},
      {Pane, Qt::Key_C, C | S, "window CopySelection"},
      {Input, Qt::Key_C, C | S, "key c"},
      {Pane, Qt::Key_V, C | S, "window PasteClipboard"},
      {Input, Qt::Key_V, C | S, "key v"},
      {Nothing, Qt::Key_A, C | S, "window SelectAllGrid"},
      {Input, Qt::Key_A, C | S, "key a"},
      {Pane, Qt::Key_H, C | S, "app HideApp"},
      {Pane, Qt::Key_H, C | A, "key h"},
      {Pane, Qt::Key_M, C | S, "app MinimizeWindow"},
      {Pane, Qt::Key_N, C | S, "app NewWindow"},
      {Pane, Qt::Key_N, C | S | A, "window OpenHome"},
      {Editor, Qt::Key_T, C | S, "window NewTab"},
      {Pane, Qt::Key_T, C | S | A, "window OpenLocalTerminal"},
      {Pane, Qt::Key_D, C | S, "window SplitVertical"},
      {Pane, Qt::Key_D, C | S | A, "window SplitHorizontal"},
      {Pane, Qt::Key_W, C | S, "window CloseTab"},
      {Input, Qt::Key_W, C | S, "window CloseTab"},
      {Doc, Qt::Key_W, C | S, "window CloseDoc"},
      {Editor, Qt::Key_W, C | S, "window CloseDoc"},
      {Pane, Qt::Key_W, C | S | A, "app CloseWindow"},
      {Pane, Qt::Key_W, C | A, "app CloseAllWindows"},
      {Pane, Qt::Key_Plus, C | S, "app IncreaseFontSize"},
      {Pane, Qt::Key_Equal, C | S, "app IncreaseFontSize"},  // "=" is Shift+0 in German
      {Pane, Qt::Key_Underscore, C | S, "app DecreaseFontSize"},
      {Pane, Qt::Key_ParenRight, C | S, "app ResetFontSize"},
      {Pane, Qt::Key_S, C | S, "window ToggleSidebar"},
      {Doc, Qt::Key_S, C | S, "window SaveDoc"},
      {Doc, Qt::Key_R, C | S, "window ReloadDoc"},
      {Pane, Qt::Key_R, C | S, "key r"},
      {Doc, Qt::Key_G, C, "window GoToLine"},
      {Pane, Qt::Key_G, C, "key g"},
      {Pane, Qt::Key_F, C | S, "window FindInFile"},
      {Pane, Qt::Key_F, C | A, "window ReplaceInFile"},
      {Pane, Qt::Key_P, C | S, "window OpenQuickOpen"},
      {Pane, Qt::Key_B, C | S, "window ToggleRightSidebar"},
      {Pane, Qt::Key_BraceLeft, C | S, "window RightSidebarBack"},
      {Doc, Qt::Key_BraceLeft, C | S, "window RightSidebarBack"},
      {Editor, Qt::Key_BraceLeft, C | S, "window editor::Outdent"},
      {Pane, Qt::Key_BraceRight, C | S, "window RightSidebarForward"},
      {Editor, Qt::Key_BraceRight, C | S, "window editor::Indent"},
      {Editor, Qt::Key_Tab, 0, "window editor::Indent"},
      {Pane, Qt::Key_Tab, 0, "key tab"},
      {Editor, Qt::Key_Backtab, S, "window editor::Outdent"},
      {Doc, Qt::Key_Backtab, S, "key tab"},
      {Editor, Qt::Key_Question, C | S, "window editor::ToggleComment"},
      {Pane, Qt::Key_Question, C | S, "key ?"},
      {Editor, Qt::Key_L, C | S, "window editor::SelectLine"},
      {Pane, Qt::Key_L, C | S, "key l"},
      {Editor, Qt::Key_K, C | S | A, "window editor::DeleteLine"},
      {Pane, Qt::Key_K, C | S | A, "key k"},
      {Editor, Qt::Key_Up, A, "window editor::MoveLineUp"},
      {Pane, Qt::Key_Up, A, "key up"},
      {Editor, Qt::Key_Down, A, "window editor::MoveLineDown"},
      {Editor, Qt::Key_Up, A | S, "window editor::CopyLineUp"},
      {Editor, Qt::Key_Down, A | S, "window editor::CopyLineDown"},
      {Doc, Qt::Key_Down, A | S, "key down"},
      {Editor, Qt::Key_Return, C | S, "window editor::NewLineBelow"},
      {Pane, Qt::Key_Return, C | S, "key enter"},
      {Editor, Qt::Key_Return, C | S | A, "window editor::NewLineAbove"},
      {Pane, Qt::Key_P, C | S | A, "window OpenCommandPalette"},
      {Pane, Qt::Key_O, C | S, "window OpenPinnedWorkspaces"},
      {Pane, Qt::Key_O, C | S | A, "window OpenWorkspacePicker"},
      {Pane, Qt::Key_S, C | S | A, "window OpenSessionSwitcher"},
      {Pane, Qt::Key_Greater, C | S | A, "window OpenSettings"},
      {Pane, Qt::Key_Exclam, C | S, "window FocusTab1"},
      {Pane, Qt::Key_1, C | S, "window FocusTab1"},  // AZERTY: Shift makes the key a digit
      {Pane, Qt::Key_At, C | S, "window FocusTab2"},
      {Pane, Qt::Key_NumberSign, C | S, "window FocusTab3"},
      {Pane, Qt::Key_Dollar, C | S, "window FocusTab4"},
      {Pane, Qt::Key_Percent, C | S, "window FocusTab5"},
      {Pane, Qt::Key_AsciiCircum, C | S, "window FocusTab6"},
      {Pane, Qt::Key_Ampersand, C | S, "window FocusTab7"},
      {Pane, Qt::Key_Asterisk, C | S, "window FocusTab8"},
      {Editor, Qt::Key_ParenLeft, C | S, "window FocusTab9"},
      // Super held is never a binding's chord; plain Ctrl keys are the terminal's.
      {Pane, Qt::Key_Q, C | S | M, "key q"},
      {Pane, Qt::Key_1, C, "key 1"},
      {Pane, Qt::Key_C, C, "key c"},
  };
  // One window serves the whole table. The rows stay independent because press() sets the focus
  // itself and clears the log before it sends the key.
  for (const auto& c : kCases) {
    // Focus prints as its enum position and the modifiers as a decimal mask: the QuitApp row reads
    // "app QuitApp focus 2 mods 100663296".
    SCOPED_TRACE(std::string(c.expect) + " focus " + std::to_string(static_cast<int>(c.focus)) +
                 " mods " + std::to_string(c.mods));
    // Comparing the full vector also catches a press that reaches two handlers, which a search for
    // the expected entry would miss.
    EXPECT_EQ(press(c.focus, c.key, c.mods), std::vector<std::string>{c.expect});
  }
}

// Both actions dispatched directly here have a handler at each level, so the log shows who ran and
// in which order. The last press uses an action with a window handler only.
TEST_F(KeyMapWindow, WindowHandlersRunBeforeTheApplicationsAndMayDeclineToThem) {
  // This goes straight to the handlers without a key press, so the key map plays no part in the
  // result.
  EXPECT_TRUE(t.window().dispatch_action(korvo_ui::AnyAction::of(OpenAbout{})));
  EXPECT_EQ(log, (std::vector<std::string>{"window OpenAbout"}));
  // Only press() empties the log by itself; after a direct dispatch the old entry would stay in
  // front of the next ones.
  log.clear();
  // The window's handlers read this flag when they run: they still log, then propagate the action
  // onwards.
  window_declines = true;
  t.draw();
  // The dispatch still counts as handled, because the application's handler takes what the window
  // declined.
  EXPECT_TRUE(t.window().dispatch_action(korvo_ui::AnyAction::of(CheckForUpdates{})));
  EXPECT_EQ(log, (std::vector<std::string>{"window CheckForUpdates", "app CheckForUpdates"}));
  // A window action that the window declines has no application handler: the key falls through.
  EXPECT_EQ(press(Focus::Pane, Qt::Key_T, C | S),
            (std::vector<std::string>{"window NewTab", "key t"}));
}

// Compares the bindings pairwise, 59 · 58 / 2 = 1711 pairs, and looks at the actions only when one
// press could match both chords while both contexts hold.
TEST(KeyMap, NoTwoBindingsThatCanHoldAtOnceShareAChord) {
  const auto bindings = bind_keys();
  // A fatal check, since the loops below use one index for both this vector and key_map().
  ASSERT_EQ(bindings.size(), kBindingCount);
  // Two predicates hold together unless they are "X" and "!X".
  auto can_hold_together = [](const korvo_ui::ContextPredicate& a,
                              const korvo_ui::ContextPredicate& b) {
    // "FilesDoc" against "!FilesDoc" can never clash. "FilesDoc" against "MdEditor" can, because
    // the editor sits inside the document view, and an empty predicate can hold beside any other.
    return !(a.name == b.name && !a.name.empty() && a.negated != b.negated);
  };
  // One press reaches both chords when the keys are equal, or when one key is the other as
  // typed with Shift on a US keyboard (Ctrl+Shift+= arrives as "+" and matches cmd-+ and cmd-=).
  auto one_press_matches_both = [](const korvo_ui::Keystroke& a, const korvo_ui::Keystroke& b) {
    // Ctrl+Shift+S and Ctrl+Shift+Alt+S stop here, whatever their keys.
    if (a.modifiers != b.modifiers) return false;
    if (a.key == b.key) return true;
    // Both keys are tried as the typed text, so the answer does not depend on which binding comes
    // first.
    for (const auto& k : {a.key, b.key}) {
      korvo_ui::KeyPress p = korvo_ui::key_press_from_qt(0, 0, k);
      // The press was built with no modifiers, so it takes those of the chord; a and b have the
      // same ones by now.
      p.modifiers = a.modifiers;
      if (a.matches(p) && b.matches(p)) return true;
    }
    return false;
  };
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    // Starting after i visits a pair once and never compares a binding with itself.
    for (std::size_t j = i + 1; j < bindings.size(); ++j) {
      const auto& a = bindings[i];
      const auto& b = bindings[j];
      if (!one_press_matches_both(a.keystroke, b.keystroke)) continue;
      if (!can_hold_together(a.context, b.context)) continue;
      SCOPED_TRACE(std::string(key_map()[i].keystroke) + " and " +
                   std::string(key_map()[j].keystroke));
      // Two rows may share a press if they name the same action, as "+" and "=" both do for
      // IncreaseFontSize. Different actions would leave the outcome to the order of the map.
      EXPECT_EQ(a.action, b.action);
    }
  }
}

}  // namespace
}  // namespace korvo::gui::keys
