// korvo_client/commit.h — one commit of a repository on a host, read from a single `git show` and
// returned as a record: author, date, message, and per changed file its status and numbered hunk
// lines. The history tab and the agent's hub show it. Reading is bounded (2 MiB of git output,
// 4,000 stored lines, 2,000 characters a line) and the record says when it was cut.
//   auto view = commit::show_commit(machine, "/src/app", "1a2b3c4d");
//   if (view && view->truncated) note("larger than the tab reads");
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/ssh_target.h"

namespace korvo_client::commit {

inline constexpr std::size_t kOutputLimit = 2097152;
inline constexpr std::size_t kLineBudget = 4000;
inline constexpr std::size_t kLineTextLimit = 2000;  // characters

enum class LineKind { Context, Added, Removed };

struct CommitLine {
  std::string text;  // without its marker; cut to kLineTextLimit characters and "…"
  // Line numbers in the old version (context and removed lines) and the new one (context and
  // added lines); `new` alone would be a keyword.
  std::optional<std::uint32_t> old_line;
  std::optional<std::uint32_t> new_line;
  LineKind kind = LineKind::Context;

  friend bool operator==(const CommitLine&, const CommitLine&) = default;
};

struct CommitHunk {
  std::string header;  // the whole "@@ ... @@ section" line
  std::vector<CommitLine> lines;

  friend bool operator==(const CommitHunk&, const CommitHunk&) = default;
};

struct CommitFile {
  std::string path;          // after the commit (the deleted path for a deletion)
  std::string old_path;      // before the commit; equal to `path` unless renamed
  std::string status = "M";  // "M", "A", "D" or "R"
  std::vector<CommitHunk> hunks;
  std::uint32_t additions = 0;  // stored added lines
  std::uint32_t deletions = 0;  // stored removed lines
  bool binary = false;

  friend bool operator==(const CommitFile&, const CommitFile&) = default;
};

struct CommitView {
  std::string hash;
  std::string author;
  std::string date;  // "%Y-%m-%d %H:%M"
  std::string message;
  std::vector<CommitFile> files;  // in patch order
  bool truncated = false;

  friend bool operator==(const CommitView&, const CommitView&) = default;
};

// Whether `hash` is 4 to 64 hexadecimal digits (either case).
bool is_commit_hash(std::string_view hash);

// The commit `hash` of the repository at `folder` on `host` (this computer when null): a merge
// as its change against the first parent, renames detected. Errors are ready-to-show texts:
// "`{hash}` is not a commit hash" before git runs, "couldn't run git: {error}", or git's own
// standard error ("git show failed" when it said nothing). Blocks: run it on a worker thread.
std::expected<CommitView, std::string> show_commit(const transport::SshTarget* host,
                                                   std::string_view folder, std::string_view hash);

// Reads the output of the `git show` that show_commit runs. `truncated` marks output that was
// already cut at the read limit.
CommitView parse_show_output(std::string_view output, bool truncated);

}  // namespace korvo_client::commit
