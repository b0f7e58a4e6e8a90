// korvo/gui/terminal/box_drawing.cpp — the arm table and the shapes built from it.
#include "korvo/gui/terminal/box_drawing.h"

#include "korvo/gui/terminal/internal/pixel_round.h"
#include "korvo_protocol/utf8.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace korvo::gui::terminal {
namespace {

// One byte per code point from U+2500, following the character names: LIGHT and SINGLE weigh 1,
// HEAVY 2, DOUBLE 3; HORIZONTAL is left and right, VERTICAL up and down. Dashed lines, arcs and
// diagonals are 0: they are drawn by their own rules and are not frame borders. The test checks
// every entry against the names in the system's UnicodeData.txt.
constexpr std::array<std::uint8_t, 128> kArms = {
    0x11, 0x22, 0x44, 0x88, 0x00, 0x00, 0x00, 0x00,  // U+2500
    0x00, 0x00, 0x00, 0x00, 0x14, 0x24, 0x18, 0x28,  // U+2508
    0x05, 0x06, 0x09, 0x0A, 0x50, 0x60, 0x90, 0xA0,  // U+2510
    0x41, 0x42, 0x81, 0x82, 0x54, 0x64, 0x94, 0x58,  // U+2518
    0x98, 0xA4, 0x68, 0xA8, 0x45, 0x46, 0x85, 0x49,  // U+2520
    0x89, 0x86, 0x4A, 0x8A, 0x15, 0x16, 0x25, 0x26,  // U+2528
    0x19, 0x1A, 0x29, 0x2A, 0x51, 0x52, 0x61, 0x62,  // U+2530
    0x91, 0x92, 0xA1, 0xA2, 0x55, 0x56, 0x65, 0x66,  // U+2538
    0x95, 0x59, 0x99, 0x96, 0xA5, 0x5A, 0x69, 0xA6,  // U+2540
    0x6A, 0x9A, 0xA9, 0xAA, 0x00, 0x00, 0x00, 0x00,  // U+2548
    0x33, 0xCC, 0x34, 0x1C, 0x3C, 0x07, 0x0D, 0x0F,  // U+2550
    0x70, 0xD0, 0xF0, 0x43, 0xC1, 0xC3, 0x74, 0xDC,  // U+2558
    0xFC, 0x47, 0xCD, 0xCF, 0x37, 0x1D, 0x3F, 0x73,  // U+2560
    0xD1, 0xF3, 0x77, 0xDD, 0xFF, 0x00, 0x00, 0x00,  // U+2568
    0x00, 0x00, 0x00, 0x00, 0x01, 0x40, 0x10, 0x04,  // U+2570
    0x02, 0x80, 0x20, 0x08, 0x21, 0x48, 0x12, 0x84,  // U+2578
};

// 1 minus the circle constant 0.55228478: control points this far from the corner make the
// cubic a quarter circle.
constexpr float kArcControl = 0.44771522f;

using internal::rnd;

// Half the width a weight's strokes cover across the line.
float half_width(std::uint8_t w, float t) {
  switch (w) {
    case 1:
      return t / 2;
    case 2:
      return t;
    case 3:
      return 1.5f * t;
    default:
      return 0;
  }
}

void add_rect(std::vector<RectF>& out, float l, float t, float r, float b) {
  if (r > l && b > t) out.push_back(RectF{l, t, r, b});
}

void dashed(char32_t cp, float left, float right, float height, float t, float cx, float cy,
            std::vector<RectF>& out) {
  const char32_t group = cp >= 0x254C ? 0x254C : cp >= 0x2508 ? 0x2508 : 0x2504;
  const int n = group == 0x254C ? 2 : group == 0x2508 ? 4 : 3;
  const bool horizontal = cp - group < 2;
  const float w = (cp % 2 == 1) ? 2 * t : t;
  const float start = horizontal ? left : 0;
  const float len = horizontal ? right - left : height;
  const float c = horizontal ? cy : cx;
  const float step = len / n, gap = 0.2f * step;
  for (int k = 0; k < n; ++k) {
    const float a = rnd(start + k * step + gap), b = rnd(start + (k + 1) * step - gap);
    const float p = rnd(c - w / 2), q = rnd(c + w / 2);
    if (horizontal) {
      add_rect(out, a, p, b, q);
    } else {
      add_rect(out, p, a, q, b);
    }
  }
}

BoxPath arc(char32_t cp, float left, float right, float height, float cx, float cy) {
  const float h = (cp == 0x256D || cp == 0x2570) ? 1.0f : -1.0f;
  const float v = (cp == 0x256D || cp == 0x256E) ? 1.0f : -1.0f;
  const float r = std::max(std::min({right - cx, cx - left, cy, height - cy}), 0.0f);
  BoxPath p;
  p.kind = BoxPath::Kind::Corner;
  p.points[0] = {cx, v > 0 ? height : 0};
  p.points[1] = {cx, cy + r * v};
  p.points[2] = {cx, cy + r * v * kArcControl};
  p.points[3] = {cx + r * h * kArcControl, cy};
  p.points[4] = {cx + r * h, cy};
  p.points[5] = {h > 0 ? right : left, cy};
  return p;
}

// The strokes of one arm as (offset across the line, width, extension past the centre).
struct Stroke {
  float offset, width, extension;
};

// `opposite` is the arm on the other side of the centre; `first` and `second` the perpendicular
// arms (left and right for a vertical arm, up and down for a horizontal one).
int arm_strokes(std::uint8_t w, std::uint8_t opposite, std::uint8_t first, std::uint8_t second,
                float t, Stroke out[2]) {
  if (w == 0) return 0;
  if (w != 3) {
    float e;
    if (opposite != 0) {
      e = 0;
    } else if (first == 3 && second == 3) {
      e = -t / 2;  // stops short so the double lines around it keep their inner gap
    } else {
      e = std::max(half_width(first, t), half_width(second, t));
    }
    out[0] = Stroke{0, w == 2 ? 2 * t : t, e};
    return 1;
  }
  auto extension = [&](std::uint8_t own, std::uint8_t other) {
    if (own != 0) return own == 3 ? -t / 2 : half_width(own, t);
    return half_width(other, t);
  };
  out[0] = Stroke{-t, t, extension(first, second)};
  out[1] = Stroke{t, t, extension(second, first)};
  return 2;
}

}  // namespace

