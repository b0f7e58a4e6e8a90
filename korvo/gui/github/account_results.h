// korvo/gui/github/account_results.h — the GitHub account's side of the window's GitHub state:
// one worker answer folded in (a probe, a repository list, a pinned repository's summary), the
// cached account shown before the first probe answers, and which pinned repositories still need
// their summary. Pure steps on the state; the event pump starts the workers and shows the toasts.
//   auto applied = github::apply_result(state, std::move(message));
//   if (applied.load_repositories) spawn_github_repos_fetch(view, cx, false);
#pragma once

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "korvo/gui/github/account_port.h"
#include "korvo/gui/github_repos.h"

namespace korvo::gui::github {

using AccountResult = std::variant<AccountProbed, ReposLoaded, SummaryLoaded>;

struct Applied {
  std::optional<std::string> error;  // a forced list's failure, for the toast "GitHub: {}"
  bool changed = true;
  bool load_repositories = false;  // a probe signed in: the list is to be loaded, not forced
};

// A login other than the stored one empties the list, the details and the requested names.
Applied apply_result(GithubState& state, AccountResult result);

// The cached login and, when there is one, its cached list (marked loaded).
void restore_cached(GithubState& state, GithubAccount& account);

// The names of `pinned`, in order, that have no summary and were not asked for (the check is
// on the lower-cased name).
std::vector<std::string> pinned_to_request(const GithubState& state,
                                           std::span<const std::string> pinned);

// ASCII lower case: how the details and the requested names are keyed.
std::string lower_name(std::string_view name);

}  // namespace korvo::gui::github
