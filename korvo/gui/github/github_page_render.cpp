/*
 * Builds the page's element tree from the inputs and changes no state. render_github picks the
 * body by the kind of the top route and sets it in a centred, scrolled column under the header;
 * clicks leave as commands through on_press. A repository's view joins two sources, the account's
 * listing for the title, badges and counts and the page's slots for the rows, and either can be
 * there without the other. The load states then choose between rows, notices, an empty block and a
 * loading block.
 */
#include "korvo/gui/github/github_page_render.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "korvo/gui/github/github_blocks.h"
#include "korvo/gui/github/github_detail_view.h"
#include "korvo/gui/github/github_item_rows.h"
#include "korvo/gui/github/github_page.h"
#include "korvo/gui/github/github_repo_row.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/relative_time.h"
#include "korvo/gui/style/tabs.h"

namespace korvo::gui::github {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::ButtonKind;
using style::to_hsla;

// Added to the UI text size to give the column's greatest width: a size of 13 gives 960 px.
constexpr float kColumnExtra = 947;

// Two below the UI size but not under 8: 13 gives 11, while 9 gives 8.
float small_size(const GithubLook& look) { return std::max(look.ui_size - 2, 8.0f); }

Element header_button(const GithubInputs& in, std::string id, std::string label, ButtonKind kind,
                      GithubCommand command) {
  return style::text_button(std::move(id), std::move(label), kind, in.look.theme, true,
                            small_size(in.look), 24, 8)
      .on_click(on_press(in, std::move(command)));
}

Element render_header(const GithubInputs& in, const GithubNav& top) {
  Element actions = div().flex().flex_row().gap(px(6));
  // A pull request or issue pins the repository it belongs to; the repository list names none and
  // gets no pin button.
  if (auto repo = route_repo(top)) {
    const bool pinned = is_pinned(in.pinned, *repo);
    actions.child(header_button(in, "korvo-github-pin", pinned ? "Unpin" : "Pin",
                                ButtonKind::Secondary, PinPressed{*repo}));
  }
  actions.child(header_button(in, "korvo-github-refresh", "Refresh", ButtonKind::Secondary,
                              RefreshPressed{}));
  // The same lookup that copy_link does on a click, so Copy Link is offered only where there is an
  // address to copy.
  if (page_link(top, in.account.repositories)) {
    actions.child(header_button(in, "korvo-github-copy", "Copy Link", ButtonKind::Secondary,
                                CopyLinkPressed{}));
    actions.child(header_button(in, "korvo-github-open", "Open on GitHub", ButtonKind::Primary,
                                OpenLinkPressed{}));
  }
  return div()
      .id("korvo-github-header")
      .flex()
      .flex_row()
      .items_center()
      .justify_between()
      .px(px(16))
      .py(px(8))
      .child(header_button(in, "korvo-github-back", "‹ Back", ButtonKind::Secondary, BackPressed{}))
      .child(std::move(actions));
}

// Before the first listing there is no count to show, so zero is not claimed early. After it, 1
// gives "1 repository" and 0 or 2 the plural. The order named here is the one the rows arrive in;
// render_repos does not sort them.
std::string repos_subtitle(const GithubState& g) {
  if (!g.loaded) return "Asking GitHub…";
  const std::size_t n = g.repositories.size();
  return fmt::format("{} {} · most recently pushed first", n,
                     n == 1 ? "repository" : "repositories");
}

Element render_repos(const GithubInputs& in) {
  const GithubLook& look = in.look;
  const GithubState& g = in.account;
  Element column = div().flex().flex_col();
  column.child(title_block(look, "Repositories", repos_subtitle(g)));
  // Added ahead of the check for an empty list, so a failure shows both above the repositories
  // still held and above an empty block. An error hides the note.
  if (g.error) {
    column.child(notice_line(look, *g.error));
  } else if (g.note) {
    column.child(notice_line(look, *g.note));
  }
  // Without rows, loaded tells an account that has none from a listing that has not come yet.
  if (g.repositories.empty()) {
    column.child(g.loaded ? empty_block(look, "No repositories",
                                        "GitHub lists none for this account.", false)
                          : empty_block(look, "Loading…", "Asking GitHub.", true));
    return column;
  }
  Element card = style::section_card(look.theme).id("korvo-github-list").mt(px(12));
  for (const RepoSummary& repo : g.repositories) card.child(render_repo_row(in, repo));
  return std::move(column).child(std::move(card));
}

// Public or Private is pushed for every repository, so the row is never empty; a repository that
// is both a fork and archived gets three badges, in that order.
std::vector<Badge> repo_badges(const RepoSummary& repo) {
  std::vector<Badge> badges{{repo.is_private ? "Private" : "Public", Tint::None}};
  if (repo.fork) badges.push_back({"Fork", Tint::None});
  if (repo.archived) badges.push_back({"Archived", Tint::Alert});
  return badges;
}

// Parts without a value are left out together with their separator, since join puts one only
// between parts. With language "C++", 12 stars, no usable push time and branch "main" the line is
// "C++ · ★ 12 · default branch main". The stars are added in every case, so the line is never
// empty.
std::string meta_line(const RepoSummary& repo, std::int64_t now) {
  std::vector<std::string> parts;
  if (!repo.language.empty()) parts.push_back(repo.language);
  parts.push_back(fmt::format("★ {}", repo.stars));
  if (auto age = style::relative_time_since_at(repo.pushed_at, now)) {
    parts.push_back(fmt::format("pushed {}", *age));
  }
  if (!repo.default_branch.empty())
    parts.push_back(fmt::format("default branch {}", repo.default_branch));
  return fmt::format("{}", fmt::join(parts, " · "));
}

// The label is also part of the tab's element ids, as in "korvo-github-tab-Issues", so rewording
// it changes those ids too.
std::string_view tab_label(GithubTab tab) {
  switch (tab) {
    case GithubTab::Issues:
      return "Issues";
    case GithubTab::PullRequests:
      return "Pull Requests";
    case GithubTab::Actions:
      break;
  }
  return "Actions";
}

// Draws the three tabs in a fixed order. The marked one comes from the route on the stack, which
// select_tab rewrites, so each repository view in the stack remembers its own tab.
Element render_tabs(const GithubInputs& in, const RepoRoute& route, const RepoSummary* found) {
  const GithubLook& look = in.look;
  Element strip = div().id("korvo-github-tabs").flex().flex_row().gap(px(4)).pt(px(12));
  for (GithubTab tab : {GithubTab::Issues, GithubTab::PullRequests, GithubTab::Actions}) {
    Element content = div().flex().flex_row().items_center().gap(px(6)).child(
        korvo_ui::text(std::string(tab_label(tab))));
    // The counts come from the repository listing and not from the loaded rows, so they show
    // before a tab's list arrives and can differ from the number of rows. A repository outside the
    // listing has none, and Actions has none at all.
    if (found && tab != GithubTab::Actions) {
      const auto count = tab == GithubTab::Issues ? found->open_issues : found->open_pull_requests;
      content.child(div()
                        .id(fmt::format("korvo-github-tab-count-{}", tab_label(tab)))
                        .text_size(px(small_size(look)))
                        .text_color(to_hsla(look.theme.muted))
                        .child(korvo_ui::text(fmt::format("{}", count))));
    }
    strip.child(style::tab_item(fmt::format("korvo-github-tab-{}", tab_label(tab)),
                                std::move(content), tab == route.tab, look.theme,
                                std::max(look.ui_size, 8.0f))
                    .on_click(on_press(in, TabChosen{tab})));
  }
  return strip;
}

std::string_view empty_text(GithubTab tab) {
  switch (tab) {
    case GithubTab::Issues:
      return "No open issues";
    case GithubTab::PullRequests:
      return "No open pull requests";
    case GithubTab::Actions:
      break;
  }
  return "No workflow runs";
}

// Rows already held win: they stay on screen through a reload or a failure, with the failure's
// text under them, or the slot's note if nothing failed. Without rows the order of the checks
// below decides, and the loading block is what remains when there is no listing, failure or note,
// so an Idle slot shows it as well. The caller builds rows before this runs, and they are dropped
// if the slot is empty.
template <class Row>
Element render_slot(const GithubLook& look, const GithubList<Row>& slot, GithubTab tab,
                    Element rows) {
  const auto* failed = std::get_if<LoadFailed>(&slot.load);
  if (!slot.items.empty()) {
    Element body = div().flex().flex_col().child(std::move(rows));
    if (failed) {
      body.child(notice_line(look, failed->error));
    } else if (slot.note) {
      body.child(notice_line(look, *slot.note));
    }
    return body;
  }
  if (slot.loaded) return empty_block(look, std::string(empty_text(tab)), "", false);
  if (failed) return empty_block(look, "Couldn't load this", failed->error, false);
  if (slot.note) return empty_block(look, "Couldn't load this", *slot.note, false);
  return empty_block(look, "Loading…", "", true);
}

Element render_repo(const GithubInputs& in, const RepoRoute& route) {
  const GithubLook& look = in.look;
  const GithubPage& page = in.page;
  // Null when the listing has not arrived or does not hold this repository. The view then falls
  // back to the route's name without badges or details, while the tabs and their rows work as
  // usual. When it is found, the title takes the listing's spelling of the name.
  const RepoSummary* found = find_repo(in.account.repositories, route.name);
  Element column = div().flex().flex_col();
  if (!found) {
    column.child(title_block(look, route.name, ""));
  } else {
    column.child(title_block(look, found->full_name, found->url));
    column.child(badge_row(look, repo_badges(*found)));
    if (!found->description.empty()) column.child(secondary_line(look, found->description));
    column.child(secondary_line(look, meta_line(*found, look.now)).id("korvo-github-meta"));
  }
  column.child(render_tabs(in, route, found));
  Element body = div().id("korvo-github-tab-body").pt(px(12));
  // The slots belong to the page and not to the route: they hold the lists of page.repo, which
  // select_repo sets before a plain load of this view.
  switch (route.tab) {
    case GithubTab::Issues:
      body.child(render_slot(look, page.issues, route.tab,
                             render_item_rows(in, page.issues.items, false)));
      break;
    case GithubTab::PullRequests:
      body.child(
          render_slot(look, page.pulls, route.tab, render_item_rows(in, page.pulls.items, true)));
      break;
    case GithubTab::Actions:
      body.child(render_slot(look, page.runs, route.tab, render_run_rows(in, page.runs.items)));
      break;
  }
  return std::move(column).child(std::move(body));
}

// The route must be a pull request or an issue: std::get throws on any other kind. render_github
// keeps to this by handling the repository list and repositories first.
Element render_detail(const GithubInputs& in, const GithubNav& route) {
  const GithubLook& look = in.look;
  const GithubPage& page = in.page;
  const std::string repo = route_repo(route).value_or("");
  const std::uint64_t number = std::holds_alternative<PullRoute>(route)
                                   ? std::get<PullRoute>(route).number
                                   : std::get<IssueRoute>(route).number;
  if (const auto* failed = std::get_if<DetailFailed>(&page.detail)) {
    return div()
        .flex()
        .flex_col()
        .items_center()
        .child(empty_block(look, "Couldn't load this", failed->error, false))
        .child(style::text_button("korvo-github-retry", "Try Again", ButtonKind::Secondary,
                                  look.theme, true, std::max(look.ui_size, 8.0f), 28, 12)
                   .on_click(on_press(in, RetryPressed{})));
  }
  if (std::holds_alternative<DetailLoading>(page.detail)) {
    return empty_block(look, "Loading…", fmt::format("{}#{}", repo, number), true);
  }
  // With Failed and Loading returned above, the detail is DetailShown here.
  return render_detail_view(in, route);
}

}  // namespace

