// korvo/gui/orchestration/board_store.h — a window's copy of orchestration.json: read once when
// the board is first shown, changed by the board's edits, kept in step with the daemon's task
// list, and written back whole after each change. UI thread only; windows do not coordinate, the
// last one to save wins.
//   store.load(config_dir);
//   store.canvas_for_machine("local").positions[id] = point;  store.mark_dirty();
//   store.save(config_dir, now);
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "korvo/gui/orchestration/canvas_file.h"
#include "korvo_client/tasks.h"

namespace korvo::gui::orchestration {

// The file's name in the client's configuration directory.
inline constexpr std::string_view kCanvasFileName = "orchestration.json";
// A file this large is not the board's: it is treated as unreadable rather than read into memory.
inline constexpr std::uintmax_t kMaxCanvasFileBytes = 16u << 20;
// The board saves on every frame while something is dirty; after a failed write, the next attempt
// waits this long so that a read-only folder costs one try a second, not one a frame.
inline constexpr std::chrono::seconds kSaveRetryInterval{1};

class BoardStore {
 public:
  using Instant = std::chrono::steady_clock::time_point;

  // Reads the file once; later calls do nothing. A missing file, or one that cannot be read or
  // parsed, leaves the store empty without a message; an existing bad file is copied aside as
  // "orchestration.json.bad" before the first save replaces it.
  void load(const std::filesystem::path& config_dir);

  // Writes the whole file when the store is loaded and dirty, through a synced temporary sibling
  // in a 0700 directory, as a 0600 file. A failed write (or a failed copy of the bad file) keeps
  // the store dirty and logs one warning until a write succeeds again; the next attempt waits for
  // kSaveRetryInterval after `now`.
  void save(const std::filesystem::path& config_dir, Instant now);

  // The pick of a task on a machine; nothing when the store is not loaded or holds none. Never
  // inserts.
  std::optional<Pick> pick(std::string_view machine, std::string_view task_id) const;

  // The canvas of a machine for change, created empty when absent; a store never loaded becomes
  // loaded and empty first.
  MachineCanvas& canvas_for_machine(const std::string& machine);

  // Reconciles the machine's canvas with its whole task list: drops the positions of tasks that
  // are gone, the picks of tasks no longer queued (a task without status counts as queued), the
  // links that touch a missing task or that a task's deps now make real (dependency → task), and
  // marks the store dirty when a count changed. An empty list (not arrived yet) changes nothing.
  void prune(const std::string& machine, std::span<const korvo_client::tasks::Task> tasks);

  // Every change meant for the file calls this; save clears it once the file is written.
  void mark_dirty() { dirty_ = true; }

  bool loaded() const { return loaded_; }
  bool dirty() const { return dirty_; }
  const CanvasFile& file() const { return file_; }

 private:
  bool loaded_ = false;
  bool dirty_ = false;
  CanvasFile file_;
  // The refused file awaiting its copy: the text that was read, or nullopt to copy the file.
  std::optional<std::optional<std::string>> refused_;
  std::optional<Instant> failed_at_;  // the last failed save, while failures last
};

}  // namespace korvo::gui::orchestration
