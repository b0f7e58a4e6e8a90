// korvo/gui/overview/overview_refresh.h — the overview's GitHub refresh: the worker that reads the
// open pull requests, then the open issues, of up to five repositories (the pinned ones first),
// how their answers combine, and what the window keeps of the result.
//   if (spawn_overview_refresh(view, cx)) changed = true;   // opening and the pump's cadence
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "korvo_ui/entity.h"

namespace korvo::gui {
class GithubAccount;
class KorvoView;
namespace jobs {
struct OverviewRefreshed;
}  // namespace jobs
}  // namespace korvo::gui

namespace korvo::gui::overview {

// The overview reads this many repositories, besides any more that are pinned.
inline constexpr std::size_t kOverviewRepositories = 5;

// The worker's body: repo_pulls for every name in order, then repo_issues, from the account's
// cache while it is fresh. Each kind gives the items of every answer in repository order, or the
// first failure's text when every answer failed.
jobs::OverviewRefreshed read_github_lists(GithubAccount& account,
                                          std::span<const std::string> names);

// Starts the worker when none runs, `github` and `github_repositories` are on, the account is
// signed in and a repository is picked; stamps the start for the cadence. A refused thread
// shows "failed to spawn thread" and the next cadence tries again. True when it started or
// failed to.
bool spawn_overview_refresh(KorvoView& view, korvo_ui::Context& cx);

// The worker's answer: a list replaces the held one and clears its error; an error keeps the
// held rows and is shown above them. The lists count as read from then on.
void apply_overview_refresh(KorvoView& view, jobs::OverviewRefreshed&& answer);

}  // namespace korvo::gui::overview
