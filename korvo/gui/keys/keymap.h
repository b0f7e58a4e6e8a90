// korvo/gui/keys/keymap.h — the client's one fixed key map: 59 keystrokes bound to the actions,
// some only while a key context ("Input", "FilesDoc", "MdEditor") is, or is not, on the focus
// path. There is no user key map and no rebinding; the map is built once at start-up and handed
// to korvo_ui's keymap, which matches every key press against it before any element sees it.
//   for (auto& binding : keys::bind_keys()) app.keymap().add(std::move(binding));
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "korvo_ui/action.h"

namespace korvo::gui::keys {

// The key contexts the bindings test, and who sets them.
inline constexpr std::string_view kInputContext = "Input";        // a text field has the focus
inline constexpr std::string_view kFilesDocContext = "FilesDoc";  // the Files tab's document view
inline constexpr std::string_view kMdEditorContext = "MdEditor";  // the Files tab's editor

// One row of the key map as written: the keystroke in korvo_ui's notation ("cmd-shift-t"), the
// context predicate ("FilesDoc", "!Input", or empty for everywhere) and the action.
struct KeyMapEntry {
  std::string_view keystroke;
  std::string_view context;
  korvo_ui::ActionId action = nullptr;
  std::string_view action_name;
  korvo_ui::AnyAction (*make)() = nullptr;
};

inline constexpr std::size_t kBindingCount = 59;

// The 59 rows, in the order in which the key map is built.
std::span<const KeyMapEntry> key_map();

// The 59 bindings in the same order, each keystroke and predicate parsed (with korvo_ui's Linux
// reading of cmd). Registers the actions first (register_actions()), so that every action the
// map names is known to the registry before the map is installed.
std::vector<korvo_ui::KeyBinding> bind_keys();

}  // namespace korvo::gui::keys
