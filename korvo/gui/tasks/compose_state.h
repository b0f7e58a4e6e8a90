// korvo/gui/tasks/compose_state.h — what the tasks page's compose form holds besides its three
// text inputs: the focused field and open picker, the chosen dependencies and paths, the globs
// typed into the Paths picker, the folder listing of the compose workspace, the picker's query
// and highlight, the machine and workspace chosen, and the three inputs, which live as long as
// the window. The window owns it; UI thread only.
//   compose.clear();  // before a navigation, or when a composition is cancelled
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "korvo_ui/entity.h"

namespace korvo::gui::text_input {
class TextInput;
}  // namespace korvo::gui::text_input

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

// The form's text inputs: "Short summary", "What should the agent do?" (several lines) and
// "Command that must pass".
struct ComposeInputs {
  korvo_ui::Entity<text_input::TextInput> title;
  korvo_ui::Entity<text_input::TextInput> prompt;
  korvo_ui::Entity<text_input::TextInput> gate;
};

struct ComposeState {
  TaskField focused = TaskField::Title;
  TaskField open_picker = TaskField::Title;  // Title (6): no picker is open
  // The picker whose list the last press outside it closed (Title: none), so that the click
  // ending on its own trigger does not open it again.
  TaskField dismissed_picker = TaskField::Title;
  std::vector<std::string> deps;             // "Runs after", in the order chosen
  std::vector<std::string> paths;            // "Paths it may touch", in the order chosen
  std::vector<std::string> custom_globs;     // typed into the Paths picker
  std::optional<FolderListing> folders;
  std::string picker_query;
  std::size_t picker_highlight = 0;
  std::optional<std::string> workspace_choice;
  // Unset follows the window's machine; inside, none is this computer.
  std::optional<std::optional<std::string>> machine_choice;
  // Made once with the window (null only in a state that no window owns).
  std::shared_ptr<const ComposeInputs> inputs;

  // Throws the composition away in place: every choice, list, listing and picker state goes back
  // to its first value. Whether the form is open is the page's (`TasksPageState::compose_open`)
  // and survives, so the caller decides that; so do the inputs and their text, which opening the
  // form empties.
  void clear() {
    std::shared_ptr<const ComposeInputs> kept = inputs;
    *this = ComposeState{};
    inputs = std::move(kept);
  }
};

}  // namespace korvo::gui::tasks
