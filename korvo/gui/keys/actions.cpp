// korvo/gui/keys/actions.cpp — the actions' documentation texts, who handles each, and their
// registration with korvo_ui's registry.
#include "korvo/gui/keys/actions.h"

#include <array>
#include <cassert>
#include <iterator>
#include <mutex>
#include <vector>

#include "korvo/gui/text_input/editor_ops.h"

namespace korvo::gui::keys {
namespace {

// Joins each action type of for_each_action() with a documentation text and a scope, and keeps the
// result as ActionInfo rows for lookups and as nodes for korvo_ui's registry. tables() fills both
// in one pass, on the first call of all_actions(), action_info() or register_actions(). Texts are
// found by name, so a type's kName must equal a name in kAppTexts or in
// text_input::kEditorActions. Only register_actions() links the nodes; reading the rows registers
// nothing.
struct Text {
  std::string_view name;
  std::string_view documentation;
  Scope scope;
};

constexpr auto W = Scope::Window;
constexpr auto A = Scope::App;
constexpr auto WA = Scope::WindowThenApp;

// Rows are matched by name, not by position, so their order here does not affect which text an
// action gets. A new row also needs its type in AppActions and a higher kAppActionCount.
constexpr Text kAppTexts[] = {
    {"HideApp", "Hide the application, as Cmd+H does in every Mac app.", A},
    {"QuitApp", "Quit the application.", A},
    {"SaveDoc", "Save the file being edited in the Files tab.", W},
    {"CloseDoc",
     "Step out of the Files tab's open file: stop editing it, and once it is\n"
     "read-only, close it.",
     W},
    {"CloseTab", "Close the active daemon tab.", W},
    {"GoToLine", "Ask for a line to put the Files tab editor's caret on.", W},
    {"OpenHome", "Open the Home composer for a new agent.", W},
    {"FocusTab1", "Focus tab 1.", W},
    {"FocusTab2", "Focus tab 2.", W},
    {"FocusTab3", "Focus tab 3.", W},
    {"FocusTab4", "Focus tab 4.", W},
    {"FocusTab5", "Focus tab 5.", W},
    {"FocusTab6", "Focus tab 6.", W},
    {"FocusTab7", "Focus tab 7.", W},
    {"FocusTab8", "Focus tab 8.", W},
    {"FocusTab9", "Focus tab 9.", W},
    {"NewWindow", "Open another korvo window attached to the same daemon.", A},
    {"OpenAbout", "Show the About window.", WA},
    {"ReloadDoc", "Read the Files tab's open file from disk again.", W},
    {"FindInFile", "Find in the file open in the Files tab.", W},
    {"ZoomWindow", "Zoom (maximize) the active window.", A},
    {"CloseWindow", "Close the active window.", A},
    {"OpenSettings", "Open the Settings page.", W},
    {"CopySelection", "Copy the current grid selection.", W},
    {"HideOtherApps", "Hide every other application.", A},
    {"OpenQuickOpen", "Jump to a file in the active workspace by fuzzy name.", W},
    {"ReplaceInFile", "Find and replace in the file open in the Files tab.", W},
    {"ResetFontSize", "Restore the default terminal font size.", A},
    {"SelectAllGrid", "Select the whole visible grid.", W},
    {"SplitVertical", "Split the focused pane side by side.", W},
    {"ToggleSidebar", "Show or hide the sidebar.", W},
    {"MinimizeWindow", "Minimize the active window.", A},
    {"PasteClipboard", "Paste the system clipboard into the pane.", W},
    {"CheckForUpdates", "Check for updates and show the Update window.", WA},
    {"CloseAllWindows", "Close every open window.", A},
    {"OpenAppearances", "Open the native Appearances window.", A},
    {"SplitHorizontal", "Split the focused pane stacked.", W},
    {"DecreaseFontSize", "Shrink the terminal font size.", A},
    {"IncreaseFontSize", "Grow the terminal font size.", A},
    {"RightSidebarBack", "Step back through the right sidebar's history.", W},
    {"ToggleEnergyMode", "Turn energy mode on or off.", A},
    {"OpenLocalTerminal", "Open a terminal on the local machine.", W},
    {"OpenCommandPalette", "Open the command palette.", W},
    {"ToggleRightSidebar", "Show or hide the right sidebar (Changes and History).", W},
    {"OpenSessionSwitcher", "Open the palette listing the sessions, to switch to one.", W},
    {"OpenWorkspacePicker", "Open the native Open Workspace picker.", W},
    {"RightSidebarForward", "Step forward through the right sidebar's history.", W},
    {"OpenPinnedWorkspaces", "Open the palette listing the pinned workspaces.", W},
    {"NewTab", "Open a new daemon tab.", W},
};
// Compares counts only. A row whose name differs from its type's kName still compiles, and is met
// at run time by the assert in text_of().
static_assert(std::size(kAppTexts) == kAppActionCount);

// The text and scope of the action named `name`: the application's from the table above, the
// editor's from the text core (handled by the main window, which runs them on the editor).
Text text_of(std::string_view name) {
  for (const Text& t : kAppTexts) {
    if (t.name == name) return t;
  }
  // Editor names carry the "editor::" prefix, which no row above has, so "editor::Indent" falls
  // through to this loop.
  for (const auto& a : text_input::kEditorActions) {
    if (a.name == name) return {a.name, a.documentation, W};
  }
  // With asserts compiled out, the action is still listed and registered, with an empty text and
  // the window as its handler.
  assert(false && "an action without a text");
  return {name, {}, W};
}

// Both members hold the actions in the same order: infos[k] and nodes[k] describe one action.
struct Tables {
  std::vector<ActionInfo> infos;
  // Static storage for the registry, which links the nodes and keeps them for the process's life.
  std::array<korvo_ui::ActionRegistration, kAppActionCount + kEditorActionCount> nodes;
};

// Later callers find `filled` initialised and get the finished tables. Since infos does not grow
// after that, spans and pointers into it stay valid.
Tables& tables() {
  static Tables t;
  // Filled once, under the guard of the local static's initialisation.
  static const bool filled = [] {
    // Steps through nodes in time with push_back: 0 is HideApp, 48 is NewTab, 49 is editor::Indent
    // and 59 is editor::NewLineAbove.
    std::size_t i = 0;
    for_each_action([&]<class T>() {
      Text text = text_of(T::kName);
      t.infos.push_back({korvo_ui::action_id<T>(), T::kName, text.documentation, text.scope});
      // A unit action ignores the JSON value it is built from: always a fresh action.
      t.nodes[i++].record = korvo_ui::ActionRecord{
          T::kName, korvo_ui::action_id<T>(), &korvo_ui::build_unit_action<T>, text.documentation};
    });
    // Checks the two type lists against the counts in the header: 49 + 11 = 60 nodes, with none
    // left blank.
    assert(i == t.nodes.size());
    return true;
  }();
  (void)filled;
  return t;
}

}  // namespace

std::span<const ActionInfo> all_actions() { return tables().infos; }

// A linear search over the 60 rows. The pointer leads into the static table, so the caller must
// not free it.
const ActionInfo* action_info(korvo_ui::ActionId id) {
  for (const ActionInfo& a : tables().infos) {
    if (a.id == id) return &a;
  }
  return nullptr;
}

// Has its own once_flag because the tables may already have been built by a lookup, which does not
// register them.
void register_actions() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Taken by reference: a copy would link a loop variable that is gone after its iteration, not
    // the static node.
    for (auto& node : tables().nodes) korvo_ui::register_action(node);
  });
}

}  // namespace korvo::gui::keys
