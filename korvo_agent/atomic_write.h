// korvo_agent/atomic_write.h — how the agent replaces its private files (devices.json,
// push.json): readers see the old file or the new one whole, never a part of either, and a
// failed write leaves the old file and no temporary file behind.
//   if (auto ok = enroll::write_atomically(path, bytes); !ok) return std::unexpected(ok.error());
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>

#include "korvo_agent/error.h"

namespace korvo_agent::enroll {

// Writes `bytes` to the hidden file ".NAME.tmp-PID-N" beside `path` (created exclusively, 0600;
// N counts the calls of this process), flushes it to disk, renames it onto `path` and flushes
// the folder. The folder is made 0700 when it is missing (with its missing ancestors); a bare
// file name lies in ".". Failures are `Io`. Safe to call from several threads at once.
std::expected<void, Error> write_atomically(const std::filesystem::path& path,
                                            std::span<const std::uint8_t> bytes);

}  // namespace korvo_agent::enroll
