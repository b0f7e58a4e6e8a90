// korvo/gui/style/tree_rows.cpp — the disclosure chevron and the tree row.
#include "korvo/gui/style/tree_rows.h"

#include <fmt/format.h>

#include <algorithm>
#include <numbers>

#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/motion.h"

namespace korvo::gui::style {

using korvo_ui::px;
using korvo_ui::rem;

namespace {
constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2;
constexpr std::uint8_t kRowCorners = 2;  // G
constexpr float kChevronSize = 12.0f;
constexpr float kIconSize = 14.0f;
}  // namespace

korvo_ui::Element disclosure_chevron(const std::string& id, bool open, bool animate, Rgba color,
                                     float size) {
  const float target = open ? kQuarterTurn : 0.0f;
  korvo_ui::Element chevron =
      icon("chevron-right").id(id).size(px(size)).flex_shrink_0().text_color(to_hsla(color));
  if (!animate) return std::move(chevron).with_rotation(target);
  // The other state's angle: opening goes from 0 to π/2, closing from π/2 to 0.
  const float start = kQuarterTurn - target;
  // The open state is part of the key: every toggle is a new animation from the old angle, and
  // renders in one state keep the one that played.
  return std::move(chevron).with_rotation(start).with_animation(
      fmt::format("{}-{}", id, open ? 1 : 0),
      with_ease_out(korvo_ui::Animation{kChevronTurnDuration}),
      [start, target](korvo_ui::Element e, float p) {
        // Replaces the rotation set above: p = 0 gives `start`, p = 1 gives `target`, and p = 0.5
        // while opening gives π/4. The angles are captured by value because the callback is used
        // after this function has returned.
        return std::move(e).with_rotation(start + (target - start) * p);
      });
}

// Depth 1 and label "src" give "korvo-tree-chevron-1-src". The animation key is built from this
// id, so changing the format changes the keys as well.
std::string tree_chevron_id(std::uint16_t depth, const std::string& label) {
  return fmt::format("korvo-tree-chevron-{}-{}", depth, label);
}

korvo_ui::Element tree_item(std::string id, const TreeItem& item, const Theme& theme,
                            const Appearance& appearance) {
  const float u = appearance.ui_font_size;
  const bool folder = item.open.has_value();
  // At depth 2 a folder's margin is 28 and a leaf's 44. After 8 px of padding the leaf's icon
  // starts at 52; the folder's starts there too, after its 12 px chevron and the 4 px gap.
  const float margin = item.depth * kTreeIndent + (folder ? 0.0f : kLeafIndent);
  korvo_ui::Element row = korvo_ui::div()
                              .id(std::move(id))
                              .flex()
                              .items_center()
                              .gap(px(4))
                              .h(px(std::max(u + 11, 8.0f)))
                              .ml(px(margin))
                              .pl(px(8))
                              .pr(rem(0.5))
                              .rounded(px(corner_radius()))
                              .cursor_pointer();
  // Equal rest and hover colours keep a selected row's fill steady under the pointer.
  if (item.selected) {
    row = tinted_child(std::move(row), theme.panel, theme.panel, kRowCorners);
  } else {
    row = tinted_child(std::move(row), korvo_ui::Hsla{0, 0, 0, 0}, theme.panel_dim, kRowCorners);
  }

  // `open` may be dereferenced here only because `folder` means that it holds a value; a closed
  // folder holds false and still gets its chevron.
  if (folder) {
    row.child(disclosure_chevron(tree_chevron_id(item.depth, item.label), *item.open, item.animate,
                                 theme.muted, kChevronSize));
  }
  // The icon is the same for open and closed folders; only the chevron shows the state.
  row.child(icon(folder ? "folder" : "file")
                .size(px(kIconSize))
                .flex_shrink_0()
                .text_color(to_hsla(theme.muted)));
  // A basis of 0 with grow gives the label whatever width the fixed children leave. The zero
  // minimum lets it become narrower than its text, and without that the ellipsis would not appear
  // and a long name would push the badge out.
  korvo_ui::Element label = korvo_ui::div()
                                .flex_grow()
                                .flex_shrink()
                                .flex_basis(px(0))
                                .min_w_0()
                                .pl(px(4))
                                .overflow_hidden()
                                .whitespace_nowrap()
                                .text_ellipsis()
                                .text_size(px(std::max(u, 8.0f)))
                                .text_color(to_hsla(theme.panel_fg))
                                .child(korvo_ui::text(item.label));
  // Changes `label` in place, so it has to come before the move into the row.
  if (item.selected) label.font_weight(700);
  row.child(std::move(label));

  // An empty mark (std::monostate) matches neither branch and adds no child. Dot and letter both
  // refuse to shrink, so the label gives way in a narrow row.
  if (const auto* dot = std::get_if<TreeBadge::Dot>(&item.badge.mark)) {
    row.child(korvo_ui::div().size(px(6)).flex_shrink_0().rounded_full().bg(to_hsla(dot->color)));
  } else if (const auto* letter = std::get_if<TreeBadge::Letter>(&item.badge.mark)) {
    // At U = 13 the letter is 11 px; at U = 9 it would be 7 and is held at 8.
    row.child(korvo_ui::div()
                  .flex_shrink_0()
                  .text_size(px(std::max(u - 2, 8.0f)))
                  .font_weight(700)
                  .text_color(to_hsla(letter->color))
                  .child(korvo_ui::text(letter->text)));
  }
  return row;
}

}  // namespace korvo::gui::style
