/*
 * Changes a `ComposeState` in place in answer to clicks, picks and keys, and builds the captions
 * and option rows that go with it. `form_key` handles keys while no list is open and `picker_key`
 * while one is; both return a `ComposeKey` that tells the caller what is left to do. A `Pick`
 * carries only an index into the options, while `apply_compose_pick` takes the option's value, so
 * the caller translates between them. In `open_picker` and `dismissed_picker`, `TaskField::Title`
 * stands for no list.
 */
#include "korvo/gui/tasks/compose_logic.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "korvo_client/unicode.h"

namespace korvo::gui::tasks {
namespace {

using ComposeKind = ComposeKey::Kind;

// The order here is the Tab order and is independent of the enum's numbers; `next_field` takes its
// length from the array.
constexpr std::array<TaskField, 7> kTabCycle{
    TaskField::Title,     TaskField::Prompt, TaskField::Machine, TaskField::Workspace,
    TaskField::RunsAfter, TaskField::Paths,  TaskField::Gate};

bool contains(std::span<const std::string> list, std::string_view value) {
  return std::ranges::find(list, value) != list.end();
}

// The query without its last code point (UTF-8 continuation bytes go with their lead byte).
void drop_last_code_point(std::string& query) {
  // Without this return, `size() - 1` would wrap around on an empty query.
  if (query.empty()) return;
  // For "é" (bytes C3 A9) `end` starts at 1, steps back over A9 to 0, and the erase empties the
  // query.
  std::size_t end = query.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(query[end]) & 0xC0) == 0x80) --end;
  query.erase(end);
}

// Counts the bytes that start a code point: "é" has one and passes, "left" has four and does not.
bool single_code_point(std::string_view name) {
  if (name.empty()) return false;
  return std::ranges::count_if(
             name, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }) == 1;
}

bool is_escape(std::string_view key) { return key == "escape" || key == "esc"; }
bool is_command_enter(const korvo_ui::KeyPress& press) {
  return press.key == "enter" && press.modifiers.control && press.modifiers.shift;
}

}  // namespace

std::string paths_label(std::span<const std::string> paths) {
  if (paths.empty()) return "Whole workspace";
  if (paths.size() == 1) return paths.front();
  return fmt::format("{} +{}", paths.front(), paths.size() - 1);
}

std::string deps_label(std::span<const std::string> deps) {
  switch (deps.size()) {
    case 0:
      return "None";
    case 1:
      return deps.front();
    case 2:
      return fmt::format("{}, {}", deps[0], deps[1]);
    default:
      return fmt::format("{} tasks", deps.size());
  }
}

void toggle_entry(std::vector<std::string>& list, std::string_view value) {
  auto it = std::ranges::find(list, value);
  if (it != list.end()) {
    list.erase(it);
  } else {
    list.emplace_back(value);
  }
}

// Rests on the enum's numbers: the pickers are 0 to 5, with the compose form's at 0 to 3.
// Renumbering `TaskField` or inserting a value changes the answer here and in `is_compose_picker`.
bool is_picker(TaskField field) {
  return static_cast<std::uint8_t>(field) <= static_cast<std::uint8_t>(TaskField::PageWorkspace);
}
bool is_compose_picker(TaskField field) {
  return static_cast<std::uint8_t>(field) <= static_cast<std::uint8_t>(TaskField::Paths);
}
bool is_text_field(TaskField field) {
  return field == TaskField::Title || field == TaskField::Prompt || field == TaskField::Gate;
}

TaskField next_field(TaskField from, bool backward) {
  auto it = std::ranges::find(kTabCycle, from);
  const std::size_t at =
      it == kTabCycle.end() ? 0 : static_cast<std::size_t>(it - kTabCycle.begin());
  const std::size_t n = kTabCycle.size();
  // Adding n before subtracting keeps the unsigned index from wrapping below zero: back from Title
  // is (0 + 7 - 1) % 7 = 6, Gate.
  return kTabCycle[backward ? (at + n - 1) % n : (at + 1) % n];
}

std::vector<OptionRow> picker_options(std::vector<OptionRow> rows, std::string_view query,
                                      TaskField kind) {
  std::vector<OptionRow> kept = filter_rows(std::move(rows), query);
  if (kind != TaskField::Paths) return kept;
  const std::string_view typed = korvo_client::unicode::trim_white_space(query);
  if (typed.empty()) return kept;
  // The comparison is case-sensitive and looks only at the rows the filter kept.
  if (std::ranges::any_of(kept, [&](const OptionRow& row) { return row.value == typed; })) {
    return kept;
  }
  kept.push_back(OptionRow{.value = std::string(typed),
                           .label = fmt::format("Add “{}”", typed),
                           .detail = "custom glob",
                           .selected = false});
  return kept;
}

void open_picker(ComposeState& state, TaskField kind) {
  state.open_picker = kind;
  state.picker_query.clear();
  state.picker_highlight = 0;
}

void close_picker(ComposeState& state) {
  state.open_picker = TaskField::Title;
  state.dismissed_picker = TaskField::Title;
  state.picker_query.clear();
  state.picker_highlight = 0;
}

void dismiss_picker(ComposeState& state) {
  // Reads the open kind before resetting it; with no list open this records Title, meaning none.
  state.dismissed_picker = std::exchange(state.open_picker, TaskField::Title);
  state.picker_query.clear();
  state.picker_highlight = 0;
}

