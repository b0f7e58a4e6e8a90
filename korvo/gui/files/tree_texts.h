// korvo/gui/files/tree_texts.h — the small rules of the tree's operations: the name at the end of
// a path, where an open document moves when a folder above it is renamed, and the toasts of
// uploads and of created, renamed and deleted entries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvo::gui::files {

// Trailing "/" trimmed, then what follows the last "/" (all of it without one).
std::string_view last_component(std::string_view path);

// `doc` after `old_path` became `new_path`: none unless `doc` is `old_path` or lies under it.
std::optional<std::string> moved_path(std::string_view doc, std::string_view old_path,
                                      std::string_view new_path);

// What one upload did: the copied entries' names and the failures, in the order given.
struct UploadReport {
  std::vector<std::string> uploaded;
  std::vector<std::string> errors;
  std::string destination_name;
};
enum class ToastLevel : std::uint8_t { Info, Success, Error };
using ToastLine = std::pair<ToastLevel, std::string>;
// A success for what was copied, then one error with every failure.
std::vector<ToastLine> upload_toasts(const UploadReport& report);
// The info toast shown as an upload starts.
std::string upload_start_text(const std::vector<std::string>& paths,
                              std::string_view destination_name);

enum class EntryChange : std::uint8_t { Created, Renamed, Deleted };
// "Created x", "Renamed to y", "Deleted z", with the last component of `path`.
std::string entry_done_text(EntryChange change, std::string_view path);

}  // namespace korvo::gui::files
