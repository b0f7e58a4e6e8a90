// korvo/gui/diff/diff_keys.h — the Changes view driven from the keyboard like a pager: the
// search field, an open header menu, the send panel and the note editor take their keys first;
// then the Markdown preview's keys, the file list's keys without a diff, and the diff's own keys
// (cursor, ranges, files, notes, filters, layouts, refresh, sending). What needs the window (a
// worker, a text field, the keyboard's focus, a toast) comes back as actions, in order.
//   auto out = diff::handle_key(state, {"j", false, false}, {agents.size(), split});
//   for (auto& action : out.actions) run(action);
#pragma once

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "korvo/gui/diff_model.h"

namespace korvo::gui::diff {

using diff_model::DiffState;

struct OpenFile {
  diff_model::LayerPath file;
  friend bool operator==(const OpenFile&, const OpenFile&) = default;
};
struct StageFile {
  diff_model::LayerPath file;
  bool unstage = false;
  friend bool operator==(const StageFile&, const StageFile&) = default;
};
struct SaveNote {
  friend bool operator==(const SaveNote&, const SaveNote&) = default;
};
struct SendNotes {
  friend bool operator==(const SendNotes&, const SendNotes&) = default;
};
struct LoadMarkdown {
  friend bool operator==(const LoadMarkdown&, const LoadMarkdown&) = default;
};
struct DeleteNote {
  std::string id;
  friend bool operator==(const DeleteNote&, const DeleteNote&) = default;
};
struct ToggleResolved {
  std::string id;
  bool resolve = false;
  friend bool operator==(const ToggleResolved&, const ToggleResolved&) = default;
};
// The search field takes the keyboard.
struct FocusSearch {
  friend bool operator==(const FocusSearch&, const FocusSearch&) = default;
};
// The search field's text is emptied.
struct ClearSearch {
  friend bool operator==(const ClearSearch&, const ClearSearch&) = default;
};
// The keyboard goes back to the window.
struct ReleaseKeys {
  friend bool operator==(const ReleaseKeys&, const ReleaseKeys&) = default;
};
// The note editor's field gets `text` (empty for a new note) and the keyboard.
struct FillEditor {
  std::string text;
  friend bool operator==(const FillEditor&, const FillEditor&) = default;
};
struct InfoToast {
  std::string text;
  friend bool operator==(const InfoToast&, const InfoToast&) = default;
};

using KeyAction =
    std::variant<OpenFile, StageFile, SaveNote, SendNotes, LoadMarkdown, DeleteNote, ToggleResolved,
                 FocusSearch, ClearSearch, ReleaseKeys, FillEditor, InfoToast>;

struct KeyOutcome {
  bool redraw = false;
  std::vector<KeyAction> actions{};
};

// One press: `key` is the typed text for a one-character key that typed one (shift+g is "G"),
// else the key's name ("down", "enter", "escape", "tab", "home", "end", "left", "right").
// A key held with Control or Super is ignored below the panels (Shift and Alt pass), so the
// window's Ctrl+Shift chords still reach their bindings.
struct KeyInput {
  std::string key;
  bool shift = false;
  bool control_or_super = false;
};

// What the keys need to know of the window.
struct KeyContext {
  std::size_t agents = 0;  // the send panel's choices
  bool split = false;      // the diff is laid out side by side
};

// Pixels the preview moves for j/k and for d/u.
inline constexpr float kPreviewLineStep = 48;
inline constexpr float kPreviewPageStep = 320;
// Rows the cursor moves for d and u.
inline constexpr int kCursorPageStep = 12;

KeyOutcome handle_key(DiffState& state, const KeyInput& input, const KeyContext& context);

}  // namespace korvo::gui::diff
