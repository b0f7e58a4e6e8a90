// korvo/gui/github/github_detail_view.h — a loaded pull request or issue on the GitHub page: the
// title block, the badges, the lines under the title, the labels, the DESCRIPTION section with
// the parsed description and the COMMENTS section with one block per comment. The bodies are the
// page's parsed documents; nothing is parsed here. Relative times come from the look's `now`.
//   content = render_detail_view(in, route);
#pragma once

#include "korvo/gui/github/github_page.h"
#include "korvo/gui/github/github_view_inputs.h"
#include "korvo_ui/element.h"

namespace korvo::gui::github {

// The shown detail of `route` ("korvo-github-detail"); an empty element while none is shown.
// Document i is "korvo-github-doc-{i}", comment k (from 0) "korvo-github-comment-{k}".
korvo_ui::Element render_detail_view(const GithubInputs& in, const GithubNav& route);

}  // namespace korvo::gui::github
