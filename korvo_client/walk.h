// korvo_client/walk.h — every file below a folder on a host, for the files tab's quick open: git's
// tracked and untracked-but-not-ignored files inside a work tree, else every regular file outside
// the usual build and dependency folders. Blocks; run it on a worker thread.
//   auto list = walk::list_files(nullptr, "/src/app");
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/ssh_target.h"

namespace korvo_client::walk {

inline constexpr std::size_t kFileLimit = 50'000;

struct FileList {
  std::vector<std::string> files;  // relative to the folder, "/" separated, sorted by bytes
  bool truncated = false;          // more than kFileLimit were found
};

std::expected<FileList, std::string> list_files(const transport::SshTarget* host,
                                                std::string_view folder);

}  // namespace korvo_client::walk