Element render_github(const GithubInputs& in) {
  const GithubPage& page = in.page;
  const GithubLook& look = in.look;
  Element root = div().id("korvo-github-page").size_full().flex().flex_col();
  // No header is drawn either, since its buttons need a top route to act on.
  if (page.stack.empty()) return root;
  // The repo pointer taken below points into this copy, so it has to outlive the building of the
  // content.
  const GithubNav top = page.stack.back();
  Element content;
  if (std::holds_alternative<ReposRoute>(top)) {
    content = render_repos(in);
  } else if (const auto* repo = std::get_if<RepoRoute>(&top)) {
    content = render_repo(in, *repo);
  } else {
    content = render_detail(in, top);
  }
  // The header stays outside the scrolled element and so keeps its place. The zero minimum height
  // lets that element shrink below its content; without it a long list would stretch the page
  // instead of scrolling.
  return std::move(root)
      .child(render_header(in, top))
      .child(div()
                 .id("korvo-github-page-scroll")
                 .flex_1()
                 .min_h(px(0))
                 .overflow_y_scroll()
                 .flex()
                 .flex_col()
                 .items_center()
                 .px(px(16))
                 .pb(px(24))
                 .child(div()
                            .id("korvo-github-column")
                            .flex()
                            .flex_col()
                            .w_full()
                            .max_w(px(look.ui_size + kColumnExtra))
                            .child(std::move(content))));
}

}  // namespace korvo::gui::github
