// korvo_client/git_status.h — the state of a session's git checkout and its recent commit log, as
// the daemon reports them for the git history tab. The daemon runs git; these calls only ask and
// read the reply, leniently: mistyped members take defaults and unreadable commits are dropped.
// Both calls block: worker threads only.
//   auto status = git_status::git_status(client);
//   auto log = git_status::git_log(client, 50);
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/control_fwd.h"
#include "korvo_client/json_fwd.h"

namespace korvo_client::git_status {

// The result of "git.status".
struct GitStatus {
  std::string branch{};
  std::optional<std::string> upstream{};  // never empty
  std::uint32_t ahead = 0;                // larger counts are capped at the 32-bit maximum
  std::uint32_t behind = 0;
  std::uint32_t stashes = 0;  // the number of stash entries; the entries are not read

  friend bool operator==(const GitStatus&, const GitStatus&) = default;
};

enum class RefKind {
  Head,    // the checked-out position: the branch HEAD points to, or a bare detached HEAD
  Branch,  // any other ref, local or remote
  Tag,
};

// One decoration of a commit.
struct GitRef {
  std::string name{};
  RefKind kind = RefKind::Branch;

  friend bool operator==(const GitRef&, const GitRef&) = default;
};

// One entry of "git.log".
struct GitCommit {
  std::string sha{};
  std::string subject{};
  std::string author{};
  std::string when{};  // a display text from the daemon, passed on as it comes
  std::vector<GitRef> refs{};

  friend bool operator==(const GitCommit&, const GitCommit&) = default;
};

// A commit's decorations in the shape git prints them, "(HEAD -> main, origin/main, tag: v1)",
// split into refs in their order. Every leading "(" and trailing ")" is stripped and empty
// segments are dropped; any text yields some list, never an error.
std::vector<GitRef> parse_refs(std::string_view refs);

// "git.status" {}. Fails with Control "git.status: unrecognized reply" when the result is not an
// object with a `branch` member (of any type); every other field falls back to its default.
std::expected<GitStatus, Error> git_status(ControlClient& client);
// The reading of a "git.status" result; none where git_status fails.
std::optional<GitStatus> read_git_status(const Json& result);

// "git.log" {n}: the readable entries of the result's `commits`, in the reply's order; an entry
// that is not an object or lacks a string `sha` is dropped. No `commits` array gives none.
std::expected<std::vector<GitCommit>, Error> git_log(ControlClient& client, std::uint32_t count);
// The reading of a "git.log" result.
std::vector<GitCommit> read_git_log(const Json& result);

}  // namespace korvo_client::git_status
