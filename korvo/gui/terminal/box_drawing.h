// korvo/gui/terminal/box_drawing.h — the characters U+2500..U+257F as geometry. Every character
// of the block has a table entry giving the weight of its four arms; from it come the arms that
// pane-frame detection looks for (`glyph_segments`) and the pixel shapes the row renderer draws
// instead of the font's glyph (`glyph_shapes`), so lines of neighbouring cells meet exactly.
//   auto shapes = glyph_shapes(0x253C, 16, 24, 32, 1);   // light cross in the cell 16..24 px
#pragma once

#include "korvo_protocol/frame.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace korvo::gui::terminal {

inline constexpr char32_t kBoxFirst = 0x2500;
inline constexpr char32_t kBoxLast = 0x257F;

// Arm weights: 0 none, 1 light, 2 heavy, 3 double.
struct ArmWeights {
  std::uint8_t left = 0, down = 0, right = 0, up = 0;
  friend bool operator==(const ArmWeights&, const ArmWeights&) = default;
};

// The table entry of `cp` (all zero outside the block, for the dashed lines, the arcs and the
// diagonals). The packed byte holds left in bits 0-1, down 2-3, right 4-5, up 6-7.
std::uint8_t arm_byte(char32_t cp);
ArmWeights arm_weights(char32_t cp);

// Which arms a cell has, in the order up, right, down, left.
struct Arms {
  bool up = false, right = false, down = false, left = false;
  friend bool operator==(const Arms&, const Arms&) = default;
};

// The arms of one symbol: none unless it is exactly one code point of the block with a non-zero
// entry; the four arcs count as the corners they turn (so a rounded pane corner is a corner).
std::optional<Arms> symbol_arms(std::string_view symbol);

// Appends the arms of each cell of `cells` to `out`, in order.
void glyph_segments(std::span<const korvo_protocol::frame::CellData> cells,
                    std::vector<std::optional<Arms>>& out);

struct PointF {
  float x = 0, y = 0;
  friend bool operator==(const PointF&, const PointF&) = default;
};

// An axis-aligned rectangle in px: left, top, right, bottom.
struct RectF {
  float left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const RectF&, const RectF&) = default;
};

// A stroked path: a straight line (points[0] to points[1]), or a rounded corner: a line from
// points[0] to points[1], a cubic curve with controls points[2], points[3] to points[4], and a
// line to points[5].
struct BoxPath {
  enum class Kind : std::uint8_t { Line, Corner };
  Kind kind = Kind::Line;
  PointF points[6];
  friend bool operator==(const BoxPath&, const BoxPath&) = default;
};

struct GlyphShapes {
  std::vector<RectF> rects;    // filled
  std::vector<BoxPath> paths;  // stroked with the line thickness
};

// The shapes of `cp` in a cell spanning `left`..`right` px (already rounded) and `height` px
// tall, with line thickness `t`; nullopt outside U+2500..U+257F. Coordinates are relative to
// the row's top edge and the row element's left edge.
std::optional<GlyphShapes> glyph_shapes(char32_t cp, float left, float right, float height,
                                        float t);

// The single code point `symbol` holds, or nullopt when it holds none, several, or malformed
// UTF-8 (a sequence shorter or longer than its first byte announces).
std::optional<char32_t> single_code_point(std::string_view symbol);

}  // namespace korvo::gui::terminal