std::uint8_t arm_byte(char32_t cp) {
  if (cp < kBoxFirst || cp > kBoxLast) return 0;
  return kArms[cp - kBoxFirst];
}

ArmWeights arm_weights(char32_t cp) {
  const std::uint8_t b = arm_byte(cp);
  return ArmWeights{static_cast<std::uint8_t>(b & 3), static_cast<std::uint8_t>((b >> 2) & 3),
                    static_cast<std::uint8_t>((b >> 4) & 3), static_cast<std::uint8_t>(b >> 6)};
}

std::optional<char32_t> single_code_point(std::string_view s) {
  if (s.empty()) return std::nullopt;
  const auto b0 = static_cast<unsigned char>(s[0]);
  const std::size_t len = b0 < 0x80         ? 1
                          : (b0 >> 5) == 6  ? 2
                          : (b0 >> 4) == 14 ? 3
                          : (b0 >> 3) == 30 ? 4
                                            : 0;
  if (len == 0 || s.size() != len || !korvo_protocol::is_valid_utf8(s)) return std::nullopt;
  if (len == 1) return b0;
  char32_t cp = b0 & (0x7F >> len);
  for (std::size_t i = 1; i < len; ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  return cp;
}

std::optional<Arms> symbol_arms(std::string_view symbol) {
  // Fast reject: every code point of the block is three bytes starting E2 94 or E2 95.
  if (symbol.size() != 3 || static_cast<unsigned char>(symbol[0]) != 0xE2) return std::nullopt;
  const auto cp = single_code_point(symbol);
  if (!cp || *cp < kBoxFirst || *cp > kBoxLast) return std::nullopt;
  switch (*cp) {
    case 0x256D:
      return Arms{false, true, true, false};
    case 0x256E:
      return Arms{false, false, true, true};
    case 0x256F:
      return Arms{true, false, false, true};
    case 0x2570:
      return Arms{true, true, false, false};
    default:
      break;
  }
  const ArmWeights w = arm_weights(*cp);
  if (arm_byte(*cp) == 0) return std::nullopt;
  return Arms{w.up != 0, w.right != 0, w.down != 0, w.left != 0};
}

void glyph_segments(std::span<const korvo_protocol::frame::CellData> cells,
                    std::vector<std::optional<Arms>>& out) {
  out.reserve(out.size() + cells.size());
  for (const auto& cell : cells) out.push_back(symbol_arms(cell.symbol));
}

std::optional<GlyphShapes> glyph_shapes(char32_t cp, float left, float right, float height,
                                        float t) {
  if (cp < kBoxFirst || cp > kBoxLast) return std::nullopt;
  GlyphShapes g;
  // Centre lines on whole pixels for a stroke of width t.
  const float cx = rnd((left + right) / 2 - t / 2) + t / 2;
  const float cy = rnd(height / 2 - t / 2) + t / 2;
  if ((cp >= 0x2504 && cp <= 0x250B) || (cp >= 0x254C && cp <= 0x254F)) {
    dashed(cp, left, right, height, t, cx, cy, g.rects);
    return g;
  }
  if (cp >= 0x256D && cp <= 0x2570) {
    g.paths.push_back(arc(cp, left, right, height, cx, cy));
    return g;
  }
  if (cp >= 0x2571 && cp <= 0x2573) {
    if (cp != 0x2572) g.paths.push_back({BoxPath::Kind::Line, {{left, height}, {right, 0}}});
    if (cp != 0x2571) g.paths.push_back({BoxPath::Kind::Line, {{left, 0}, {right, height}}});
    return g;
  }
  const ArmWeights w = arm_weights(cp);
  Stroke s[2];
  for (int i = 0, n = arm_strokes(w.up, w.down, w.left, w.right, t, s); i < n; ++i) {
    add_rect(g.rects, rnd(cx + s[i].offset - s[i].width / 2), 0,
             rnd(cx + s[i].offset + s[i].width / 2), rnd(cy + s[i].extension));
  }
  for (int i = 0, n = arm_strokes(w.down, w.up, w.left, w.right, t, s); i < n; ++i) {
    add_rect(g.rects, rnd(cx + s[i].offset - s[i].width / 2), rnd(cy - s[i].extension),
             rnd(cx + s[i].offset + s[i].width / 2), rnd(height));
  }
  for (int i = 0, n = arm_strokes(w.left, w.right, w.up, w.down, t, s); i < n; ++i) {
    add_rect(g.rects, rnd(left), rnd(cy + s[i].offset - s[i].width / 2), rnd(cx + s[i].extension),
             rnd(cy + s[i].offset + s[i].width / 2));
  }
  for (int i = 0, n = arm_strokes(w.right, w.left, w.up, w.down, t, s); i < n; ++i) {
    add_rect(g.rects, rnd(cx - s[i].extension), rnd(cy + s[i].offset - s[i].width / 2), rnd(right),
             rnd(cy + s[i].offset + s[i].width / 2));
  }
  return g;
}

}  // namespace korvo::gui::terminal
