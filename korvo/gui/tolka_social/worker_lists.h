// korvo/gui/tolka_social/worker_lists.h — the two lists the chat panel builds before it starts its
// worker thread: the saved chat targets that still parse, as (device ID, saved text), and the
// same pairs each with the per-target record the window's chat registry shares with the worker.
// The record's type is the registry's; these only keep the order and skip what does not parse.
//   auto items = collect_worker_items(collect_worker_rows(saved), registry);
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvo::gui::tolka_panel {

struct WorkerRow {
  std::string device_id;
  std::string saved;
  friend bool operator==(const WorkerRow&, const WorkerRow&) = default;
};

// Hands out the shared record of one (device ID, saved text) pair, creating it when missing, so
// that the panel and the worker hold the same one.
template <class Record>
class TargetRegistry {
 public:
  virtual ~TargetRegistry() = default;
  virtual std::shared_ptr<Record> record_for(const WorkerRow& row) = 0;
};

template <class Record>
struct WorkerItem {
  std::string device_id;
  std::string saved;
  std::shared_ptr<Record> record;
};

// The saved targets in order, those that tolka_chat::saved_target_id parses; the others are
// skipped.
std::vector<WorkerRow> collect_worker_rows(std::span<const std::string> saved_targets);

// Each row, in order, with its registry record.
template <class Record>
std::vector<WorkerItem<Record>> collect_worker_items(std::span<const WorkerRow> rows,
                                                     TargetRegistry<Record>& registry) {
  std::vector<WorkerItem<Record>> items;
  items.reserve(rows.size());
  for (const WorkerRow& row : rows) {
    items.push_back({row.device_id, row.saved, registry.record_for(row)});
  }
  return items;
}

}  // namespace korvo::gui::tolka_panel
