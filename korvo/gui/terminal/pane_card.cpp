// korvo/gui/terminal/pane_card.cpp — card rectangles, borders and the backdrop.
#include "korvo/gui/terminal/pane_card.h"

#include <algorithm>
#include <cmath>

#include "korvo/gui/terminal/internal/pixel_round.h"

namespace korvo::gui::terminal {

using internal::rnd;

bool frame_focused(const FrameRect& r, std::optional<CursorKey> cursor) {
  return cursor && r.x0 <= cursor->first && cursor->first <= r.x1 && r.y0 <= cursor->second &&
         cursor->second <= r.y1;
}

PaneCard pane_card(const CardRequest& q) {
  const FrameRect& f = q.rect;
  const FrameRect& b = q.bounds;
  const float cw = q.cell_width, ch = q.cell_height;
  const float c = q.first_col, r = q.first_row;
  const Padding& p = q.padding;
  const bool at_left = f.x0 == b.x0, at_right = f.x1 == b.x1;
  const bool at_top = f.y0 == b.y0, at_bottom = f.y1 == b.y1;
  // Edges are rounded from cell positions, not from rounded widths, so a frame ending at column 39
  // and one starting at column 40 get the same pixel for R and L.
  const float L = rnd(cw * (f.x0 - c));
  const float R = rnd(cw * (f.x1 + 1.0f - c));
  const float T = rnd(ch * (f.y0 - r));
  const float B = rnd(ch * (f.y1 + 1.0f - r)) + (at_bottom ? p.bottom : 0);
  // A frame that starts above the first visible row has its top pinned to 0 in both styles.
  const bool above = f.y0 < q.first_row;

  float left, right, top, bottom;
  if (q.framed) {
    float shift = 0, room = 0, gap = 0;
    if (q.layout) {
      gap = q.layout->gap;
      // A frame missing from the layout keeps shift and room 0 but still gets the gap.
      for (const auto& placed : q.layout->frames) {
        if (placed.rect == f) {
          shift = placed.shift;
          room = placed.room;
          break;
        }
      }
    }
    // Without a layout, inner edges come to R - 3 and L + 3, so cards whose cells touch stand 6 px
    // apart; T + 3 and B - 3 do the same vertically.
    right = (at_right ? R + p.right - 8 : R + shift + room + gap / 2 - 4) + 1;
    left = (at_left ? L - p.left + 8 : L + shift - gap / 2 + 4) - 1;
    top = (above ? 1 : at_top ? T - p.top + 1 : T + 4) - 1;
    bottom = B - (at_bottom ? 8 : 4) + 1;
  } else {
    // The extra pixel on inner edges lays this card's right border on the same column as its
    // neighbour's left border, so the two show as one line; the bottom edge does likewise.
    right = R + (at_right ? p.right : 1);
    left = L - (at_left ? p.left : 0);
    top = above ? 0 : T - (at_top ? p.top : 0);
    // B already includes the bottom padding for a frame at the lower bound.
    bottom = B + (at_bottom ? 0 : 1);
  }

  PaneCard card;
  card.background = q.chrome;
  // The plain style leaves out the left and right borders at the outer bounds; top and bottom are
  // 1 px throughout.
  card.border_widths = {1, q.framed || !at_right ? 1.0f : 0.0f, 1,
                        !q.framed && at_left ? 0.0f : 1.0f};
  card.index = q.index;
  card.left = left;
  card.top = top;
  card.width = std::max(right - left, 0.0f);
  card.height = std::max(bottom - top, 0.0f);
  // Measured from the grid's top, not the card's, so it is zero or negative when the title row is
  // scrolled off.
  card.title_bottom = rnd(ch * (std::min<float>(f.y0 + 1.0f, 65535) - r));
  card.cell_height = ch;
  card.border_color = q.focused ? q.focused_border : q.unfocused_border;
  card.dimmed = q.focused ? 0 : 1;
  card.border_color_to = card.border_color;
  card.rounded = {q.framed, q.framed, q.framed, q.framed};
  card.focused = q.focused ? 1 : 0;
  return card;
}

BackdropBox frames_backdrop(const FrameRect& bounds, const Rgba& chrome, bool framed,
                            const Padding& p, std::uint16_t first_col, std::uint16_t first_row,
                            float cw, float ch) {
  const float c = first_col, r = first_row;
  // Clamped before the padding is added, so a framed backdrop still reaches p.left beyond the grid
  // when its first columns are scrolled away.
  float left = std::max(rnd(cw * (bounds.x0 - c)), 0.0f);
  float right = rnd(cw * (bounds.x1 + 1.0f - c));
  float top = std::max(rnd(ch * (bounds.y0 - r)), 0.0f);
  float bottom = rnd(ch * (bounds.y1 + 1.0f - r));
  if (framed) {
    left -= p.left;
    top -= p.top;
    bottom += p.bottom;
    right += p.right;
  } else {
    right += p.right > 0.5f ? 0 : p.right + 1;
  }
  return BackdropBox{left, top, std::max(right - left, 0.0f), std::max(bottom - top, 0.0f), chrome};
}

}  // namespace korvo::gui::terminal
