// testing/fake_dasko/live/git_run.h — git over a workspace's folder, for the API methods that
// answer from a real checkout: run with argv (never a shell), so that paths a window sends are
// only ever words, and parse what the porcelain formats print. The parsers are pure.
//   auto out = git_output(folder, {"status", "--porcelain=v2", "--branch"});
//   auto hunks = parse_unified_diff(*out);
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvo_testing::fake_dasko::live {

// `git -C folder args...` and its standard output; the reason is git's own message, trimmed.
// `environment` adds "NAME=value" settings (the demo's commit dates and author).
std::expected<std::string, std::string> git_output(
    const std::filesystem::path& folder, const std::vector<std::string>& args,
    const std::vector<std::pair<std::string, std::string>>& environment = {});

// The checkout's top folder, none when `folder` is not inside one.
std::optional<std::filesystem::path> repository_root(const std::filesystem::path& folder);

// `git status --porcelain=v2 --branch`'s header: the branch (empty when detached), the upstream
// and how far ahead and behind it.
struct BranchState {
  std::string branch;
  std::optional<std::string> upstream;
  std::uint64_t ahead = 0;
  std::uint64_t behind = 0;
};
BranchState parse_branch_state(std::string_view porcelain_v2);

// One changed path of `git status --porcelain=v1 -z`, in the daemon's layers: "staged",
// "worktree", "untracked" or "conflict", each with a status word.
struct ChangedPath {
  std::string path;
  std::string old_path;  // `path` unless renamed or copied
  std::string layer;
  std::string status;  // "modified", "added", "deleted", "renamed", "copied", "untracked",
                       // "conflict"
};
std::vector<ChangedPath> parse_status_z(std::string_view porcelain_z);

// `git diff --numstat -z`: additions and deletions per path; none for a binary file.
struct LineCounts {
  std::string path;
  std::optional<std::uint64_t> additions;
  std::optional<std::uint64_t> deletions;
};
std::vector<LineCounts> parse_numstat_z(std::string_view numstat_z);

// The hunks of a unified diff of one file, lines numbered in the old and the new version.
struct HunkLine {
  char kind = ' ';  // ' ' context, '+' addition, '-' deletion
  std::optional<std::uint32_t> old_line;
  std::optional<std::uint32_t> new_line;
  std::string text;
};
struct Hunk {
  std::string header;
  std::vector<HunkLine> lines;
};
struct UnifiedDiff {
  std::vector<Hunk> hunks;
  bool binary = false;
};
UnifiedDiff parse_unified_diff(std::string_view diff);

// `relative` inside `root` as a full path; none when it is absolute or climbs out with "..".
std::optional<std::filesystem::path> inside(const std::filesystem::path& root,
                                            std::string_view relative);

}  // namespace korvo_testing::fake_dasko::live
