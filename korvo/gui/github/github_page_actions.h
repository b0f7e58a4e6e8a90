// korvo/gui/github/github_page_actions.h — what the GitHub page does in the window: loading what
// its top view needs (plain or forced), the workers that fetch lists and details, the header's
// buttons and the step of the event pump that applies the workers' answers. UI thread.
//   github::open(page, route, true); github::github_refresh(view, cx);
#pragma once

#include <string>

#include "korvo/gui/github/github_page.h"

namespace korvo_ui {
class Context;
}

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::github {

// Opens the page at `route` alone on its stack and loads it (the window's github_navigate).
void github_navigate(KorvoView& view, korvo_ui::Context& cx, GithubNav route);

// Loads what the top view needs without forcing; with `forced`, asks GitHub past the cache.
void github_refresh(KorvoView& view, korvo_ui::Context& cx);
void github_reload(KorvoView& view, korvo_ui::Context& cx);

// Asks for `tab`'s list of `repo` on a worker, unless that list is loading already.
void github_fetch_list(KorvoView& view, korvo_ui::Context& cx, const std::string& repo,
                       GithubTab tab, bool forced);
void github_fetch_detail(KorvoView& view, korvo_ui::Context& cx, const GithubNav& page,
                         bool forced);

// The header's Back, the pin toggle, Copy Link and Open on GitHub.
void github_back(KorvoView& view, korvo_ui::Context& cx);
void toggle_pin(KorvoView& view, const std::string& repo);
void copy_link(KorvoView& view, korvo_ui::Context& cx);
void open_link(KorvoView& view);
// A tab click: stored in the top repository view, then its list asked for.
void select_tab(KorvoView& view, korvo_ui::Context& cx, GithubTab tab);

// Pump ("github page results"): true when the page changed.
bool github_page_results(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui::github
