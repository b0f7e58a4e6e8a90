// korvo_client/github/run.h — the one place that runs `gh` and `git` for the GitHub features: a
// shell script that widens the search path, changes into the checkout's folder and execs the
// program with every word single-quoted, here through /bin/sh or on a saved machine over ssh,
// with optional standard input and a time limit of its own (child_process::run has none).
//   GhContext here{"~/src/app", std::nullopt};
//   auto out = github::run_command(here, 30, "gh", {"pr", "view", "12"}, std::nullopt);
//   if (out && out->code == 0) use(out->stdout_text);
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/ssh_target.h"

namespace korvo_client::github {

// Every command of the GitHub features gets this long.
inline constexpr std::uint64_t kCommandSeconds = 30;
// How often a running command is asked whether it has ended.
inline constexpr std::chrono::milliseconds kPollInterval{15};

inline constexpr std::string_view kTimedOut = "GitHub did not answer in time.";

// Where a command runs: `dir` (empty or blank: the shell's starting folder; "~" and "~/…" are
// taken from the home folder of the machine that runs it) on this computer, or on `target`.
struct GhContext {
  std::string dir;
  std::optional<transport::SshTarget> target;
};

// What a command that ended on its own left behind. Both texts are valid UTF-8 (ill-formed bytes
// become U+FFFD).
struct GhOutput {
  std::string stdout_text;
  std::string stderr_text;
  std::optional<std::int32_t> code;  // none when a signal ended it
};

// Runs `program` with `args` as the script below says and waits at most `seconds` for it:
// "couldn't reach the host: …" when it cannot start, "couldn't wait for gh: …" when waiting
// fails, kTimedOut when the limit passes (the child's process group, which holds everything it
// started, is then killed, the child reaped and its output readers told to stop and let go). A
// non-zero exit is not an error. `input`,
// even empty, is fed on a pipe; without it standard input is the null device. A run of "gh"
// that ended on its own is noted in the network log. Blocks: worker threads only.
std::expected<GhOutput, std::string> run_command(const GhContext& context, std::uint64_t seconds,
                                                 std::string_view program,
                                                 const std::vector<std::string>& args,
                                                 std::optional<std::string_view> input);

// The script run_command runs: the path and environment preamble, the change of folder when
// `dir` is not blank (exit 66 and "no such directory: …" when it fails), then exec of the
// program and its arguments, every word through git::shell_quote.
std::string command_script(std::string_view dir, std::string_view program,
                           const std::vector<std::string>& args);

}  // namespace korvo_client::github
