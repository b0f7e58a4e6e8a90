// korvo/gui/left_sidebar/sidebar_github.cpp — the GitHub section: a few of the signed-in account's
// repositories (the pinned ones, then recent ones up to three), or the advice that gets `gh`
// working; a press opens the repository on the GitHub page.
#include <algorithm>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/github_repos.h"
#include "korvo/gui/left_sidebar/sidebar_sections.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/style/relative_time.h"
#include "korvo/gui/window/root/root_services.h"
#include "korvo/gui/window/root/sidebar_tip.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo/gui/window/view/sidebar_state.h"

namespace korvo::gui::left_sidebar {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using style::to_hsla;

// The cap handed to collect_rows together with the pinned names, so the section stays short
// however many repositories the account has.
constexpr std::size_t kListedRepositories = 3;
// One entry per placeholder bar. The section's test looks up a bar id that depends on there being
// four, so change the two together.
constexpr float kGithubSkeleton[] = {0.5f, 0.62f, 0.42f, 0.56f};

Element repository_row(KorvoView& v, const RepoSummary& repo, const SidebarCells& cells) {
  // One below the sidebar's text size but never under 8: a text size of 12 gives 11, and 8.5 gives
  // 8 instead of 7.5.
  const float chip_size = std::max(sidebar_text_size(v, 2) - 1, 8.0f);
  // The tooltip is headed by the full name because the row itself may show a shortened label.
  SidebarTip tip{repo.full_name, v.theme.panel_fg, {}, v.theme.panel};
  if (!repo.description.empty()) tip.lines.emplace_back(repo.description, v.theme.muted);
  tip.lines.emplace_back(fmt::format("★ {} · {} open issues · {} open pull requests", repo.stars,
                                     repo.open_issues, repo.open_pull_requests),
                         v.theme.muted);
  // The caption is worked out against the current time on each render. An empty one adds no line,
  // so the tooltip has no blank row.
  if (std::string caption = branch_caption(repo, unix_now()); !caption.empty()) {
    tip.lines.emplace_back(std::move(caption), v.theme.muted);
  }
  // The id carries the full name, since two owners can have repositories with the same short name.
  // The tooltip callback owns its tip because it runs after this function has returned. The label
  // depends on the login: for "alice", "alice/tool" reads "tool" while "alice-x/tool" stays whole.
  // The press handler likewise holds its own copy of the name instead of a reference into the
  // list.
  return sidebar_row("korvo-gh-repo-" + repo.full_name, v)
      .child(hover_tracker(cells))
      .tooltip([tip = std::move(tip)](korvo_ui::Window&) { return render_sidebar_tip(tip); })
      .child(sidebar_slot().child(div().size(px(8)).bg(to_hsla(v.theme.muted))))
      .child(ellipsis_cell()
                 .text_color(to_hsla(v.theme.panel_fg))
                 .child(korvo_ui::text(std::string(repo_label(repo.full_name, v.github.login)))))
      .child(
          render_sidebar_count_row(v.theme.muted, style::icon_bytes("star"), repo.stars, chip_size))
      .child(render_sidebar_count_row(v.theme.muted, style::icon_bytes("git-pull-request"),
                                      repo.open_pull_requests, chip_size))
      .on_mouse_down(
          korvo_ui::MouseButton::Left,
          view_listener(v.self, [name = repo.full_name](KorvoView& v, korvo_ui::Context& cx,
                                                        const korvo_ui::MouseDownEvent&,
                                                        korvo_ui::EventContext&) {
            close_transient_ui(v);
            calls::github_navigate(v, cx, github::RepoRoute{name});
          }));
}

// The rows of the REPOSITORIES form: the repositories and the list's message, or the one line
// that stands for an empty list, or the skeleton while nothing has come.
Element repository_rows(KorvoView& v, const SidebarCells& cells) {
  const GithubState& g = v.github;
  Element rows = div().flex().flex_col().gap(px(4));
  const auto listed = collect_rows(g, v.settings.github_pinned, kListedRepositories);
  // An error takes precedence over a note, so one message at most is shown.
  const std::optional<std::string>& message = g.error ? g.error : g.note;
  // Repositories already fetched stay visible when a later refresh fails; the message then goes
  // below them instead of replacing them.
  if (!listed.empty()) {
    for (const RepoSummary* repo : listed) rows.child(repository_row(v, *repo, cells));
    if (message) rows.child(render_sidebar_row(v, *message, v.theme.muted));
  } else if (g.loaded) {
    // A finished load with no rows says so even when an error or note is set. That is why this
    // branch comes before the message.
    rows.child(render_sidebar_row(v, "No repositories yet", v.theme.muted));
  } else if (message) {
    rows.child(render_sidebar_row(v, *message, v.theme.muted));
  } else {
    // Reached when nothing is listed, no load has finished and there is no message to show.
    rows.child(render_sidebar_skeleton(v, "korvo-github-skeleton", kGithubSkeleton));
  }
  return style::animated_fade("korvo-github-rows", std::move(rows));
}

}  // namespace

std::optional<Element> render_github_section(KorvoView& v, const SidebarCells& cells, bool first) {
  const GithubState& g = v.github;
  const bool advice = g.status == GithubAccountStatus::Advice;
  // While the account is being probed again, a login that is already known keeps the repositories
  // form, so the section does not vanish during the check.
  const bool repositories = g.status == GithubAccountStatus::SignedIn ||
                            (g.status == GithubAccountStatus::Probing && g.login);
  // Nothing is drawn for a probe without a login, nor for advice when gh itself is missing.
  // Returning nullopt, not an empty element, lets the caller tell that the section takes no space.
  if (!repositories && !(advice && !g.gh_missing)) return std::nullopt;

  Element section = div().flex().flex_col().gap(rem(0.25f)).pt(px(first ? 0 : 12));
  // Both forms share one header id and one fold flag, so a section folded as GITHUB stays folded
  // when it becomes REPOSITORIES.
  section.child(render_sidebar_section_header(
      v, SectionHeaderSpec{"korvo-github-toggle", repositories ? "REPOSITORIES" : "GITHUB",
                           v.sidebar.github_collapsed,
                           [](KorvoView& v, korvo_ui::Context& cx) {
                             v.sidebar.github_collapsed = !v.sidebar.github_collapsed;
                             // The flag is read at render time, so the fold shows once this asks
                             // for a redraw.
                             cx.notify();
                           },
                           true, std::nullopt}));
  // Folded, the section is its header alone, and neither the rows nor the advice are built.
  if (v.sidebar.github_collapsed) return section;
  if (repositories) return std::move(section).child(repository_rows(v, cells));
  // By now the status can only be Advice with gh present, so the advice text is what remains to
  // show.
  return std::move(section).child(
      style::animated_fade("korvo-github-prompt", div()
                                                      .px(px(8))
                                                      .py(rem(0.25f))
                                                      .text_size(px(sidebar_text_size(v, 1)))
                                                      .text_color(to_hsla(v.theme.muted))
                                                      .child(korvo_ui::text(g.advice))));
}

}  // namespace korvo::gui::left_sidebar
