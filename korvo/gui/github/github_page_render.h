// korvo/gui/github/github_page_render.h — the GitHub page drawn: the header over a non-empty
// stack, then in a scrolled column the repository list, a repository with its tabs and their
// rows, or a pull request or issue: loading, failed or its detail.
//   Element page = github::render_github(in);
#pragma once

#include "korvo/gui/github/github_view_inputs.h"
#include "korvo_ui/element.h"

namespace korvo::gui::github {

// An empty page area while the stack is empty.
korvo_ui::Element render_github(const GithubInputs& in);

}  // namespace korvo::gui::github
