// korvo_client/download.h — filling one local file from a host: a file's contents, or a folder as
// a gzip-compressed tar archive. A download that fails leaves no partial file behind.
//   auto got = download::download_path(machine, "/srv/logs/", true, "/home/me/logs.tar.gz");
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "korvo_client/ssh_target.h"

namespace korvo_client::download {

// Writes the file at `path` on `host` (this computer when null), or the folder packed with tar
// and gzip when `folder`, to `destination`, created or truncated. Errors name the entry N (the
// last component of `path`): "{N}: {error}", "couldn't reach {N}: {error}", the program's own
// complaint, or "couldn't download {N}". Blocks: run it on a worker thread.
std::expected<void, std::string> download_path(const transport::SshTarget* host,
                                               std::string_view path, bool folder,
                                               const std::filesystem::path& destination);

}  // namespace korvo_client::download
