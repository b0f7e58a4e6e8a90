// korvo_client/internal/file_copy.h — copying local files for uploads and downloads: contents
// and permission bits, never over an existing entry unless asked, links re-created as links.
//   auto copied = internal::copy_tree("/home/me/photos", "/srv/drop/photos");
#pragma once

#include <expected>
#include <filesystem>

#include "korvo_client/io_error.h"

namespace korvo_client::internal {

// Everything `from` holds from its current offset on, written to `to`.
std::expected<void, IoError> copy_contents(int from, int to);

// The file `from` as a new file `to` (EEXIST when anything is there) with the same contents and
// permission bits. A copy that fails part-way removes the new file again.
std::expected<void, IoError> copy_new_file(int from, const std::filesystem::path& to);

// The folder `from` as a new folder `to` (which must not exist): folders recursively, links with
// their link text (not followed), anything else as a file with contents and permission bits. The
// first failure ends the copy; what was copied before it stays.
std::expected<void, IoError> copy_tree(const std::filesystem::path& from,
                                       const std::filesystem::path& to);

}  // namespace korvo_client::internal
