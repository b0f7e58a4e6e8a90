/*
 * Turns item and run summaries into clickable rows inside a section card. render_item_rows and
 * render_run_rows add one row per record in the order given; item_row and run_row each join an
 * icon, two lines of text and a click message. The row's id is the stem for the ids of its icon,
 * caption and pill. Nothing is loaded or changed here: a click just sends a RouteOpened or
 * RunOpened through on_press.
 */
#include "korvo/gui/github/github_item_rows.h"

#include <fmt/format.h>

#include <algorithm>

#include "korvo/gui/github/github_texts.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/relative_time.h"

namespace korvo::gui::github {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

// One size for icons and status dots, so titles start at the same x in each row.
constexpr float kRowIcon = 14;

Element row_icon(const GithubLook& look, const RowIcon& icon, std::string id) {
  const style::Rgba color = tint_color(look.theme, icon.tint, look.theme.muted);
  // An empty icon name asks for the status dot, as for a run still in progress.
  if (icon.name.empty()) return style::status_dot(color, kRowIcon).id(std::move(id));
  return style::icon(icon.name)
      .id(std::move(id))
      .size(px(kRowIcon))
      .flex_shrink_0()
      .text_color(to_hsla(color));
}

// The title line over the caption line, taking the row's free width.
Element two_lines(const GithubLook& look, Element first, std::string caption,
                  std::string caption_id) {
  // A flex child does not shrink below its content by default; the zero minimum width lets a long
  // title or caption be cut instead of pushing the row wider.
  return div()
      .flex()
      .flex_col()
      .flex_1()
      .min_w(px(0))
      .child(std::move(first))
      .child(line_text(std::move(caption), look.ui_size - 1, look.theme.muted)
                 .id(std::move(caption_id)));
}

Element item_row(const GithubInputs& in, const ItemSummary& item, bool pull) {
  const GithubLook& look = in.look;
  // For pull request 7 the stem is "korvo-github-pull-7", giving "-icon", "-meta" and "-draft" ids
  // below it.
  const std::string id = fmt::format("korvo-github-{}-{}", pull ? "pull" : "issue", item.number);
  Element title = div().flex().flex_row().items_center().gap(px(6)).min_w(px(0)).child(
      line_text(item.title, look.ui_size, look.theme.panel_fg));
  if (item.draft) {
    title.child(
        style::outline_tag("Draft", look.theme, at_least_8(look.ui_size - 2)).id(id + "-draft"));
  }
  const std::string caption =
      github_pull_meta(item, style::relative_time_since_at(item.updated_at, look.now));
  return list_row(look, id)
      .child(row_icon(look, item_icon(pull, item.draft), id + "-icon"))
      .child(two_lines(look, std::move(title), caption, id + "-meta"))
      .on_click(on_press(in, RouteOpened{pull ? GithubNav(PullRoute{item.number, item.repo})
                                              : GithubNav(IssueRoute{item.number, item.repo})}));
}

std::string run_caption(const RunSummary& run, std::int64_t now) {
  return style::joined_meta_line_at(
      style::MetaRecord{
          run.workflow, run.number, {run.branch, run.event, run.actor}, run.updated_at},
      now);
}

Element run_row(const GithubInputs& in, const RunSummary& run) {
  const GithubLook& look = in.look;
  // The id uses run.id while the caption shows run.number; the two can differ.
  const std::string id = fmt::format("korvo-github-run-row-{}", run.id);
  return list_row(look, id)
      .child(row_icon(look, run_icon(run_status_rank(run)), id + "-icon"))
      .child(two_lines(look,
                       line_text(run.title.empty() ? run.workflow : run.title, look.ui_size,
                                 look.theme.panel_fg),
                       run_caption(run, look.now), id + "-meta"))
      .on_click(on_press(in, RunOpened{run.url}));
}

}  // namespace

Element render_item_rows(const GithubInputs& in, std::span<const ItemSummary> items, bool pulls) {
  Element card =
      style::section_card(in.look.theme).id(pulls ? "korvo-github-pulls" : "korvo-github-issues");
  for (const ItemSummary& item : items) card.child(item_row(in, item, pulls));
  return card;
}

Element render_run_rows(const GithubInputs& in, std::span<const RunSummary> runs) {
  Element card = style::section_card(in.look.theme).id("korvo-github-runs");
  for (const RunSummary& run : runs) card.child(run_row(in, run));
  return card;
}

}  // namespace korvo::gui::github
