// korvo_client/read.h — bounded looks at one file on a host (this computer when the target is
// null, else a saved machine over ssh): a change stamp, bytes, a regular-file test and text, also
// the staged version of a file. Nothing stays open between calls; every call blocks, so callers
// run them on worker threads. Failures are ready-to-show texts.
//   auto text = read::read_text(machine, read::FilePath{"/etc/hosts"});
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <variant>

#include "korvo_client/ssh_target.h"

namespace korvo_client::read {

// Text reads keep this much; they ask for one byte more to know whether the file holds more.
inline constexpr std::size_t kTextLimit = 2 * 1024 * 1024;

struct FilePath {
  std::string path;
};
// The version of `path` (relative to `repo`) recorded in the repository's index.
struct StagedFile {
  std::string repo;
  std::string path;
};
using TextSource = std::variant<FilePath, StagedFile>;

struct TextFile {
  std::string text;  // UTF-8, invalid sequences replaced
  bool truncated = false;
  // Some bytes were not UTF-8 and became U+FFFD: writing `text` back would change them all.
  bool replaced = false;
  friend bool operator==(const TextFile&, const TextFile&) = default;
};

// An opaque text that changes when the file changes: size and modification time here, checksum
// and size on a remote machine.
std::expected<std::string, std::string> file_stamp(const transport::SshTarget* host,
                                                   std::string_view path);

// At most `max_bytes` of the file; a longer file is refused as "larger than N MB".
std::expected<std::string, std::string> read_bytes(const transport::SshTarget* host,
                                                   std::string_view path, std::size_t max_bytes);

// Whether `path` is a regular file (links followed); false on any failure.
bool is_file(const transport::SshTarget* host, std::string_view path);

// The first kTextLimit bytes as text; "binary file" when they hold a NUL byte.
std::expected<TextFile, std::string> read_text(const transport::SshTarget* host,
                                               const TextSource& source);

}  // namespace korvo_client::read
