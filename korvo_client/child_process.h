// korvo_client/child_process.h — runs a command to completion, feeding its input and collecting
// what it printed: the daemon's own commands ("server start", "session stop"), git, and the
// remote shell commands of host operations. The wait ends when the command exits, not when its
// output pipes close: a daemon that the command started in the background inherits those pipes
// and may hold them open for as long as it runs.
//   auto done = child_process::run(dasko_command(binary, home, "work").arg("server").arg("start"));
//   if (done && !done->success()) show(done->stderr_text());
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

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
  // Reading `RunOptions::input_fd` failed; the command's input ended there.
  std::optional<IoError> input_error;

  bool success() const;
  // Standard error as text (invalid UTF-8 replaced by U+FFFD), trimmed at both ends.
  std::string stderr_text() const;
};

inline constexpr std::size_t kOutputLimit = 1 << 20;

// What happens when standard output passes the limit: read on and drop the rest, or kill the
// command at once so that a huge output costs no more than the limit (standard error is always
// drained).
enum class Overflow { Drain, Kill };

struct RunOptions {
  std::size_t output_limit = kOutputLimit;  // standard output
  std::size_t error_limit = kOutputLimit;   // standard error
  Overflow overflow = Overflow::Drain;
  // Standard input: these bytes, or else what `input_fd` holds up to its end (copied here, so
  // that a read error is seen), or else nothing. A command that stops reading ends the copy
  // without an error; its exit status tells.
  std::string_view input;
  int input_fd = -1;
  // Standard output goes straight to this descriptor instead of being collected.
  int stdout_fd = -1;
};

// Starts `command` with standard output and error captured (unless redirected) and standard
// input as `options` say, and waits for it to exit. After the exit it takes only what the pipes
// already hold. Io when the command cannot be started. Blocks: never call it on the UI thread.
std::expected<Output, IoError> run(const Command& command, const RunOptions& options);

inline std::expected<Output, IoError> run(const Command& command,
                                          std::size_t output_limit = kOutputLimit,
                                          Overflow overflow = Overflow::Drain) {
  RunOptions options;
  options.output_limit = output_limit;
  options.error_limit = output_limit;
  options.overflow = overflow;
  return run(command, options);
}

}  // namespace korvo_client::child_process
