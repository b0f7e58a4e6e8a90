// korvo/gui/files/tree_texts.cpp — path names and the tree operations' toasts.
#include "korvo/gui/files/tree_texts.h"

#include <fmt/format.h>

namespace korvo::gui::files {

std::string_view last_component(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> moved_path(std::string_view doc, std::string_view old_path,
                                      std::string_view new_path) {
  if (!doc.starts_with(old_path)) return std::nullopt;
  std::string_view rest = doc.substr(old_path.size());
  if (!rest.empty() && rest.front() != '/') return std::nullopt;
  return std::string(new_path) + std::string(rest);
}

std::vector<ToastLine> upload_toasts(const UploadReport& report) {
  std::vector<ToastLine> toasts;
  if (report.uploaded.size() == 1) {
    toasts.emplace_back(
        ToastLevel::Success,
        fmt::format("Uploaded {} to {}", report.uploaded.front(), report.destination_name));
  } else if (report.uploaded.size() > 1) {
    toasts.emplace_back(
        ToastLevel::Success,
        fmt::format("Uploaded {} items to {}", report.uploaded.size(), report.destination_name));
  }
  if (!report.errors.empty()) {
    std::string joined;
    for (const auto& error : report.errors) {
      if (!joined.empty()) joined += '\n';
      joined += error;
    }
    toasts.emplace_back(ToastLevel::Error, std::move(joined));
  }
  return toasts;
}

std::string upload_start_text(const std::vector<std::string>& paths,
                              std::string_view destination_name) {
  if (paths.empty()) return "Nothing to upload";
  if (paths.size() == 1) {
    return fmt::format("Uploading {} to {}…", last_component(paths.front()), destination_name);
  }
  return fmt::format("Uploading {} items to {}…", paths.size(), destination_name);
}

std::string entry_done_text(EntryChange change, std::string_view path) {
  std::string_view name = last_component(path);
  switch (change) {
    case EntryChange::Created:
      return fmt::format("Created {}", name);
    case EntryChange::Renamed:
      return fmt::format("Renamed to {}", name);
    case EntryChange::Deleted:
      break;
  }
  return fmt::format("Deleted {}", name);
}

}  // namespace korvo::gui::files
