// korvo/gui/terminal/coverage_blend.h — glyph pixels laid onto premultiplied ARGB32 pixels in a
// colour, with the arithmetic of Qt's raster engine for text (coverage times colour, then
// source-over, each product rounded as Qt rounds it), so that glyphs drawn from the atlas have
// the pixels Qt's own glyph drawing gives. A glyph pixel is its coverage in all four channels
// (the glyph drawn in white, premultiplied), so every byte is worked on alone: plain loops over
// fixed blocks that the compiler turns into vector code. No Qt.
//   const BlendColour colour(premultiplied_argb);
//   blend_glyph_line(image_row + x, glyph_line, count, colour);
#pragma once

#include <array>
#include <cstdint>

namespace korvo::gui::terminal {

// Pixels worked on at once.
inline constexpr int kBlendBlock = 8;

// A premultiplied ARGB32 colour, its bytes repeated over a block.
struct BlendColour {
  explicit BlendColour(std::uint32_t premultiplied);
  std::array<std::uint8_t, kBlendBlock * 4> bytes{};
  std::uint8_t alpha = 0;
};

// Each of `count` pixels becomes the colour times its glyph pixel's coverage, over what it held.
// A coverage of 0 leaves a pixel exactly as it was.
void blend_glyph_line(std::uint32_t* pixels, const std::uint32_t* glyph, int count,
                      const BlendColour& colour);
void blend_glyph_pixel(std::uint32_t& pixel, std::uint32_t glyph, const BlendColour& colour);

}  // namespace korvo::gui::terminal
