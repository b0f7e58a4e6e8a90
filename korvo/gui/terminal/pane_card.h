// korvo/gui/terminal/pane_card.h — the geometry and colours of the chrome around a tab's panes:
// one card per pane frame (a rounded card with gaps in the framed style, a rectangle whose 1 px
// borders separate the panes in the plain style), the backdrop behind all cards, and which card
// is focused. Plain values; the painting half turns them into elements.
//   PaneCard card = pane_card({.index = i, .rect = frames[i], .bounds = *bounds, ...});
#pragma once

#include "korvo/gui/terminal/blink.h"
#include "korvo/gui/terminal/pane_frames.h"
#include "korvo/gui/terminal/theme_tokens.h"

#include <array>
#include <cstdint>
#include <optional>

namespace korvo::gui::terminal {

// The pane's inner padding in px.
struct Padding {
  float left = 0, top = 0, right = 0, bottom = 0;
};

struct PaneCard {
  Rgba background;                                 // the tinted chrome colour
  std::array<float, 4> border_widths;              // top, right, bottom, left
  std::uint64_t index = 0;                         // the frame's index in the frame list
  float left = 0, top = 0, width = 0, height = 0;  // px from the grid's top-left corner
  float title_bottom = 0;                          // lower edge of the frame's top border row
  float cell_height = 0;                           // the toolbar's height
  Rgba border_color;
  float dimmed = 0;  // 0 focused, 1 otherwise
  Rgba border_color_to;
  std::array<bool, 4> rounded{};  // corners: all in the framed style
  std::uint8_t focused = 0;
  friend bool operator==(const PaneCard&, const PaneCard&) = default;
};

struct CardRequest {
  std::uint64_t index = 0;
  FrameRect rect;
  FrameRect bounds;  // the bounding rectangle of all frames
  bool focused = false;
  bool framed = false;
  Rgba chrome, unfocused_border, focused_border;
  float cell_height = 16, cell_width = 8;
  Padding padding;
  const FrameLayout* layout = nullptr;  // may be null: no shift, room or gap
  std::uint16_t first_col = 0, first_row = 0;
};

PaneCard pane_card(const CardRequest& req);

// A frame is focused when the pane's cursor lies inside it (edges included).
bool frame_focused(const FrameRect& rect, std::optional<CursorKey> cursor);

struct BackdropBox {
  float left = 0, top = 0, width = 0, height = 0;
  Rgba color;
  friend bool operator==(const BackdropBox&, const BackdropBox&) = default;
};

// The box behind all cards, filled with the chrome colour.
BackdropBox frames_backdrop(const FrameRect& bounds, const Rgba& chrome, bool framed,
                            const Padding& padding, std::uint16_t first_col,
                            std::uint16_t first_row, float cell_width, float cell_height);

// How long a pane toolbar takes to fade in, with the widget kit's ease-out quint.
inline constexpr std::chrono::milliseconds kToolbarFade{140};
// Space at the toolbar's right end, and the lone toolbar's distance from the pane's right edge.
inline constexpr float kToolbarRightPadding = 7;
inline constexpr float kLoneToolbarRight = 6;

}  // namespace korvo::gui::terminal
