// korvo/gui/github/github_repo_row.h — a row of the GitHub page's repository list.
//   card.child(render_repo_row(in, repo));
#pragma once

#include "korvo/gui/github/github_view_inputs.h"
#include "korvo/gui/github_repos.h"
#include "korvo_ui/element.h"

namespace korvo::gui::github {

// "korvo-github-list-{name}": the name (without the owner when it is the login's), its pills,
// the description or caption, the counters and the pin chip "korvo-github-list-pin-{name}".
korvo_ui::Element render_repo_row(const GithubInputs& in, const RepoSummary& repo);

}  // namespace korvo::gui::github