void toggle_picker(ComposeState& state, TaskField kind) {
  // Set before the early return below, so a click that opens nothing still moves the focus.
  if (is_compose_picker(kind)) state.focused = kind;
  // Taking the mark clears it whichever trigger was clicked, so it can hold back one click at
  // most.
  const TaskField dismissed = std::exchange(state.dismissed_picker, TaskField::Title);
  if (kind == dismissed) return;
  // With another kind's list open, this switches straight to the new one.
  state.open_picker = state.open_picker == kind ? TaskField::Title : kind;
  state.picker_query.clear();
  state.picker_highlight = 0;
}

void apply_compose_pick(ComposeState& state, TaskField kind, const std::string& value) {
  switch (kind) {
    case TaskField::Machine: {
      std::optional<std::string> machine;
      if (value != "local") machine = value;
      // An unset choice differs from an explicit "this computer", so the first pick of "local"
      // counts as a change. Testing for unset first also guards the dereference.
      if (!state.machine_choice || *state.machine_choice != machine) {
        state.machine_choice = std::move(machine);
        state.workspace_choice.reset();
        state.deps.clear();
        state.paths.clear();
        state.custom_globs.clear();
      }
      close_picker(state);
      return;
    }
    case TaskField::Workspace:
      // An unset workspace never equals `value`, so a first pick takes this branch too. Unlike a
      // machine change, it leaves `deps` alone.
      if (state.workspace_choice != value) {
        state.workspace_choice = value;
        state.paths.clear();
        state.custom_globs.clear();
      }
      close_picker(state);
      return;
    case TaskField::RunsAfter:
      toggle_entry(state.deps, value);
      return;
    case TaskField::Paths: {
      // With no folder listing, no value counts as listed, so the pick is kept as a custom glob.
      const bool listed = state.folders && contains(state.folders->patterns, value);
      if (!listed && !contains(state.custom_globs, value)) state.custom_globs.push_back(value);
      // Unpicking a custom glob takes it out of `paths` only; it stays in `custom_globs`.
      toggle_entry(state.paths, value);
      state.picker_query.clear();
      state.picker_highlight = 0;
      return;
    }
    default:
      return;
  }
}

ComposeKey form_key(ComposeState& state, const korvo_ui::KeyPress& press) {
  const std::string& key = press.key;
  // Must come before the Ctrl check below, which would otherwise swallow Ctrl+Shift+Enter.
  if (is_command_enter(press)) return {ComposeKind::Submit};
  if (press.modifiers.control) return {};
  if (is_escape(key)) return {ComposeKind::Close};
  if (key == "tab") {
    state.focused = next_field(state.focused, press.modifiers.shift);
    return {ComposeKind::Redraw};
  }
  if (key == "enter" || key == "space") {
    if (is_picker(state.focused)) {
      open_picker(state, state.focused);
      return {ComposeKind::Redraw};
    }
    // Outside the pickers a space is left unhandled and the state untouched.
    if (key == "space") return {};
    if (state.focused == TaskField::Title) {
      state.focused = TaskField::Prompt;
      return {ComposeKind::Redraw};
    }
    if (state.focused == TaskField::Gate) return {ComposeKind::Submit};
  }
  return {};
}

ComposeKey picker_key(ComposeState& state, const korvo_ui::KeyPress& press, std::string_view text,
                      bool alt_graph, std::size_t option_count) {
  const std::string& key = press.key;
  if (key == "up" || key == "down") {
    // Avoids wrapping to a huge index when there are no options.
    const std::size_t last = option_count == 0 ? 0 : option_count - 1;
    // The list may have shrunk since the highlight was set: with 7 stored and 3 options, Up starts
    // from 2 and goes to 1.
    const std::size_t at = std::min(state.picker_highlight, last);
    const std::size_t next = key == "up" ? (at == 0 ? 0 : at - 1) : std::min(at + 1, last);
    // Compares with the stored highlight, not the clamped one, so pulling a stale 7 back to 2
    // still asks for a redraw.
    if (next == state.picker_highlight) return {};
    state.picker_highlight = next;
    return {ComposeKind::Redraw};
  }
  if (key == "enter") {
    // Covers both an empty list and a highlight past its end, so a `Pick` index is always below
    // `option_count`.
    if (state.picker_highlight >= option_count) return {};
    return {ComposeKind::Pick, state.picker_highlight};
  }
  if (key == "tab" || is_escape(key)) {
    close_picker(state);
    return {ComposeKind::Redraw};
  }
  if (key == "backspace" || key == "delete" || key == "del") {
    drop_last_code_point(state.picker_query);
    state.picker_highlight = 0;
    return {ComposeKind::Redraw};
  }
  // Placed after the navigation and editing keys, which therefore work with Ctrl held as well.
  if (press.modifiers.control && !alt_graph) return {};
  if (!text.empty()) {
    state.picker_query += text;
  } else if (single_code_point(key)) {
    state.picker_query += key;
  } else {
    return {};
  }
  // The changed query changes which options remain, so the old row number no longer means the same
  // option.
  state.picker_highlight = 0;
  return {ComposeKind::Redraw};
}

}  // namespace korvo::gui::tasks
