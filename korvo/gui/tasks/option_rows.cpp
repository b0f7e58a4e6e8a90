/*
 * Turns machines, workspaces, folders and tasks into OptionRow values and narrows such rows by
 * typed text. The builders copy the strings they need, so the rows stay valid after the input
 * spans are gone. filter_rows works on a finished list from any builder and leaves the selected
 * flags of the remaining rows as they were.
 */
#include "korvo/gui/tasks/option_rows.h"

#include <fmt/format.h>

#include <algorithm>

#include "korvo/gui/tasks/task_status.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::tasks {
namespace {

// An exact, case-sensitive comparison: "Src" is not found in a list that holds "src".
bool listed_in(std::span<const std::string> list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

std::vector<OptionRow> machine_rows(
    std::span<const Machine> machines, const Machine& current,
    const std::function<std::string(const Machine&)>& endpoint_label) {
  std::vector<OptionRow> rows;
  rows.reserve(machines.size());
  for (const Machine& machine : machines) {
    // The flag compares the optionals, not the value text: a machine saved as "local" and this
    // computer share the value "local" but are never both selected.
    rows.push_back(OptionRow{.value = machine.value_or("local"),
                             .label = endpoint_label(machine),
                             .detail = std::nullopt,
                             .selected = machine == current});
  }
  return rows;
}

std::vector<OptionRow> workspace_rows(std::span<const WorkspaceChoice> workspaces,
                                      const std::optional<std::string>& current) {
  std::vector<OptionRow> rows;
  rows.reserve(workspaces.size());
  for (const WorkspaceChoice& workspace : workspaces) {
    // Without a current workspace, or with an id that is no longer listed, no row is selected.
    rows.push_back(OptionRow{.value = workspace.id,
                             .label = workspace.name,
                             .detail = workspace.cwd,
                             .selected = current == workspace.id});
  }
  return rows;
}

std::vector<OptionRow> folder_rows(std::span<const std::string> first,
                                   std::span<const std::string> further,
                                   std::span<const std::string> excluded,
                                   std::span<const std::string> chosen) {
  std::vector<OptionRow> rows;
  auto add = [&](const std::string& folder) {
    rows.push_back(OptionRow{.value = folder,
                             .label = folder,
                             .detail = std::nullopt,
                             .selected = listed_in(chosen, folder)});
  };
  for (const std::string& folder : first) add(folder);
  for (const std::string& folder : further) {
    // `excluded` holds back only further folders, never those of `first`. A folder in both lists
    // gets two rows unless `excluded` names it.
    if (!listed_in(excluded, folder)) add(folder);
  }
  return rows;
}

std::vector<OptionRow> task_rows(std::span<const korvo_client::tasks::Task> tasks,
                                 std::span<const std::string> chosen) {
  std::vector<OptionRow> rows;
  rows.reserve(tasks.size());
  for (const auto& task : tasks) {
    rows.push_back(OptionRow{.value = task.id,
                             .label = fmt::format("{} · {}", task.id, task.title),
                             .detail = std::string(status_label(shown_status(task))),
                             .selected = listed_in(chosen, task.id)});
  }
  return rows;
}

std::vector<OptionRow> filter_rows(std::vector<OptionRow> rows, std::string_view typed) {
  namespace unicode = korvo_client::unicode;
  // Trimming comes before the test for empty, so typing only blanks keeps all rows.
  const std::string query = unicode::to_lower(unicode::trim_white_space(typed));
  if (query.empty()) return rows;
  // A row goes only when both texts lack the query; the detail is not searched. "w" keeps a row
  // labelled "Other" if its value is "w2".
  std::erase_if(rows, [&](const OptionRow& row) {
    return unicode::to_lower(row.label).find(query) == std::string::npos &&
           unicode::to_lower(row.value).find(query) == std::string::npos;
  });
  return rows;
}

std::string humanize_identifier(std::string_view text) {
  std::string words(text);
  std::replace(words.begin(), words.end(), '_', ' ');
  return words;
}

}  // namespace korvo::gui::tasks
