// korvo/gui/keys/actions_test.cpp — the actions' names and texts in the registry, and building
// them from JSON.
#include "korvo/gui/keys/actions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "korvo/gui/text_input/editor_ops.h"
#include "korvo_client/json.h"

namespace korvo::gui::keys {
namespace {

// Checks the registry that register_actions() fills against expected names and texts, and checks
// that the JSON value given to build_action() has no influence on the action built. The ids
// collected here come straight from the action types, so they are a second source to hold the
// registry's records against. Both tests register first, so either can run alone or after the
// other.
std::map<std::string, korvo_ui::ActionId> ids_by_name() {
  std::map<std::string, korvo_ui::ActionId> out;
  for_each_action([&]<class A>() { out.emplace(std::string(A::kName), korvo_ui::action_id<A>()); });
  return out;
}

// Looks up each expected name in the registry and compares the record's id with the one taken from
// the type and its text with the one written here. The editor's actions get the same check against
// the text core's table, and a repeated registration comes last.
TEST(Actions, RegistryMapsEachNameToItsTypeAndText) {
  register_actions();
  // The texts are written out again rather than read from all_actions(), so a changed wording in
  // actions.cpp fails here until this list is changed too.
  const struct {
    const char* name;
    const char* doc;
  } kCases[] = {
      {"HideApp", "Hide the application, as Cmd+H does in every Mac app."},
      {"QuitApp", "Quit the application."},
      {"SaveDoc", "Save the file being edited in the Files tab."},
      {"CloseDoc",
       "Step out of the Files tab's open file: stop editing it, and once it is\n"
       "read-only, close it."},
      {"CloseTab", "Close the active daemon tab."},
      {"GoToLine", "Ask for a line to put the Files tab editor's caret on."},
      {"OpenHome", "Open the Home composer for a new agent."},
      {"FocusTab1", "Focus tab 1."},
      {"FocusTab2", "Focus tab 2."},
      {"FocusTab3", "Focus tab 3."},
      {"FocusTab4", "Focus tab 4."},
      {"FocusTab5", "Focus tab 5."},
      {"FocusTab6", "Focus tab 6."},
      {"FocusTab7", "Focus tab 7."},
      {"FocusTab8", "Focus tab 8."},
      {"FocusTab9", "Focus tab 9."},
      {"NewWindow", "Open another korvo window attached to the same daemon."},
      {"OpenAbout", "Show the About window."},
      {"ReloadDoc", "Read the Files tab's open file from disk again."},
      {"FindInFile", "Find in the file open in the Files tab."},
      {"ZoomWindow", "Zoom (maximize) the active window."},
      {"CloseWindow", "Close the active window."},
      {"OpenSettings", "Open the Settings page."},
      {"CopySelection", "Copy the current grid selection."},
      {"HideOtherApps", "Hide every other application."},
      {"OpenQuickOpen", "Jump to a file in the active workspace by fuzzy name."},
      {"ReplaceInFile", "Find and replace in the file open in the Files tab."},
      {"ResetFontSize", "Restore the default terminal font size."},
      {"SelectAllGrid", "Select the whole visible grid."},
      {"SplitVertical", "Split the focused pane side by side."},
      {"ToggleSidebar", "Show or hide the sidebar."},
      {"MinimizeWindow", "Minimize the active window."},
      {"PasteClipboard", "Paste the system clipboard into the pane."},
      {"CheckForUpdates", "Check for updates and show the Update window."},
      {"CloseAllWindows", "Close every open window."},
      {"OpenAppearances", "Open the native Appearances window."},
      {"SplitHorizontal", "Split the focused pane stacked."},
      {"DecreaseFontSize", "Shrink the terminal font size."},
      {"IncreaseFontSize", "Grow the terminal font size."},
      {"RightSidebarBack", "Step back through the right sidebar's history."},
      {"ToggleEnergyMode", "Turn energy mode on or off."},
      {"OpenLocalTerminal", "Open a terminal on the local machine."},
      {"OpenCommandPalette", "Open the command palette."},
      {"ToggleRightSidebar", "Show or hide the right sidebar (Changes and History)."},
      {"OpenSessionSwitcher", "Open the palette listing the sessions, to switch to one."},
      {"OpenWorkspacePicker", "Open the native Open Workspace picker."},
      {"RightSidebarForward", "Step forward through the right sidebar's history."},
      {"OpenPinnedWorkspaces", "Open the palette listing the pinned workspaces."},
      {"NewTab", "Open a new daemon tab."},
  };
  // An application action added without a row here stops the build, so none goes unchecked.
  static_assert(std::size(kCases) == kAppActionCount);
  const auto ids = ids_by_name();
  // emplace() ignores a name that is already in the map, so two types sharing a kName would leave
  // 59 entries instead of 60.
  EXPECT_EQ(ids.size(), kAppActionCount + kEditorActionCount);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const korvo_ui::ActionRecord* r = korvo_ui::find_action(c.name);
    // Fatal because the next lines dereference r. It ends the whole test, so rows after a missing
    // action are not tried.
    ASSERT_NE(r, nullptr);
    // at() throws for a name that no action type has, which fails the test instead of comparing
    // with a default id.
    EXPECT_EQ(r->id, ids.at(c.name));
    EXPECT_EQ(r->documentation, c.doc);
  }
  // The editor's eleven carry the text core's names and texts.
  for (const auto& e : text_input::kEditorActions) {
    SCOPED_TRACE(e.name);
    const korvo_ui::ActionRecord* r = korvo_ui::find_action(e.name);
    ASSERT_NE(r, nullptr);
    // Ties the spelling of the kName strings in the editor namespace to the text core's names: a
    // name there without a type here makes at() throw.
    EXPECT_EQ(r->id, ids.at(std::string(e.name)));
    EXPECT_EQ(r->documentation, e.documentation);
  }
  // A second registration links nothing twice.
  const std::size_t before = korvo_ui::registered_actions().size();
  // The count is compared with the one just before this call, not with 60, so actions registered
  // by other code in the same test program do not disturb the check.
  register_actions();
  EXPECT_EQ(korvo_ui::registered_actions().size(), before);
}

// The checks of one action type, out of the per-type lambda so that they are compiled once
// rather than once for each of the 60 types.
void expect_built_from_any_json(std::string_view name, const korvo_ui::AnyAction& fresh,
                                bool (*is_that_type)(const korvo_ui::AnyAction&)) {
  // Parsed from text: built from initializer lists they instantiated much of the JSON value.
  const korvo_client::Json kValues =
      korvo_client::parse_json_or_discarded(R"([null, 7, "FocusTab2", [1, 2], {"tab": 3}])");
  SCOPED_TRACE(std::string(name));
  // One value of each kind: null, number, string, array and object. The string "FocusTab2" is
  // itself an action's name, so this also shows that the name argument picks the type, not the
  // value.
  for (const auto& v : kValues) {
    auto built = korvo_ui::build_action(name, v);
    // A fatal failure returns from this helper only; the caller goes on with the next action type.
    ASSERT_TRUE(built.has_value());
    EXPECT_EQ(*built, fresh);
    // Asks for the concrete type apart from the equality above, through a function pointer, since
    // this function is not a template and cannot name the type.
    EXPECT_TRUE(is_that_type(*built));
    EXPECT_EQ(built->name(), name);
  }
}

// Runs the helper for each of the 60 types, then checks an unknown name and two actions of
// different types.
TEST(Actions, BuildingFromAnyJsonGivesAFreshAction) {
  register_actions();
  for_each_action([&]<class A>() {
    // The lambda on the next line captures nothing, so it converts to the plain function pointer
    // the helper takes; the type is fixed in it at compile time.
    expect_built_from_any_json(A::kName, korvo_ui::AnyAction::of(A{}),
                               [](const korvo_ui::AnyAction& a) { return a.as<A>() != nullptr; });
  });
  // A name that is not registered gives an empty result, not some default action.
  EXPECT_FALSE(korvo_ui::build_action("NoSuchAction", nullptr).has_value());
  // Neither type has fields, so only the type itself can tell these two apart.
  EXPECT_FALSE(korvo_ui::AnyAction::of(NewTab{}) == korvo_ui::AnyAction::of(CloseTab{}));
}

}  // namespace
}  // namespace korvo::gui::keys
