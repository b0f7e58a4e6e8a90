/*
 * Draws one repository as a clickable row, with the label and pills above a line of caption,
 * followed by counters and a pin chip. Nothing is changed here: the row reports RouteOpened and
 * the chip reports PinPressed through the handler in the inputs, and pinned state is read back
 * from those inputs at the next drawing. The chip is a child of the row, so it has to stop its
 * click from opening the repository too.
 */
#include "korvo/gui/github/github_repo_row.h"

#include <fmt/format.h>

#include <algorithm>

#include "korvo/gui/github/github_page.h"
#include "korvo/gui/github_repos.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/layout_widgets.h"

namespace korvo::gui::github {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

constexpr float kIcon = 14;
constexpr float kNameMaxWidth = 700;

// Keeps derived sizes legible when the interface font is tiny. At a size of 13 counters get 12 and
// pills 11; at 5 they would get 4 and 3, and both become 8.
float sized(float size) { return std::max(size, 8.0f); }

Element counter(const GithubLook& look, std::string_view icon, std::uint64_t count) {
  return div()
      .flex()
      .flex_row()
      .items_center()
      .gap(px(3))
      .text_size(px(sized(look.ui_size - 1)))
      .text_color(to_hsla(look.theme.muted))
      .child(style::icon(icon).size(px(kIcon)).text_color(to_hsla(look.theme.muted)))
      .child(korvo_ui::text(fmt::format("{}", count)));
}

}  // namespace

Element render_repo_row(const GithubInputs& in, const RepoSummary& repo) {
  const GithubLook& look = in.look;
  Element first = div().flex().flex_row().items_center().gap(px(6)).min_w(px(0)).child(
      line_text(std::string(repo_label(repo.full_name, in.account.login)), look.ui_size,
                look.theme.panel_fg)
          .max_w(px(kNameMaxWidth)));
  const float pill = sized(look.ui_size - 2);
  if (repo.is_private) first.child(style::outline_tag("Private", look.theme, pill));
  if (repo.fork) first.child(style::outline_tag("Fork", look.theme, pill));
  if (repo.archived) first.child(style::outline_tag("Archived", look.theme, pill));
  // The branch caption stands in only when the description is empty, so the second line is not
  // left blank for want of one.
  std::string second = repo.description.empty() ? branch_caption(repo, look.now) : repo.description;
  const bool pinned = is_pinned(in.pinned, repo.full_name);
  // The handler holds its own copies of the callback and the name, because a click comes after
  // this function has returned. The id uses the full name rather than the shortened label, so it
  // does not depend on who is signed in.
  Element chip = div()
                     .id("korvo-github-list-pin-" + repo.full_name)
                     .flex_shrink_0()
                     .p(px(3))
                     .rounded(px(4))
                     .cursor(korvo_ui::CursorStyle::Pointer)
                     .child(style::icon("pin").size(px(kIcon)).text_color(
                         to_hsla(pinned ? look.theme.accent : look.theme.muted)))
                     .on_click([on = in.on, pin = PinPressed{repo.full_name}](
                                   const korvo_ui::ClickEvent&, korvo_ui::EventContext& ecx) {
                       ecx.stop_propagation();
                       on(pin, ecx);
                     });
  return list_row(look, "korvo-github-list-" + repo.full_name)
      .child(div()
                 .flex()
                 .flex_col()
                 .flex_1()
                 .min_w(px(0))
                 .child(std::move(first))
                 .child(line_text(std::move(second), look.ui_size - 1, look.theme.muted)))
      .child(counter(look, "star", repo.stars))
      .child(counter(look, "circle-dot", repo.open_issues))
      .child(counter(look, "git-pull-request", repo.open_pull_requests))
      .child(std::move(chip))
      .on_click(on_press(in, RouteOpened{RepoRoute{repo.full_name, GithubTab::Issues}}));
}

}  // namespace korvo::gui::github
