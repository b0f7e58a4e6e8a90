// korvo_client/github/repo.h — one checkout that `gh` and `git` run in, here or on a saved
// machine: which GitHub repository its origin is, its pull requests and issues with their
// details, comments on them, and a pull request proposed and created from its branch. Every
// command gets kCommandSeconds (a push kPushSeconds); every call blocks, so run it on a worker.
// Failures are ready-to-show texts.
//   GhRepo checkout{"~/src/app", "gh", std::nullopt, std::nullopt};
//   auto detail = checkout.pull(42);
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/github/records.h"
#include "korvo_client/github/run.h"
#include "korvo_client/github/state.h"
#include "korvo_client/json_fwd.h"
#include "korvo_client/ssh_target.h"

namespace korvo_client::github {

// `git push` may take longer than a question to GitHub.
inline constexpr std::uint64_t kPushSeconds = 90;

// The GitHub host an origin must name to be a repository gh can be asked about.
inline constexpr std::string_view kGithubHost = "github.com";

// The fields of `pr list` that make a pull list item.
inline constexpr std::string_view kPullListFields =
    "number,title,state,author,labels,updatedAt,url,isDraft,headRefName,baseRefName,"
    "reviewDecision";

enum class ListState { Open, Closed, Merged, All };
// The word gh takes after "--state".
std::string_view state_word(ListState state);

enum class CommentKind { Issue, Pull };

struct GhRepo {
  std::string dir;  // empty: no change of folder
  std::string program = "gh";
  std::optional<transport::SshTarget> target;  // none: this computer
  std::optional<std::string> repo;             // owner/name passed with "-R"

  GhContext context() const { return {dir, target}; }

  // gh's JSON answer to `args` (plus "-R" and `repo` when set). Without `repo`, a complaint
  // about several remotes or a missing default is asked once more with the origin's owner/name.
  std::expected<Json, std::string> view(std::vector<std::string> args) const;
  // The origin remote's owner/name on kGithubHost, in the case it is written.
  std::expected<std::string, std::string> origin_slug() const;

  std::expected<GhPullDetail, std::string> pull(std::uint64_t number) const;
  std::expected<GhIssueDetail, std::string> issue(std::uint64_t number) const;

  // The state of `gh` for this folder: Ready with the repository's facts, or why not.
  GhState probe() const;
  std::expected<std::vector<GhPull>, std::string> pulls(ListState state, std::uint32_t limit) const;
  std::expected<std::vector<GhIssue>, std::string> issues(ListState state,
                                                          std::uint32_t limit) const;
  // The new comment's address as gh prints it. The body goes to gh's standard input as given.
  std::expected<std::string, std::string> comment(CommentKind kind, std::uint64_t number,
                                                  std::string_view body) const;

  // A pull request of the checked-out branch into the default branch, as it would be proposed.
  std::expected<GhPullDraft, std::string> pull_draft() const;
  // Pushes the branch first when its upstream lacks commits (or it has none), then creates the
  // pull request into `base` with `body` on gh's standard input.
  std::expected<GhCreatedPull, std::string> create_pull(std::string_view title,
                                                        std::string_view base,
                                                        std::string_view body, bool draft) const;

 private:
  std::expected<GhOutput, std::string> run(std::string_view program,
                                           const std::vector<std::string>& args,
                                           std::uint64_t seconds = kCommandSeconds,
                                           std::optional<std::string_view> input = {}) const;
  std::expected<std::string, std::string> current_branch() const;
  // True when `git rev-list --count @{upstream}..HEAD` says exactly "0".
  bool upstream_has_everything() const;
};

// The proposal's title from a branch: "fix/login-page_layout" gives "Login page layout".
std::string title_from_branch(std::string_view branch);
// The number at the end of a pull request's address ("…/pull/42" gives 42).
std::optional<std::uint64_t> number_from_url(std::string_view url);

}  // namespace korvo_client::github
