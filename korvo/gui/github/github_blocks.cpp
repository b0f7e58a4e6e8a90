/*
 * Builds the styled pieces that GitHub pages are put together from: a title, badges, text lines,
 * an empty state, cards and list rows. Text sizes follow the look's ui_size, with at_least_8 as a
 * floor under the sizes computed here, and colours come from the theme. The builders keep no state
 * and return a new Element for the caller to place. Several ids are fixed, so a view should hold
 * one title, badge row and notice.
 */
#include "korvo/gui/github/github_blocks.h"

#include <algorithm>

#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/text_scale.h"

namespace korvo::gui::github {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

// Space above the badge row, the secondary line and the notice, shared so that they stay evenly
// spaced.
constexpr float kLineGap = 8;
constexpr float kEmptyIcon = 24;
constexpr float kTitleMaxWidth = 700;

}  // namespace

// Matters for sizes made by subtraction: with ui_size 9 a badge would get 7 and is raised to 8,
// while 13 gives 11 unchanged.
float at_least_8(float size) { return std::max(size, 8.0f); }

style::Rgba tint_color(const style::Theme& theme, Tint tint, style::Rgba fallback) {
  switch (tint) {
    case Tint::Ok:
      return theme.ok;
    case Tint::Muted:
      return theme.muted;
    case Tint::Alert:
      return theme.alert;
    case Tint::None:
      // None, like a value outside the enum, ends at the caller's fallback.
      break;
  }
  return fallback;
}

Element title_block(const GithubLook& look, std::string title, std::string subtitle) {
  Element block = div()
                      .id("korvo-github-title")
                      .flex()
                      .flex_col()
                      .gap(px(4))
                      .child(div()
                                 .id("korvo-github-title-text")
                                 .max_w(px(kTitleMaxWidth))
                                 .text_size(px(at_least_8(look.ui_size + 9)))
                                 .font_weight(600)
                                 .text_color(to_hsla(look.theme.panel_fg))
                                 .child(korvo_ui::text(std::move(title))));
  // An empty subtitle adds no element, so the column gap leaves no blank space under the title.
  if (!subtitle.empty()) {
    block.child(div()
                    .id("korvo-github-subtitle")
                    .text_size(px(at_least_8(look.ui_size)))
                    .text_color(to_hsla(look.theme.muted))
                    .child(korvo_ui::text(std::move(subtitle))));
  }
  return block;
}

Element badge_row(const GithubLook& look, std::vector<Badge> badges) {
  Element row = div().id("korvo-github-badges").flex().flex_row().gap(px(6)).pt(px(kLineGap));
  const float size = at_least_8(look.ui_size - 2);
  for (Badge& badge : badges) {
    // Copied before the label is moved away below. The id comes from the label, so labels within a
    // row must differ for the ids to differ.
    std::string id = "korvo-github-badge-" + badge.label;
    // None takes the outlined tag, so the muted fallback passed to tint_color is not used for the
    // named tints.
    row.child((badge.tint == Tint::None
                   ? style::outline_tag(std::move(badge.label), look.theme, size)
                   : style::tinted_tag(std::move(badge.label),
                                       tint_color(look.theme, badge.tint, look.theme.muted),
                                       look.theme, size))
                  .id(std::move(id)));
  }
  return row;
}

Element secondary_line(const GithubLook& look, std::string text) {
  return div()
      .pt(px(kLineGap))
      .text_size(px(at_least_8(look.ui_size)))
      .text_color(to_hsla(look.theme.muted))
      .child(korvo_ui::text(std::move(text)));
}

Element notice_line(const GithubLook& look, std::string text) {
  return div()
      .id("korvo-github-notice")
      .pt(px(kLineGap))
      .text_size(px(at_least_8(look.ui_size - 1)))
      .text_color(to_hsla(look.theme.muted))
      .child(korvo_ui::text(std::move(text)));
}

// When busy, a dot stands above the text and the icon is an empty div; otherwise there is no dot
// and the folder icon is drawn.
Element empty_block(const GithubLook& look, std::string title, std::string text, bool busy) {
  Element block = div()
                      .id("korvo-github-empty")
                      .flex()
                      .flex_col()
                      .items_center()
                      .justify_center()
                      .py(px(32))
                      .gap(px(8));
  if (busy) block.child(style::status_dot(look.theme.muted, 21));
  Element icon =
      busy ? div()
           : style::icon("folder-git").size(px(kEmptyIcon)).text_color(to_hsla(look.theme.muted));
  return std::move(block).child(
      style::empty_state_titled(look.theme, style::text_scale_for(look.ui_size), std::move(icon),
                                std::move(title), std::move(text)));
}

Element section(const GithubLook& look, std::string caption, Element child) {
  // Built while caption still holds its text, since the label below moves it; "Checks" gives
  // "korvo-github-section-Checks".
  std::string id = "korvo-github-section-" + caption;
  return style::section_card(look.theme)
      .id(std::move(id))
      .mt(px(12))
      .px(px(12))
      .gap(px(8))
      .child(style::muted_label(look.theme, std::move(caption), at_least_8(look.ui_size - 2)))
      .child(std::move(child));
}

// Returns a row without content: the caller adds the children and whatever a click should do, as
// only the pointer cursor is set here. The id should be unique within the list.
Element list_row(const GithubLook& look, std::string id) {
  return style::bordered_box(look.theme, look.theme.panel_dim)
      .id(std::move(id))
      .w_full()
      .gap(px(10))
      .px(px(10))
      .py(px(6))
      .cursor(korvo_ui::CursorStyle::Pointer);
}

Element line_text(std::string text, float size, style::Rgba color) {
  // The zero minimum width lets the line shrink below its text inside a flex row; without it a
  // long title could push its neighbours out instead of being truncated.
  return div()
      .min_w(px(0))
      .truncate()
      .text_size(px(at_least_8(size)))
      .text_color(to_hsla(color))
      .child(korvo_ui::text(std::move(text)));
}

}  // namespace korvo::gui::github
