// korvo/gui/github/github_repo_row.h — the rows of the GitHub page's lists: a repository of the
// account's list, an issue or pull request, a workflow run, and the loaded detail's view.
//   card.child(render_repo_row(view, look, repo));
#pragma once

#include <span>

#include "korvo/gui/github/github_blocks.h"
#include "korvo/gui/github/github_page.h"
#include "korvo_ui/element.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::github {

// "korvo-github-list-{name}": the name (without the owner when it is the login's), its pills,
// the description or caption, the counters and the pin chip "korvo-github-list-pin-{name}".
korvo_ui::Element render_repo_row(KorvoView& view, const GithubLook& look, const RepoSummary& repo);

// The tab's rows: one title line each.
korvo_ui::Element render_item_rows(KorvoView& view, const GithubLook& look,
                                   std::span<const ItemSummary> items, bool pulls);
korvo_ui::Element render_run_rows(KorvoView& view, const GithubLook& look,
                                  std::span<const RunSummary> runs);
// The loaded pull request or issue of `route`.
korvo_ui::Element render_detail_view(KorvoView& view, const GithubLook& look,
                                     const GithubNav& route);

}  // namespace korvo::gui::github
