// korvo/gui/terminal/coverage_blend.h — glyph pixels laid onto premultiplied ARGB32 pixels in a
// colour, with the arithmetic of Qt's raster engine for text (coverage times colour, then
// source-over, each product rounded as Qt rounds it), so that glyphs drawn from the atlas have
// the pixels Qt's own glyph drawing gives. A glyph pixel is its coverage in all four channels
// (the glyph drawn in white, premultiplied), so every byte is worked on alone: plain loops over
// fixed blocks that the compiler turns into vector code. No Qt.
//   const BlendColour colour(premultiplied_argb);
//   blend_glyph(image_row + x, image_stride, glyph_top_left, glyph_stride, count, lines, colour);
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace korvo::gui::terminal {

// Pixels worked on at once.
inline constexpr int kBlendBlock = 8;

// A premultiplied ARGB32 colour, its bytes repeated over a block, and the blend over the last
// uniform block it met, by coverage: a row cleared to one colour meets the same one throughout.
struct BlendColour {
  explicit BlendColour(std::uint32_t premultiplied);
  std::uint32_t premultiplied = 0;
  std::array<std::uint8_t, kBlendBlock * 4> bytes{};
  std::uint8_t alpha = 0;
  std::uint32_t over = 0;  // the pixel `by_coverage` blends over
  bool has_table = false;
  std::array<std::uint32_t, 256> by_coverage;  // made when first needed
};

// Each of `count` pixels of `lines` lines becomes the colour times its glyph pixel's coverage,
// over what it held; lines lie `stride` and `glyph_stride` pixels apart. A coverage of 0 leaves
// a pixel exactly as it was.
void blend_glyph(std::uint32_t* pixels, std::ptrdiff_t stride, const std::uint32_t* glyph,
                 std::ptrdiff_t glyph_stride, int count, int lines, BlendColour& colour);
void blend_glyph_pixel(std::uint32_t& pixel, std::uint32_t glyph, const BlendColour& colour);

// blend_glyph with the glyph already blended over `over` (`tint`, rows `tint_stride` apart; see
// glyph_tints.h): a pixel the glyph covers that holds `over` takes the tint's, any other is
// blended as blend_glyph blends it, so the pixels are the same. Mostly a masked copy.
void blend_glyph_tinted(std::uint32_t* pixels, std::ptrdiff_t stride, const std::uint32_t* glyph,
                        std::ptrdiff_t glyph_stride, const std::uint32_t* tint,
                        std::ptrdiff_t tint_stride, int count, int lines, std::uint32_t over,
                        const BlendColour& colour);

}  // namespace korvo::gui::terminal
