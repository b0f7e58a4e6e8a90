// korvo/gui/keys/actions.h — the client's named actions: one field-less type per command that a
// person can give from the keyboard or the application menu, the eleven line actions of the Files
// tab editor, and their records in korvo_ui's action registry. The key map and the menus only name
// actions; the handlers live with the window and the application.
//   keys::register_actions();                       // once, before the key map is installed
//   root.on_action<keys::NewTab>([&](const keys::NewTab&, korvo_ui::EventContext&) { ... });
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "korvo_ui/action.h"

namespace korvo::gui::keys {

// A unit action: no fields, so every two values of one type are equal.
#define KORVO_KEYS_ACTION(Type, Name)                           \
  struct Type {                                                 \
    static constexpr std::string_view kName = Name;             \
    friend bool operator==(const Type&, const Type&) = default; \
  }

KORVO_KEYS_ACTION(HideApp, "HideApp");
KORVO_KEYS_ACTION(QuitApp, "QuitApp");
KORVO_KEYS_ACTION(SaveDoc, "SaveDoc");
KORVO_KEYS_ACTION(CloseDoc, "CloseDoc");
KORVO_KEYS_ACTION(CloseTab, "CloseTab");
KORVO_KEYS_ACTION(GoToLine, "GoToLine");
KORVO_KEYS_ACTION(OpenHome, "OpenHome");
KORVO_KEYS_ACTION(FocusTab1, "FocusTab1");
KORVO_KEYS_ACTION(FocusTab2, "FocusTab2");
KORVO_KEYS_ACTION(FocusTab3, "FocusTab3");
KORVO_KEYS_ACTION(FocusTab4, "FocusTab4");
KORVO_KEYS_ACTION(FocusTab5, "FocusTab5");
KORVO_KEYS_ACTION(FocusTab6, "FocusTab6");
KORVO_KEYS_ACTION(FocusTab7, "FocusTab7");
KORVO_KEYS_ACTION(FocusTab8, "FocusTab8");
KORVO_KEYS_ACTION(FocusTab9, "FocusTab9");
KORVO_KEYS_ACTION(NewWindow, "NewWindow");
KORVO_KEYS_ACTION(OpenAbout, "OpenAbout");
KORVO_KEYS_ACTION(ReloadDoc, "ReloadDoc");
KORVO_KEYS_ACTION(FindInFile, "FindInFile");
KORVO_KEYS_ACTION(ZoomWindow, "ZoomWindow");
KORVO_KEYS_ACTION(CloseWindow, "CloseWindow");
KORVO_KEYS_ACTION(OpenSettings, "OpenSettings");
KORVO_KEYS_ACTION(CopySelection, "CopySelection");
KORVO_KEYS_ACTION(HideOtherApps, "HideOtherApps");
KORVO_KEYS_ACTION(OpenQuickOpen, "OpenQuickOpen");
KORVO_KEYS_ACTION(ReplaceInFile, "ReplaceInFile");
KORVO_KEYS_ACTION(ResetFontSize, "ResetFontSize");
KORVO_KEYS_ACTION(SelectAllGrid, "SelectAllGrid");
KORVO_KEYS_ACTION(SplitVertical, "SplitVertical");
KORVO_KEYS_ACTION(ToggleSidebar, "ToggleSidebar");
KORVO_KEYS_ACTION(MinimizeWindow, "MinimizeWindow");
KORVO_KEYS_ACTION(PasteClipboard, "PasteClipboard");
KORVO_KEYS_ACTION(CheckForUpdates, "CheckForUpdates");
KORVO_KEYS_ACTION(CloseAllWindows, "CloseAllWindows");
KORVO_KEYS_ACTION(OpenAppearances, "OpenAppearances");
KORVO_KEYS_ACTION(SplitHorizontal, "SplitHorizontal");
KORVO_KEYS_ACTION(DecreaseFontSize, "DecreaseFontSize");
KORVO_KEYS_ACTION(IncreaseFontSize, "IncreaseFontSize");
KORVO_KEYS_ACTION(RightSidebarBack, "RightSidebarBack");
KORVO_KEYS_ACTION(ToggleEnergyMode, "ToggleEnergyMode");
KORVO_KEYS_ACTION(OpenLocalTerminal, "OpenLocalTerminal");
KORVO_KEYS_ACTION(OpenCommandPalette, "OpenCommandPalette");
KORVO_KEYS_ACTION(ToggleRightSidebar, "ToggleRightSidebar");
KORVO_KEYS_ACTION(OpenSessionSwitcher, "OpenSessionSwitcher");
KORVO_KEYS_ACTION(OpenWorkspacePicker, "OpenWorkspacePicker");
KORVO_KEYS_ACTION(RightSidebarForward, "RightSidebarForward");
KORVO_KEYS_ACTION(OpenPinnedWorkspaces, "OpenPinnedWorkspaces");
KORVO_KEYS_ACTION(NewTab, "NewTab");

// The Files tab editor's line operations, registered under the namespace "editor". Their names
// and texts are the text core's (text_input::kEditorActions).
namespace editor {
KORVO_KEYS_ACTION(Indent, "editor::Indent");
KORVO_KEYS_ACTION(Outdent, "editor::Outdent");
KORVO_KEYS_ACTION(ToggleComment, "editor::ToggleComment");
KORVO_KEYS_ACTION(SelectLine, "editor::SelectLine");
KORVO_KEYS_ACTION(DeleteLine, "editor::DeleteLine");
KORVO_KEYS_ACTION(MoveLineUp, "editor::MoveLineUp");
KORVO_KEYS_ACTION(MoveLineDown, "editor::MoveLineDown");
KORVO_KEYS_ACTION(CopyLineUp, "editor::CopyLineUp");
KORVO_KEYS_ACTION(CopyLineDown, "editor::CopyLineDown");
KORVO_KEYS_ACTION(NewLineBelow, "editor::NewLineBelow");
KORVO_KEYS_ACTION(NewLineAbove, "editor::NewLineAbove");
}  // namespace editor

#undef KORVO_KEYS_ACTION

// The action types as a list, for code that must name each type (handlers, tests, tools):
//   for_each_action([&]<class A>() { root.on_action<A>(...); });
template <class... A>
struct ActionList {
  template <class F>
  static void for_each(F&& f) {
    (f.template operator()<A>(), ...);
  }
};
// The 49 application actions, in the order of their documentation table.
using AppActions =
    ActionList<HideApp, QuitApp, SaveDoc, CloseDoc, CloseTab, GoToLine, OpenHome, FocusTab1,
               FocusTab2, FocusTab3, FocusTab4, FocusTab5, FocusTab6, FocusTab7, FocusTab8,
               FocusTab9, NewWindow, OpenAbout, ReloadDoc, FindInFile, ZoomWindow, CloseWindow,
               OpenSettings, CopySelection, HideOtherApps, OpenQuickOpen, ReplaceInFile,
               ResetFontSize, SelectAllGrid, SplitVertical, ToggleSidebar, MinimizeWindow,
               PasteClipboard, CheckForUpdates, CloseAllWindows, OpenAppearances, SplitHorizontal,
               DecreaseFontSize, IncreaseFontSize, RightSidebarBack, ToggleEnergyMode,
               OpenLocalTerminal, OpenCommandPalette, ToggleRightSidebar, OpenSessionSwitcher,
               OpenWorkspacePicker, RightSidebarForward, OpenPinnedWorkspaces, NewTab>;
// The editor's eleven, in the order of their operation numbers (Indent 0 .. NewLineAbove 10).
using EditorActions =
    ActionList<editor::Indent, editor::Outdent, editor::ToggleComment, editor::SelectLine,
               editor::DeleteLine, editor::MoveLineUp, editor::MoveLineDown, editor::CopyLineUp,
               editor::CopyLineDown, editor::NewLineBelow, editor::NewLineAbove>;

// Calls `f.template operator()<A>()` for each of the 60 action types, application actions first.
template <class F>
void for_each_action(F&& f) {
  AppActions::for_each(f);
  EditorActions::for_each(f);
}

// Who handles an action: the main window (on its outermost content element, in the bubble
// phase), the application (when no element of the focused window took it), or both in that order.
enum class Scope : std::uint8_t { Window, App, WindowThenApp };

struct ActionInfo {
  korvo_ui::ActionId id = nullptr;
  std::string_view name;
  std::string_view documentation;
  Scope scope = Scope::Window;
};

inline constexpr std::size_t kAppActionCount = 49;
inline constexpr std::size_t kEditorActionCount = 11;
// The 60 actions in the order of for_each_action().
std::span<const ActionInfo> all_actions();
// The action of type id `id`, or null.
const ActionInfo* action_info(korvo_ui::ActionId id);

// Links the records of all 60 actions into korvo_ui's registry. Runs once per process however
// often it is called, from any thread; bind_keys() calls it, so the actions are registered
// before any key map that names them is installed.
void register_actions();

}  // namespace korvo::gui::keys
