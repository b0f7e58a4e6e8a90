// korvo_client/whole_file.h — a small file read whole, with every failure as a value.
// std::ifstream is no substitute: libstdc++'s filebuf throws from a failed read(2) whatever the
// stream's exception mask says (a folder's EISDIR, /proc/<pid>/stat of a process reaped meanwhile).
//   if (auto text = korvo_client::read_whole_file(dir / "settings.json")) use(*text);
#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "korvo_client/io_error.h"

namespace korvo_client {

// The file's bytes. Blocks on the disk; for small files (it reads to the end, unbounded).
std::expected<std::string, IoError> read_whole_file(const std::filesystem::path& file);

}  // namespace korvo_client
