// korvo/gui/github/github_blocks.h — the blocks the GitHub page's views share: the title block,
// the badge row, a secondary line, a notice line, the empty state, the captioned section and the
// frame and text lines of a list row.
//   column.child(title_block(look, "Repositories", "3 repositories · most recently pushed first"));
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "korvo/gui/github/github_texts.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::github {

struct GithubLook {
  const style::Theme& theme;
  float ui_size = 13;
  std::int64_t now = 0;  // this frame's time on the page's clock, Unix seconds
};

// A text size derived from the UI size: never below 8 px.
float at_least_8(float size);

// The theme colour of `tint`; None gives `fallback`.
style::Rgba tint_color(const style::Theme& theme, Tint tint, style::Rgba fallback);

// The title at max(U + 9, 8) px, at most 700 px wide, over the subtitle (left out when empty) in
// `muted`.
korvo_ui::Element title_block(const GithubLook& look, std::string title, std::string subtitle);

// Pills at max(U − 2, 8), each "korvo-github-badge-{label}"; a tinted one in its colour.
korvo_ui::Element badge_row(const GithubLook& look, std::vector<Badge> badges);

// A line of text in `muted` at the UI size.
korvo_ui::Element secondary_line(const GithubLook& look, std::string text);
// A line of text in `warning` below 8 px of space.
korvo_ui::Element notice_line(const GithubLook& look, std::string text);
// The kit's titled empty state, centred, with the status dot when `busy`.
korvo_ui::Element empty_block(const GithubLook& look, std::string title, std::string text,
                              bool busy);
// A card "korvo-github-section-{caption}": the caption at max(U − 2, 8) in `muted` over `child`.
korvo_ui::Element section(const GithubLook& look, std::string caption, korvo_ui::Element child);

// A clickable row of a list card `id`: a hover tint over the whole row, its children in a line.
korvo_ui::Element list_row(const GithubLook& look, std::string id);
// One line of `text` at max(size, 8) in `color`, cut with an ellipsis.
korvo_ui::Element line_text(std::string text, float size, style::Rgba color);

}  // namespace korvo::gui::github
