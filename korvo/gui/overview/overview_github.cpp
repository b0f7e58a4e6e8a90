/*
 * Draws the GitHub column from state that was read elsewhere: the account's GithubState and the
 * lists, errors and lists_read flag of OverviewPage. render_github_column picks a notice for each
 * section, and section puts it above the rows that item_row builds. A notice does not replace
 * rows, so items still held stay visible and clickable under an error. A clicked row sends its
 * route to in.on as GithubItemOpened. The account phase is tested before anything the page holds,
 * and the issues section depends on the column for that test.
 */
#include "korvo/gui/overview/overview_github.h"

#include <fmt/format.h>

#include <utility>
#include <vector>

#include "korvo/gui/github_repos.h"
#include "korvo/gui/overview/overview_page_state.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/text_input/folder_picker.h"
#include "korvo_client/github/timestamps.h"

namespace korvo::gui::overview {
namespace {

using korvo_client::github::ItemSummary;
using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;

constexpr float kItemIcon = 14;
constexpr std::string_view kFromSidebar = "From the repositories in the sidebar.";

// The kind settles the icon, the meta line and the route, so it must match the list the item came
// from. An unreadable update time leaves the trailing slot empty and the row is still drawn.
Element item_row(const OverviewInputs& in, std::string id, const ItemSummary& item, ItemKind kind) {
  const OverviewLook& look = in.look;
  const std::int64_t now = in.now;
  std::optional<Element> age;
  if (auto text = item_age(item, now)) age = render_muted_label(look, std::move(*text));
  Element card = render_overview_card(
      look, CardSpec{.id = std::move(id),
                     .icon = style::icon(item_icon(item, kind)).size(px(kItemIcon)),
                     .title = item.title,
                     .meta = item_meta(item, kind),
                     .trailing = std::move(age),
                     .detail = {}});
  // PullRoute and IssueRoute are separate types, so both branches are wrapped in GithubRoute to
  // give the conditional one common type.
  github::GithubRoute route = kind == ItemKind::Pull
                                  ? github::GithubRoute(github::PullRoute{item.number, item.repo})
                                  : github::GithubRoute(github::IssueRoute{item.number, item.repo});
  return std::move(card).on_click(on_press(in.on, GithubItemOpened{std::move(route)}));
}

Element section(const OverviewInputs& in, std::string_view title,
                const std::optional<Notice>& notice, std::span<const ItemSummary> items,
                ItemKind kind) {
  const OverviewLook& look = in.look;
  // Both sections number their rows from 0, and the prefix keeps the ids apart:
  // korvo-overview-pull-0 and korvo-overview-issue-0.
  const std::string_view prefix =
      kind == ItemKind::Pull ? "korvo-overview-pull-" : "korvo-overview-issue-";
  Element body = card_list();
  // The notice goes in first so that it stands above any held rows. The loop runs whether or not
  // there is a notice.
  if (notice) body.child(empty_block(look, notice->title, notice->hint));
  for (std::size_t i = 0; i < items.size(); ++i) {
    body.child(item_row(in, fmt::format("{}{}", prefix, i), items[i], kind));
  }
  // The count is the number of items held, not a total from GitHub. After a failed read it still
  // counts the rows kept on the page.
  return section_panel(look, std::string(title), items.size(), std::move(body));
}

}  // namespace

// Folds four account statuses into three phases. None and Probing both mean that no answer has
// come yet, so they share Checking.
GhPhase gh_phase(const GithubState& state) {
  switch (state.status) {
    case GithubAccountStatus::SignedIn:
      return GhPhase::Ready;
    case GithubAccountStatus::Advice:
      return GhPhase::Unusable;
    case GithubAccountStatus::None:
    case GithubAccountStatus::Probing:
      break;
  }
  return GhPhase::Checking;
}

// The first match wins: account phase, read error, lists not read, empty list. An account still
// being checked therefore hides a read error, and an error shows even when rows are held.
std::optional<Notice> pulls_notice(const GithubState& state, const OverviewPage& page) {
  switch (gh_phase(state)) {
    case GhPhase::Checking:
      return Notice{"Checking GitHub…", "Pull requests appear once the GitHub CLI has answered."};
    case GhPhase::Unusable:
      return Notice{"GitHub isn't connected", state.advice};
    case GhPhase::Ready:
      break;
  }
  if (page.pulls_error) return Notice{"Couldn't read pull requests", *page.pulls_error};
  // Must come before the empty test, because a list that was never read is empty too and would be
  // reported as having no open pull requests.
  if (!page.lists_read) return Notice{"Reading pull requests…", std::string(kFromSidebar)};
  if (page.pulls.empty()) {
    return Notice{"No open pull requests",
                  "Nothing is waiting in the repositories in the sidebar."};
  }
  return std::nullopt;
}

// Takes no account state, so on its own it would say "Reading issues…" for a signed-out account.
// render_github_column calls it only in the Ready phase.
std::optional<Notice> issues_notice(const OverviewPage& page) {
  if (page.issues_error) return Notice{"Couldn't read issues", *page.issues_error};
  if (!page.lists_read) return Notice{"Reading issues…", std::string(kFromSidebar)};
  if (page.issues.empty()) {
    return Notice{"No open issues", "Nothing is open in the repositories in the sidebar."};
  }
  return std::nullopt;
}

std::string_view item_icon(const ItemSummary& item, ItemKind kind) {
  if (kind == ItemKind::Issue) return "circle-dot";
  return item.draft ? "git-pull-request-draft" : "git-pull-request";
}

std::string item_meta(const ItemSummary& item, ItemKind kind) {
  std::string meta = fmt::format("{} · #{} · {}", item.repo, item.number, item.author);
  // Comments are appended for issues only, and a count of 0 adds nothing. A pull request with 4
  // comments still reads "o/a · #12 · ana".
  if (kind == ItemKind::Issue && item.comments > 0) {
    meta += fmt::format(" · {} {}", item.comments, item.comments == 1 ? "comment" : "comments");
  }
  return meta;
}

// The timestamp text is parsed to Unix seconds, the unit now must also have.
// "2024-01-15T10:30:00Z" is 1705314600, and 172800 seconds later the age is "2d".
std::optional<std::string> item_age(const ItemSummary& item, std::int64_t now) {
  const auto then = korvo_client::github::unix_seconds(item.updated_at);
  if (!then) return std::nullopt;
  return text_input::relative_age(now, static_cast<std::int64_t>(*then));
}

// The width follows the interface font: at 13 px the column is 13 + 367 = 380 px. It does not
// shrink, so a neighbour in the same row has to give way.
Element render_github_column(const OverviewInputs& in) {
  const OverviewLook& look = in.look;
  const OverviewPage& page = in.page;
  Element column = div()
                       .id("korvo-overview-github")
                       .flex()
                       .flex_col()
                       .flex_shrink_0()
                       .gap(px(16))
                       .w(px(look.ui_size + kGithubColumnExtra))
                       .child(section(in, "PULL REQUESTS", pulls_notice(in.github, page),
                                      page.pulls, ItemKind::Pull)
                                  .id("korvo-overview-pulls"));
  // The pull requests section is always there to carry the account's notice; this one is added
  // only for a signed-in account, so the same notice is not needed twice.
  if (gh_phase(in.github) == GhPhase::Ready) {
    column.child(section(in, "ISSUES", issues_notice(page), page.issues, ItemKind::Issue)
                     .id("korvo-overview-issues"));
  }
  return column;
}

}  // namespace korvo::gui::overview
