#include "korvo/gui/github/github_item_rows.h"

#include <fmt/format.h>

#include <algorithm>

#include "korvo/gui/github/github_page_actions.h"
#include "korvo/gui/github/github_texts.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/relative_time.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/session/desktop_requests.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::github {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

constexpr float kRowIcon = 14;

Element row_icon(const GithubLook& look, const RowIcon& icon, std::string id) {
  const style::Rgba color = tint_color(look.theme, icon.tint, look.theme.muted);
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
  return div()
      .flex()
      .flex_col()
      .flex_1()
      .min_w(px(0))
      .child(std::move(first))
      .child(line_text(std::move(caption), look.ui_size - 1, look.theme.muted)
                 .id(std::move(caption_id)));
}

Element item_row(KorvoView& v, const GithubLook& look, const ItemSummary& item, bool pull) {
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
      .on_click(view_click(v.self, [pull, number = item.number, repo = item.repo](
                                       KorvoView& view, korvo_ui::Context& cx) {
        GithubNav route =
            pull ? GithubNav(PullRoute{number, repo}) : GithubNav(IssueRoute{number, repo});
        open(view.pages.get<GithubPage>(), std::move(route), false);
        github_refresh(view, cx);
        cx.notify();
      }));
}

std::string run_caption(const RunSummary& run, std::int64_t now) {
  return style::joined_meta_line_at(
      style::MetaRecord{
          run.workflow, run.number, {run.branch, run.event, run.actor}, run.updated_at},
      now);
}

Element run_row(KorvoView& v, const GithubLook& look, const RunSummary& run) {
  const std::string id = fmt::format("korvo-github-run-row-{}", run.id);
  return list_row(look, id)
      .child(row_icon(look, run_icon(run_status_rank(run)), id + "-icon"))
      .child(two_lines(look,
                       line_text(run.title.empty() ? run.workflow : run.title, look.ui_size,
                                 look.theme.panel_fg),
                       run_caption(run, look.now), id + "-meta"))
      .on_click(view_click(v.self, [url = run.url](KorvoView& view, korvo_ui::Context&) {
        // The url comes from gh, and the desktop would open other schemes too.
        if (is_web_link(url)) view.desktop->open_url(url);
      }));
}

}  // namespace

Element render_item_rows(KorvoView& v, const GithubLook& look, std::span<const ItemSummary> items,
                         bool pulls) {
  Element card =
      style::section_card(look.theme).id(pulls ? "korvo-github-pulls" : "korvo-github-issues");
  for (const ItemSummary& item : items) card.child(item_row(v, look, item, pulls));
  return card;
}

Element render_run_rows(KorvoView& v, const GithubLook& look, std::span<const RunSummary> runs) {
  Element card = style::section_card(look.theme).id("korvo-github-runs");
  for (const RunSummary& run : runs) card.child(run_row(v, look, run));
  return card;
}

}  // namespace korvo::gui::github
