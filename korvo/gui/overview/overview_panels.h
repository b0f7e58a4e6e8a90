// korvo/gui/overview/overview_panels.h — the frames every overview section is drawn in: the
// section panel with its title and count, the empty-state block, and the clickable card of one
// row (a workspace, a session, the chat's newest line). Sizes follow the interface font size U,
// each at least 8 px: section titles U − 2, empty-state titles U and hints U − 1.
//   section_panel(look, "RECENT SESSIONS", std::nullopt, std::move(body))
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::overview {

struct OverviewLook {
  style::Theme theme;
  float ui_size = 13;  // U
  // U + n, never below 8 px.
  float size(float n) const;
};

// A bordered box on the panel background: a first row with `title` as a muted label and, when
// `count` is given and not 0, the count at the row's other end; then `body`.
korvo_ui::Element section_panel(const OverviewLook& look, std::string title,
                                std::optional<std::size_t> count, korvo_ui::Element body);

// `title` in the text colour over `hint` in the muted one.
korvo_ui::Element empty_block(const OverviewLook& look, std::string title, std::string hint);

// A column of card rows, 2 px apart.
korvo_ui::Element card_list();

// The side of a card's icon box.
inline constexpr float kCardIcon = 16;

// What one card row shows.
struct CardSpec {
  std::string id;
  korvo_ui::Element icon;
  std::string title;
  std::string meta;  // the muted last line; none when empty
  std::optional<korvo_ui::Element> trailing;
  std::string detail;  // a line between the title and the meta, at most 500 px wide; none when empty
};
// A row with a hover tint and a pointing hand: the icon (sized by the caller, centred in a 16 px
// box, muted unless it has a colour of its own), the title over its detail and meta lines (each
// cut with an ellipsis) and the trailing element. The caller attaches the click.
korvo_ui::Element render_overview_card(const OverviewLook& look, CardSpec spec);

// A muted one-line label at U − 2, never below 8 px (ages, counts, the machine's badge).
korvo_ui::Element render_muted_label(const OverviewLook& look, std::string text);

}  // namespace korvo::gui::overview
