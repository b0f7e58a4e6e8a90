// korvo/gui/updater/internal/unpack.h — unpacking a verified release archive (tar with gzip) into
// a staging folder with libarchive, refusing every entry that could land outside it: absolute
// names, "..", writes through links, and anything but files, folders and links.
//   auto tops = unpack_tar_gz(archive, staging);  // {"korvo-2027.1.0"}
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace korvo::gui::updater::internal {

// Unpacks `archive` into `into`, an existing folder whose path has no links in it (libarchive
// refuses to write through any). Permissions keep their file bits under the umask, never
// set-user-id or set-group-id; owners are not restored. Returns the archive's top-level names
// in the order they first appear. Error: the entry and why it was refused, or libarchive's
// message.
std::expected<std::vector<std::string>, std::string> unpack_tar_gz(
    const std::filesystem::path& archive, const std::filesystem::path& into);

}  // namespace korvo::gui::updater::internal
