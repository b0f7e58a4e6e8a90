// korvo_client/child_process.h — runs a short command to completion and collects what it printed,
// for the daemon's own commands ("server start", "session stop"). The wait ends when the command
// exits, not when its output pipes close: a daemon that the command started in the background
// inherits those pipes and may hold them open for as long as it runs.
//   auto done = child_process::run(dasko_command(binary, home, "work").arg("server").arg("start"));
//   if (done && !done->success()) show(done->stderr_text());
#pragma once

#include <expected>
#include <string>

#include "korvo_client/command.h"
#include "korvo_client/io_error.h"

namespace korvo_client::child_process {

// What a command left behind. Each stream keeps at most the first `output_limit` bytes given to
// run(); the rest is read and dropped, so the command never blocks on a full pipe.
struct Output {
  int wait_status = 0;  // as waitpid reports it
  std::string stdout_bytes;
  std::string stderr_bytes;
  // Standard output went past the limit and the command was killed (Overflow::Kill only).
  bool stdout_cut = false;

  bool success() const;
  // Standard error as text (invalid UTF-8 replaced by U+FFFD), trimmed at both ends.
  std::string stderr_text() const;
};

inline constexpr std::size_t kOutputLimit = 1 << 20;

// What happens when standard output passes the limit: read on and drop the rest, or kill the
// command at once so that a huge output costs no more than the limit (standard error is always
// drained).
enum class Overflow { Drain, Kill };

// Starts `command` with standard input empty and standard output and error captured, and waits
// for it to exit. After the exit it takes only what the pipes already hold. Io when the command
// cannot be started. Blocks: never call it on the UI thread.
std::expected<Output, IoError> run(const Command& command, std::size_t output_limit = kOutputLimit,
                                   Overflow overflow = Overflow::Drain);

}  // namespace korvo_client::child_process
