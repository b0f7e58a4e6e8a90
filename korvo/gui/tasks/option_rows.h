// korvo/gui/tasks/option_rows.h — the rows of the compose form's drop-down lists (machine,
// workspace, folders, the tasks a task runs after), the typed-text filter over them, and the
// identifier-to-words text of the automations detail.
//   auto rows = tasks::filter_rows(tasks::workspace_rows(workspaces, chosen), typed);
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/tasks.h"

namespace korvo::gui::tasks {

struct OptionRow {
  std::string value{};  // what choosing the row stores
  std::string label{};
  std::optional<std::string> detail{};  // shown beside the label
  bool selected = false;                // the current choice, or one of them

  friend bool operator==(const OptionRow&, const OptionRow&) = default;
};

// A machine is its saved name, or nullopt for this computer.
using Machine = std::optional<std::string>;

// One row per machine, in order: value the name or "local", label `endpoint_label` of the machine
// (the window's endpoint label), selected when the machine is `current` (nullopt equals nullopt).
std::vector<OptionRow> machine_rows(
    std::span<const Machine> machines, const Machine& current,
    const std::function<std::string(const Machine&)>& endpoint_label);

// A workspace of a machine's list, as the picker shows it.
struct WorkspaceChoice {
  std::string id{};
  std::string name{};
  std::string cwd{};
};

// One row per workspace: value the id, label the name, detail the folder; selected when its id
// is `current`.
std::vector<OptionRow> workspace_rows(std::span<const WorkspaceChoice> workspaces,
                                      const std::optional<std::string>& current);

// The folders of `first`, then those of `further` that are not in `excluded`; value and label
// the folder, selected when it is in `chosen`.
std::vector<OptionRow> folder_rows(std::span<const std::string> first,
                                   std::span<const std::string> further,
                                   std::span<const std::string> excluded,
                                   std::span<const std::string> chosen);

// One row per task: value the id, label "{id} · {title}", detail the status label ("Queued"
// for a task without status), selected when the id is in `chosen`.
std::vector<OptionRow> task_rows(std::span<const korvo_client::tasks::Task> tasks,
                                 std::span<const std::string> chosen);

// The rows whose label or value, fully lower-cased, contains the typed text trimmed of white
// space and lower-cased; every row for an empty query. Order is kept.
std::vector<OptionRow> filter_rows(std::vector<OptionRow> rows, std::string_view typed);

// `text` with every "_" turned into a blank: "read_only" reads "read only".
std::string humanize_identifier(std::string_view text);

}  // namespace korvo::gui::tasks
