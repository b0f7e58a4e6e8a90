// testing/fake_dasko/live/compose.cpp — drawing the session's screen from its pane screens.
#include "testing/fake_dasko/live/compose.h"

#include <algorithm>

#include "testing/fake_dasko/screen.h"

namespace korvo_testing::fake_dasko::live {
namespace {

namespace frame = korvo_protocol::frame;

// Cell colours in the frame's coding: kind 1 is a palette index, kind 2 a true colour.
constexpr std::uint32_t kBorderColor = (1u << 24) | 8;  // the palette's bright black
constexpr std::uint32_t kFocusedBorderColor = (2u << 24) | 0x7aa2f7;
constexpr std::uint32_t kStatusColor = (1u << 24) | 8;

// Writes outside the frame are dropped, so callers need not clip. Cells are stored row by row: on
// a 160-column frame, column 5 of row 2 is cell 325.
void put(frame::FrameData& out, std::uint16_t x, std::uint16_t y, std::string_view symbol,
         std::uint32_t fg) {
  if (x >= out.width || y >= out.height) return;
  frame::CellData& cell = out.cells[std::size_t{y} * out.width + x];
  cell.symbol = symbol;
  cell.fg = fg;
}

// A box under two cells either way has no separate opposite edges and is not drawn. The loops
// leave out the corners, which get their own glyphs.
void draw_border(frame::FrameData& out, Box box, std::uint32_t fg) {
  if (box.width < 2 || box.height < 2) return;
  const std::uint16_t right = box.x + box.width - 1;
  const std::uint16_t bottom = box.y + box.height - 1;
  for (std::uint16_t x = box.x + 1; x < right; ++x) {
    put(out, x, box.y, "─", fg);
    put(out, x, bottom, "─", fg);
  }
  for (std::uint16_t y = box.y + 1; y < bottom; ++y) {
    put(out, box.x, y, "│", fg);
    put(out, right, y, "│", fg);
  }
  put(out, box.x, box.y, "┌", fg);
  put(out, right, box.y, "┐", fg);
  put(out, box.x, bottom, "└", fg);
  put(out, right, bottom, "┘", fg);
}

// Copies whole cells, colours included, and does not clip against the frame as put does, so the
// interior must lie inside it.
void copy_screen(frame::FrameData& out, Box inside, const frame::FrameData& screen) {
  const std::uint16_t rows = std::min(inside.height, screen.height);
  const std::uint16_t cols = std::min(inside.width, screen.width);
  // A screen with fewer cells than its size claims is skipped, as the row copies would read past
  // its end.
  if (screen.cells.size() < std::size_t{screen.width} * screen.height) return;
  for (std::uint16_t r = 0; r < rows; ++r) {
    const auto* from = &screen.cells[std::size_t{r} * screen.width];
    auto* to = &out.cells[static_cast<std::size_t>(inside.y + r) * out.width + inside.x];
    std::copy(from, from + cols, to);
  }
}

}  // namespace

Box pane_interior(Box box) {
  // The smallest box with room inside is 3 by 3, giving one cell. Below that the empty result
  // keeps the box's corner, which compose uses to place a hidden cursor.
  if (box.width < 3 || box.height < 3) return Box{box.x, box.y, 0, 0};
  return Box{static_cast<std::uint16_t>(box.x + 1), static_cast<std::uint16_t>(box.y + 1),
             static_cast<std::uint16_t>(box.width - 2), static_cast<std::uint16_t>(box.height - 2)};
}

Box pane_area(std::uint16_t width, std::uint16_t height, std::uint16_t band) {
  // The top row is the daemon's own and the last its status row; panes need three rows between.
  if (height < 5 || width < band + 3) return Box{band, 1, 0, 0};
  // A 160 by 44 screen with a band of 32 gives 128 by 42 at column 32, row 1.
  return Box{band, 1, static_cast<std::uint16_t>(width - band),
             static_cast<std::uint16_t>(height - 2)};
}

frame::FrameData compose(const ScreenPlan& plan) {
  frame::FrameData out;
  out.width = plan.width;
  out.height = plan.height;
  out.cells.resize(std::size_t{plan.width} * plan.height);
  const ComposedPane* focused = nullptr;
  for (const ComposedPane& pane : plan.panes) {
    const Box inside = pane_interior(pane.box);
    if (pane.screen) copy_screen(out, inside, *pane.screen);
    draw_border(out, pane.box, pane.focused ? kFocusedBorderColor : kBorderColor);
    // Should several panes be marked focused, the last one supplies the cursor.
    if (pane.focused) focused = &pane;
  }
  // Drawn after the borders so that it replaces a border glyph. The size test keeps the unsigned
  // column from wrapping below zero.
  if (plan.zoomed && focused && plan.width >= 3 && plan.height >= 2) {
    put(out, static_cast<std::uint16_t>(plan.width - 3), 1, kZoomMarker, kFocusedBorderColor);
  }
  if (plan.height >= 1) {
    const auto symbols = split_symbols(plan.status);
    const std::uint16_t last = plan.height - 1;
    for (std::size_t c = 0; c < symbols.size() && c < plan.width; ++c) {
      put(out, static_cast<std::uint16_t>(c), last, symbols[c], kStatusColor);
    }
  }
  // Without a focused pane, a screen or a cursor in it, the frame's cursor stays unset.
  if (focused && focused->screen && focused->screen->cursor) {
    const Box inside = pane_interior(focused->box);
    const auto [col, row] = *focused->screen->cursor;
    // With an interior starting at column 33, row 2, a pane cursor at column 4, row 2 lands on
    // column 37, row 4.
    if (col < inside.width && row < inside.height) {
      out.cursor = frame::Cursor{static_cast<std::uint16_t>(inside.x + col),
                                 static_cast<std::uint16_t>(inside.y + row)};
      out.cursor_visible = focused->screen->cursor_visible;
    } else {
      // Kept inside the focused box, so that the window still sees which pane has the focus.
      out.cursor = frame::Cursor{inside.x, inside.y};
      out.cursor_visible = false;
    }
  }
  return out;
}

}  // namespace korvo_testing::fake_dasko::live
