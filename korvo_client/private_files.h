// korvo_client/private_files.h — files and folders that only their owner may read: the client's
// configuration directory, korvo.db, settings.json, logs, sockets' folders. Files get 0600,
// fresh directories 0700, and whole-file writes replace the target atomically so that a crash
// never leaves a half-written file behind, at worst a temporary sibling (remove_stale_temporaries).
//   if (auto ok = private_files::write_private(dir / "settings.json", text); !ok) log(ok.error());
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "korvo_client/io_error.h"

namespace korvo_client::private_files {

using IoResult = std::expected<void, IoError>;

// Creates the directory and its missing parents. A directory that existed keeps its mode unless
// it is named ".korvo"; a new one (or ".korvo") with group or other bits is tightened to 0700,
// and a failure to tighten is ignored.
IoResult private_dir(const std::filesystem::path& dir);

// Creates the file with 0600 when absent (never truncating it) and tightens an existing one
// with group or other bits to 0600.
IoResult create_private(const std::filesystem::path& file);

// Replaces the file with exactly `bytes`: written to a hidden temporary sibling whose name is
// unique per call, synced to disk, then renamed over the target. On failure the temporary file
// is removed and the target is left as it was. Safe to call from several threads, also for one
// target (the last rename wins).
IoResult write_private(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);
IoResult write_private(const std::filesystem::path& file, std::string_view text);

// A temporary sibling lives for one write and its sync to disk; one this old was not left by a
// slow write but by a process killed between creating it and the rename.
inline constexpr std::chrono::hours kStaleTemporaryAge{1};

// Removes the temporary siblings that write_private made for `file` and that are older than
// kStaleTemporaryAge: every kill mid-write leaves one under a name of its own, and nothing else
// ever removes them. A younger one may be another process's write in progress and stays, as does
// every other name. Failures are ignored; the next call tries again. Gives how many went.
std::size_t remove_stale_temporaries(const std::filesystem::path& file);

// Seconds since 1970-01-01 UTC by the wall clock; 0 for a clock set before then.
std::int64_t now();

// Sets a flat file that was read into the database aside as "<name>.migrated". A failure is only
// logged: the database's import record already keeps the file from being read twice.
void retire(const std::filesystem::path& file);

// Keeps the file that a reader refused, as "<name>.bad" (0600), before a write replaces it, so
// that the person can recover it: `read_text` when the reader had read the file (the bytes it
// judged), else a copy of the file as it stands (one too large or unreadable to read whole). The
// outcome is logged under `log_target`: "kept the unacceptable <what> before replacing it" with
// the copy's path, or "could not keep the unacceptable <what>: <error>". Gives that outcome.
IoResult keep_bad_file(const std::filesystem::path& file,
                       const std::optional<std::string_view>& read_text,
                       std::string_view log_target, std::string_view what);

}  // namespace korvo_client::private_files
