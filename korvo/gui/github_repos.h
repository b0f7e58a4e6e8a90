// korvo/gui/github_repos.h — the window's GitHub state as the sidebar reads it (the account, the
// cached repository list and how its loading went), and the choices the sidebar makes from it:
// which repositories to list (the pinned ones, then recent ones up to three) and how to name
// them. The GitHub upkeep writes the state; everything here is pure.
//   for (const RepoSummary* repo : collect_rows(github, settings.github_pinned, 3)) ...
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvo::gui {

struct RepoSummary {
  std::string full_name{};  // "owner/name"
  std::string description{};
  std::string language{};
  std::uint64_t stars = 0;
  std::uint64_t open_issues = 0;
  std::uint64_t open_pull_requests = 0;
  bool is_private = false;
  bool fork = false;
  bool archived = false;
  std::string pushed_at{};  // GitHub's form, "2024-01-15T10:30:00Z"; empty when unknown
  std::string url{};        // its web page, as `gh` gave it
  std::string default_branch{};
  friend bool operator==(const RepoSummary&, const RepoSummary&) = default;
};

enum class GithubAccountStatus : std::uint8_t { None, Probing, SignedIn, Advice };

struct GithubState {
  GithubAccountStatus status = GithubAccountStatus::None;
  std::string advice;                          // with Advice: how to install `gh` or sign in
  bool gh_missing = false;                     // with Advice: `gh` is not installed
  std::optional<std::string> login;            // whose repositories the cache holds
  std::vector<RepoSummary> repositories;       // the cache, in its order
  std::map<std::string, RepoSummary> details;  // fetched pinned ones, by lower-cased name
  bool loaded = false;                         // a repository list arrived
  bool loading = false;
  std::optional<std::string> error;  // why the last list failed
  std::optional<std::string> note;   // what came with the list
  std::uint64_t fetched_at = 0;      // the list's, in Unix seconds
  // When the account was last probed or its list last refreshed by the 120 s cycle.
  std::optional<std::chrono::steady_clock::time_point> last_probe;
  std::set<std::string> requested;  // lower-cased pinned names whose summary was asked for
};

// The repositories to list: every one named in `pinned` that can be found (in the cache by full
// name ignoring ASCII case, else among the details by lower-cased name), in `pinned` order and
// never cut; then cached ones in cache order, skipping archived and listed ones, while fewer
// than `limit` are listed.
std::vector<const RepoSummary*> collect_rows(const GithubState& github,
                                             std::span<const std::string> pinned,
                                             std::size_t limit);

// The GitHub section's RECENT list offers this many repositories at most.
inline constexpr std::size_t kRecentRepositoryLimit = 8;

// Up to `limit` repositories of `listing`, in its order, whose full name equals no pinned name
// (ASCII case ignored: a pin spelt in other capitals still hides its repository).
std::vector<const RepoSummary*> recent_unpinned(std::span<const RepoSummary> listing,
                                                std::span<const std::string> pinned,
                                                std::size_t limit = kRecentRepositoryLimit);

// The row's name: `full_name` without its owner when the owner is `login` (ASCII case ignored).
std::string_view repo_label(std::string_view full_name, const std::optional<std::string>& login);

// "Private", "Fork", "Archived" as they apply, the language (when not empty) and "pushed {} ago"
// with the age of `pushed_at` at `now_seconds` (Unix; left out when it does not parse), joined
// with " · ".
std::string branch_caption(const RepoSummary& repo, std::int64_t now_seconds);

// The current time in Unix seconds, as branch_caption takes it.
std::int64_t unix_now();

}  // namespace korvo::gui
