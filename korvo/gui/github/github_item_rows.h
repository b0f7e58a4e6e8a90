// korvo/gui/github/github_item_rows.h — the rows of a repository's tabs: an issue or pull request
// (its icon, title with the "Draft" pill and caption; a click opens its page) and a workflow run
// (its status icon, title or workflow and caption; a click opens its web page), each list in a
// section card.
//   body.child(render_item_rows(in, page.pulls.items, true));
#pragma once

#include <span>

#include "korvo/gui/github/github_page.h"
#include "korvo/gui/github/github_view_inputs.h"
#include "korvo_ui/element.h"

namespace korvo::gui::github {

// "korvo-github-issues" or "korvo-github-pulls", one row "korvo-github-{issue|pull}-{number}"
// per item; a row's icon is "korvo-github-{issue|pull}-{number}-icon".
korvo_ui::Element render_item_rows(const GithubInputs& in, std::span<const ItemSummary> items,
                                   bool pulls);
// "korvo-github-runs", one row "korvo-github-run-row-{id}" per run, its icon "…-icon".
korvo_ui::Element render_run_rows(const GithubInputs& in, std::span<const RunSummary> runs);

}  // namespace korvo::gui::github
