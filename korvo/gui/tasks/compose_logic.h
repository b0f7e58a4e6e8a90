// korvo/gui/tasks/compose_logic.h — what the compose form and the task pickers do to the compose
// state, without the window: the pickers' captions, the Tab cycle, the options an open list
// offers for its query, opening, dismissing and toggling a list, applying a pick of the four
// compose kinds, and the keys of the form and of an open list. UI thread (the state's).
//   auto options = tasks::picker_options(tasks::folder_rows(...), state.picker_query, kind);
//   ComposeKey k = tasks::picker_key(state, press, text, options.size());
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/tasks/compose_state.h"
#include "korvo/gui/tasks/option_rows.h"
#include "korvo_ui/keystroke.h"

namespace korvo::gui::tasks {

// The Paths caption: "Whole workspace", the one path, or "{first} +{n − 1}".
std::string paths_label(std::span<const std::string> paths);
// The Runs-after caption: "None", the id, "{a}, {b}", or "{n} tasks".
std::string deps_label(std::span<const std::string> deps);
// Removes the first entry equal to `value`, keeping the order of the rest; without one, appends
// `value`.
void toggle_entry(std::vector<std::string>& list, std::string_view value);

// The six picker kinds (Machine … PageWorkspace), and the four of the compose form.
bool is_picker(TaskField field);
bool is_compose_picker(TaskField field);
// Title, Prompt and Quality gate: the fields that are text inputs.
bool is_text_field(TaskField field);
// The Tab cycle Title, Prompt, Machine, Workspace, Runs after, Paths it may touch, Quality gate;
// a field outside it counts as Title.
TaskField next_field(TaskField from, bool backward);

// The rows that stay for the query (Unicode-trimmed, lower case, in label or value), and for the
// Paths kind a last row "Add “{query}”" (detail "custom glob") when the trimmed query is not
// empty and no remaining row has exactly that value.
std::vector<OptionRow> picker_options(std::vector<OptionRow> rows, std::string_view query,
                                      TaskField kind);

// Opens `kind`'s list with an empty query and the highlight on row 0.
void open_picker(ComposeState& state, TaskField kind);
// No list open, none dismissed, an empty query, the highlight on 0.
void close_picker(ComposeState& state);
// A press outside the open list: it closes and remembers that it was dismissed.
void dismiss_picker(ComposeState& state);
// A click on `kind`'s trigger: a compose kind takes the form's focus; the click that ends the
// press which dismissed this very list does nothing more; otherwise the list opens, or closes
// when it was open, with an empty query and the highlight on 0.
void toggle_picker(ComposeState& state, TaskField kind);

// A pick of one of the four compose kinds; `value` is the option's. Machine ("local" for this
// computer) and Workspace close the list and empty what the new choice invalidates; Runs after
// toggles the task and keeps the list, query and highlight; Paths adds a value that is neither a
// listed folder nor a custom glob to the custom globs, toggles it in the paths, empties the query
// and keeps the list.
void apply_compose_pick(ComposeState& state, TaskField kind, const std::string& value);

// What a key asks of the window after it changed the state.
struct ComposeKey {
  enum class Kind : std::uint8_t {
    Ignored,  // not a key here; the state is as it was
    Redraw,   // the state changed
    Submit,   // queue the task
    Close,    // close the form
    Pick,     // apply option `pick` of the open list
  };
  Kind kind = Kind::Ignored;
  std::size_t pick = 0;
  friend bool operator==(const ComposeKey&, const ComposeKey&) = default;
};

// A key while the form is open and no list is: Ctrl+Shift+Enter (Command-Enter) submits
// anywhere, Enter on Title focuses Prompt and in Quality gate submits, Enter or Space on a picker
// field opens its list, Tab and Shift+Tab walk the cycle, Escape closes the form. Enter in the
// Prompt is the input's (a line break) and never comes here.
ComposeKey form_key(ComposeState& state, const korvo_ui::KeyPress& press);

// A key while a list is open, over its `option_count` options: Up and Down move the highlight
// without wrapping, Enter picks the highlighted option, Tab and Escape close the list, Backspace
// and Delete take the query's last character, and any other key without Ctrl types its text (or
// its one-character name) into the query. AltGr text types even with Ctrl reported.
ComposeKey picker_key(ComposeState& state, const korvo_ui::KeyPress& press, std::string_view text,
                      bool alt_graph, std::size_t option_count);

}  // namespace korvo::gui::tasks
