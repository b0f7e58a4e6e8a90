// korvo/gui/github/github_blocks.h — the blocks the GitHub page's views share: the title block,
// the badge row, a secondary line, a notice line and the empty state.
//   column.child(title_block(look, "Repositories", "3 repositories · most recently pushed first"));
#pragma once

#include <string>
#include <vector>

#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::github {

struct GithubLook {
  const style::Theme& theme;
  float ui_size = 13;
};

// The title at max(U + 9, 8) px over the subtitle (left out when empty) in `muted`.
korvo_ui::Element title_block(const GithubLook& look, std::string title, std::string subtitle);

struct Badge {
  std::string label;
  bool alert = false;  // tinted with the theme's `alert`
};
korvo_ui::Element badge_row(const GithubLook& look, std::vector<Badge> badges);

// A line of text in `muted` at the UI size.
korvo_ui::Element secondary_line(const GithubLook& look, std::string text);
// A line of text in `warning` below 8 px of space.
korvo_ui::Element notice_line(const GithubLook& look, std::string text);
// The kit's titled empty state, centred, with the status dot when `busy`.
korvo_ui::Element empty_block(const GithubLook& look, std::string title, std::string text,
                              bool busy);

}  // namespace korvo::gui::github
