// korvo/gui/keys/keymap.cpp — the key map's rows and their parsing.
#include "korvo/gui/keys/keymap.h"

#include <cassert>

#include "korvo/gui/keys/actions.h"

namespace korvo::gui::keys {
namespace {

using korvo_ui::AnyAction;

// Turns a fixed list of keystrokes, contexts and actions into the key bindings that korvo_ui
// takes. row() derives an entry's id, name and maker from the action type, build_rows() lists the
// entries, key_map() keeps them for the life of the process, and bind_keys() registers the actions
// and parses the entries. Keystrokes and contexts stay text until bind_keys(), so a misspelt one
// is found at run time, while a misspelt action type does not compile.
template <class A>
KeyMapEntry row(std::string_view keystroke, std::string_view context = {}) {
  // The lambda captures nothing, as the type is part of the instantiation: row<QuitApp> yields a
  // maker of QuitApp{}.
  return KeyMapEntry{keystroke, context, korvo_ui::action_id<A>(), A::kName,
                     [] { return AnyAction::of(A{}); }};
}

// An action may have several rows, as IncreaseFontSize has for cmd-= and cmd-+, or none, as
// ZoomWindow. Paired rows must change together: cmd-[ is editor::Outdent under MdEditor and
// RightSidebarBack elsewhere.
std::vector<KeyMapEntry> build_rows() {
  // Where one keystroke has two rows (cmd-w, cmd-s, cmd-[, cmd-]), their predicates are
  // complementary, so at most one of them holds at any focus.
  return {
      row<OpenAppearances>("cmd-,"),
      row<QuitApp>("cmd-q"),
      row<CopySelection>("cmd-c", "!Input"),
      row<PasteClipboard>("cmd-v", "!Input"),
      row<SelectAllGrid>("cmd-a", "!Input"),
      row<HideApp>("cmd-h"),
      row<HideOtherApps>("cmd-alt-h"),
      row<MinimizeWindow>("cmd-m"),
      row<NewWindow>("cmd-n"),
      row<OpenHome>("cmd-shift-n"),
      row<NewTab>("cmd-t"),
      row<OpenLocalTerminal>("cmd-shift-t"),
      row<SplitVertical>("cmd-d"),
      row<SplitHorizontal>("cmd-shift-d"),
      row<CloseTab>("cmd-w", "!FilesDoc"),
      row<CloseDoc>("cmd-w", "FilesDoc"),
      row<CloseWindow>("cmd-shift-w"),
      row<CloseAllWindows>("cmd-alt-w"),
      row<IncreaseFontSize>("cmd-="),
      row<IncreaseFontSize>("cmd-+"),
      row<DecreaseFontSize>("cmd--"),
      row<ResetFontSize>("cmd-0"),
      row<ToggleSidebar>("cmd-s", "!FilesDoc"),
      row<SaveDoc>("cmd-s", "FilesDoc"),
      row<ReloadDoc>("cmd-r", "FilesDoc"),
      row<GoToLine>("ctrl-g", "FilesDoc"),
      row<FindInFile>("cmd-f"),
      row<ReplaceInFile>("cmd-alt-f"),
      row<OpenQuickOpen>("cmd-p"),
      row<ToggleRightSidebar>("cmd-b"),
      row<RightSidebarBack>("cmd-[", "!MdEditor"),
      row<RightSidebarForward>("cmd-]", "!MdEditor"),
      row<editor::Indent>("tab", "MdEditor"),
      row<editor::Outdent>("shift-tab", "MdEditor"),
      row<editor::Indent>("cmd-]", "MdEditor"),
      row<editor::Outdent>("cmd-[", "MdEditor"),
      row<editor::ToggleComment>("cmd-/", "MdEditor"),
      row<editor::SelectLine>("cmd-l", "MdEditor"),
      row<editor::DeleteLine>("cmd-shift-k", "MdEditor"),
      row<editor::MoveLineUp>("alt-up", "MdEditor"),
      row<editor::MoveLineDown>("alt-down", "MdEditor"),
      row<editor::CopyLineUp>("alt-shift-up", "MdEditor"),
      row<editor::CopyLineDown>("alt-shift-down", "MdEditor"),
      row<editor::NewLineBelow>("cmd-enter", "MdEditor"),
      row<editor::NewLineAbove>("cmd-shift-enter", "MdEditor"),
      row<OpenCommandPalette>("cmd-shift-p"),
      row<OpenPinnedWorkspaces>("cmd-o"),
      row<OpenWorkspacePicker>("cmd-shift-o"),
      row<OpenSessionSwitcher>("cmd-shift-s"),
      row<OpenSettings>("cmd-shift-."),
      row<FocusTab1>("cmd-1"),
      row<FocusTab2>("cmd-2"),
      row<FocusTab3>("cmd-3"),
      row<FocusTab4>("cmd-4"),
      row<FocusTab5>("cmd-5"),
      row<FocusTab6>("cmd-6"),
      row<FocusTab7>("cmd-7"),
      row<FocusTab8>("cmd-8"),
      row<FocusTab9>("cmd-9"),
  };
}

}  // namespace

// Built on the first call; the span stays valid because the vector is static and never changed
// afterwards.
std::span<const KeyMapEntry> key_map() {
  static const std::vector<KeyMapEntry> rows = build_rows();
  // Adding or removing a row means changing kBindingCount as well.
  assert(rows.size() == kBindingCount);
  return rows;
}

// Each call parses the rows anew and returns a vector of its own, while the registration takes
// effect once.
std::vector<korvo_ui::KeyBinding> bind_keys() {
  register_actions();
  std::vector<korvo_ui::KeyBinding> out;
  out.reserve(kBindingCount);
  for (const KeyMapEntry& e : key_map()) {
    auto keystroke = korvo_ui::parse_keystroke(e.keystroke);
    auto context = korvo_ui::parse_context_predicate(e.context);
    // The rows are ours and fixed; a row that does not parse is a fault in this file.
    assert(keystroke && context);
    // With asserts compiled out, this keeps an empty result from being dereferenced: the row is
    // left out and the others are still bound.
    if (!keystroke || !context) continue;
    // e.make is stored, not called, so no action is created here. The predicate can be moved
    // because it is local to this iteration.
    out.push_back(korvo_ui::KeyBinding{*keystroke, std::move(*context), e.make, e.action});
  }
  return out;
}

}  // namespace korvo::gui::keys
