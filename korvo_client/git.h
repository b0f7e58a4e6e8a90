// korvo_client/git.h — the conventions every host operation shares (shell quoting, home folders)
// and the small git runners of the worktree and staging actions. A host is this computer when
// the target is null, else a saved machine reached over ssh. Every call blocks until its child
// process ends: run them on worker threads. Failures are ready-to-show texts.
//   auto out = git::run_in_dir(machine, "/src/app", {"status", "--porcelain"});
//   if (!out) toast(out.error());
#pragma once

#include <cstddef>
#include <expected>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/ssh_target.h"

namespace korvo_client::git {

// `word` between single quotes, each single quote inside written as '\''. Always quoted; the
// empty word becomes ''.
std::string shell_quote(std::string_view word);

// The remote user's home folder, trimmed; empty when ssh cannot run or the command fails.
std::string remote_home(const transport::SshTarget& target);

// "~" and "~/..." against $HOME ("/" when unset or not UTF-8); anything else trimmed only.
std::string expand_local(std::string_view path);
// "~" and "~/..." against `remote_home`; unchanged (trimmed) while the home is not known.
std::string expand_remote(std::string_view path, std::string_view remote_home);

// Creates `folder` with its parents and runs `git init --quiet` in it (this computer only).
std::expected<void, std::string> init_repository(std::string_view folder);

// The most standard output run_in_dir takes from git; more is an error, never a silent cut.
inline constexpr std::size_t kGitOutputLimit = std::size_t{64} << 20;

// `git -C folder words...` and its whole standard output. The words are fixed option words
// (never data), so a remote command line carries them unquoted. Output past `output_limit`
// fails with "git <first word> printed more than <limit> bytes", and git is stopped there.
std::expected<std::string, std::string> run_in_dir(const transport::SshTarget* host,
                                                   std::string_view folder,
                                                   std::initializer_list<std::string_view> words,
                                                   std::size_t output_limit = kGitOutputLimit);

// `git -C folder words... paths...` with empty standard input. `words` begin with
// "--literal-pathspecs" and end with "--" so that paths are taken literally; `fallback` is the
// error when git fails silently. Starts nothing when `paths` is empty.
std::expected<void, std::string> run(const transport::SshTarget* host, std::string_view folder,
                                     std::initializer_list<std::string_view> words,
                                     const std::vector<std::string>& paths,
                                     std::string_view fallback);

}  // namespace korvo_client::git
