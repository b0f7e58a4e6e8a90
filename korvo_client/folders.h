// korvo_client/folders.h — one level of sub-folders on a host, each marked when it holds a
// repository, for the folder picker and the task target chooser; and the path helpers they use.
// Listings block; run them on worker threads.
//   auto listing = folders::list_remote(machine, "~/src");
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/ssh_target.h"

namespace korvo_client::folders {

inline constexpr std::size_t kEntryLimit = 1000;

struct FolderEntry {
  std::string name;
  std::string path;      // full path on the host
  bool is_repo = false;  // holds an entry named ".git"
  friend bool operator==(const FolderEntry&, const FolderEntry&) = default;
};

struct FolderListing {
  std::string path;                  // the listed folder, absolute, as the host reports it
  std::vector<FolderEntry> entries;  // by lower-cased name, at most kEntryLimit
};

// `path` made absolute on this computer: "~" and "~/..." against $HOME, relative paths against the
// working directory. Not trimmed.
std::string expand_path(std::string_view path);

std::expected<FolderListing, std::string> list_local(std::string_view path);
std::expected<FolderListing, std::string> list_remote(const transport::SshTarget& target,
                                                      std::string_view path);

// The folder above `path` ("/" for "/usr"); none for "/" and for a bare name.
std::optional<std::string> parent_of(std::string_view path);

}  // namespace korvo_client::folders
