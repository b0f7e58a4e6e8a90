// korvo/gui/tasks/compose_state.h — what the tasks page's compose form holds besides its three
// text inputs: the focused field and open picker, the chosen dependencies and paths, the globs
// typed into the Paths picker, the folder listing of the compose workspace, the picker's query
// and highlight, and the machine and workspace chosen. The window owns it; UI thread only.
//   view.pages.task_compose.clear();  // before a navigation, or when a composition is cancelled
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvo::gui::tasks {

// The compose field with the keyboard focus, and the kind of a picker.
enum class TaskField : std::uint8_t {
  Machine = 0,
  Workspace = 1,
  RunsAfter = 2,
  Paths = 3,
  PageMachine = 4,
  PageWorkspace = 5,
  Title = 6,
  Prompt = 7,
  None = 8,
  Gate = 9,
};

// The folders of the compose workspace, as listed for one machine and workspace.
struct FolderListing {
  std::optional<std::string> machine;  // none: this computer
  std::string workspace;
  bool loading = false;
  std::optional<std::string> error;
  std::vector<std::string> patterns;  // "{folder}/**"
};

struct ComposeState {
  TaskField focused = TaskField::Title;
  TaskField open_picker = TaskField::Title;  // Title (6): no picker is open
  std::vector<std::string> deps;             // "Runs after", in the order chosen
  std::vector<std::string> paths;            // "Paths it may touch", in the order chosen
  std::vector<std::string> custom_globs;     // typed into the Paths picker
  std::optional<FolderListing> folders;
  std::string picker_query;
  std::size_t picker_highlight = 0;
  std::optional<std::string> workspace_choice;
  // Unset follows the window's machine; inside, none is this computer.
  std::optional<std::optional<std::string>> machine_choice;

  // Throws the composition away in place: every choice, list, listing and picker state goes back
  // to its first value. Whether the form is open is the page's (`TasksPageState::compose_open`)
  // and survives, so the caller decides that.
  void clear() { *this = ComposeState{}; }
};

}  // namespace korvo::gui::tasks
