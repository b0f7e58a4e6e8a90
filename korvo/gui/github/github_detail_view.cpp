/*
 * Builds the element tree for a loaded pull request or issue from the page's kept record and
 * parsed documents. render_detail_view checks that a detail is shown, bundles the page, the look
 * and the Markdown look in a Bodies, and hands over to pull_view or issue_view, which add their
 * own header lines and finish with append_body. Documents are found by position: 0 is the
 * description and i + 1 is comment i, so page.docs must stay in step with the record's comments.
 */
#include "korvo/gui/github/github_detail_view.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <string>

#include "korvo/gui/github/github_markdown.h"
#include "korvo/gui/github/github_texts.h"
#include "korvo/gui/markdown/render.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/relative_time.h"

namespace korvo::gui::github {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

// Upper bound in px for the author in a comment's header; line_text cuts a longer name with an
// ellipsis.
constexpr float kAuthorMaxWidth = 700;

// Holds references to the page and the look, so it must not outlive the render call that builds
// it.
struct Bodies {
  const GithubPage& page;
  const GithubLook& look;
  markdown::MarkdownLook markdown;

  bool empty(std::size_t index) const {
    // The range check comes first, so a document that was not stored counts as empty and is not
    // indexed.
    return index >= page.docs.size() || page.docs[index].empty();
  }

  // Document `index`, or the placeholder as muted text when it is missing or empty.
  Element document(std::size_t index, std::string placeholder) const {
    Element column = div()
                         .id(fmt::format("korvo-github-doc-{}", index))
                         .flex()
                         .flex_col()
                         .w_full()
                         .min_w(px(0))
                         .gap(px(8));
    if (empty(index)) {
      // With no placeholder the bare column comes back, still carrying its id.
      if (placeholder.empty()) return column;
      return std::move(column).child(div()
                                         .text_size(px(at_least_8(look.ui_size)))
                                         .text_color(to_hsla(look.theme.muted))
                                         .child(korvo_ui::text(std::move(placeholder))));
    }
    for (const markdown::MdBlock& block : page.docs[index]) {
      if (block.node.kind == markdown::MdKind::ThematicBreak) continue;
      column.child(page.markdown->draw(block, markdown));
    }
    return column;
  }
};

std::optional<std::string> since(const GithubLook& look, const std::string& timestamp) {
  // Measured against the frame's `now`, so each time on the page ages from the same instant.
  // Without a value the callers leave the age out.
  return style::relative_time_since_at(timestamp, look.now);
}

Element comment_list(const Bodies& bodies, const std::vector<GhComment>& comments) {
  const GithubLook& look = bodies.look;
  const float size = look.ui_size - 1;
  Element list = div().id("korvo-github-comments").flex().flex_col().w_full();
  for (std::size_t i = 0; i < comments.size(); ++i) {
    const GhComment& comment = comments[i];
    Element header = div().flex().flex_row().items_center().gap(px(8)).min_w(px(0)).child(
        line_text(comment.author, size, look.theme.panel_fg).max_w(px(kAuthorMaxWidth)));
    if (auto when = since(look, comment.created_at)) {
      header.child(line_text(std::move(*when), size, look.theme.muted));
    }
    Element block = div()
                        .id(fmt::format("korvo-github-comment-{}", i))
                        .flex()
                        .flex_col()
                        .gap(px(6))
                        .py(px(10))
                        .child(std::move(header));
    // The separator belongs to the lower block: with three comments, blocks 1 and 2 carry a line
    // and block 0 has none.
    if (i > 0) block.border_t(1).border_color(to_hsla(look.theme.border));
    // Comment 1 reads document 2. An empty body adds no child at all, so the block's 6 px gap does
    // not open under the header.
    if (!bodies.empty(i + 1)) block.child(bodies.document(i + 1, ""));
    list.child(std::move(block));
  }
  return list;
}

// The labels, the description and the comments: what both views end with.
void append_body(Element& column, const Bodies& bodies, const std::vector<GhLabel>& labels,
                 const std::vector<GhComment>& comments) {
  const GithubLook& look = bodies.look;
  if (!labels.empty()) {
    // The new id keeps this row apart from the state badges, which come from the same badge_row.
    column.child(badge_row(look, label_badges(labels)).id("korvo-github-labels"));
  }
  column.child(section(look, "DESCRIPTION", bodies.document(0, "No description provided.")));
  if (!comments.empty()) column.child(section(look, "COMMENTS", comment_list(bodies, comments)));
}

Element pull_view(const Bodies& bodies, const std::string& repo, const GhPullDetail& detail) {
  const GithubLook& look = bodies.look;
  const GhPull& pull = detail.pull;
  Element column = div().id("korvo-github-detail").flex().flex_col();
  column.child(title_block(look, pull.title, fmt::format("{}#{}", repo, pull.number)));
  column.child(badge_row(look, pull_badges(detail)));
  column.child(secondary_line(look, pull_merge_line(pull, since(look, pull.updated_at)))
                   .id("korvo-github-merge-line"));
  column.child(secondary_line(look, pull_change_line(detail)).id("korvo-github-change-line"));
  append_body(column, bodies, pull.labels, detail.comments);
  return column;
}

Element issue_view(const Bodies& bodies, const std::string& repo, const GhIssueDetail& detail) {
  const GithubLook& look = bodies.look;
  const GhIssue& issue = detail.issue;
  Element column = div().id("korvo-github-detail").flex().flex_col();
  column.child(title_block(look, issue.title, fmt::format("{}#{}", repo, issue.number)));
  column.child(badge_row(look, {state_badge(issue.state)}));
  column.child(secondary_line(look, issue_opened_line(detail, since(look, detail.created_at)))
                   .id("korvo-github-opened-line"));
  if (auto assigned = assigned_line(detail.assignees)) {
    column.child(secondary_line(look, std::move(*assigned)).id("korvo-github-assigned"));
  }
  append_body(column, bodies, issue.labels, detail.comments);
  return column;
}

}  // namespace

Element render_detail_view(const GithubInputs& in, const GithubNav& route) {
  const GithubPage& page = in.page;
  const auto* shown = std::get_if<DetailShown>(&page.detail);
  // Loading and failed details end here, so the code below can rely on a record being present.
  if (!shown) return div();
  const Bodies bodies{page, in.look, in.markdown};
  // A route that names no repository gives an empty string, and the subtitle is then just "#7".
  const std::string repo = route_repo(route).value_or("");
  if (const auto* pull = std::get_if<GhPullDetail>(&shown->record)) {
    return pull_view(bodies, repo, *pull);
  }
  // A record that is not a pull request must be an issue; std::get throws for any other
  // alternative.
  return issue_view(bodies, repo, std::get<GhIssueDetail>(shown->record));
}

}  // namespace korvo::gui::github
