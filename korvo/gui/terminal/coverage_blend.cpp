// korvo/gui/terminal/coverage_blend.cpp — the blend, byte by byte in 16-bit lanes.
#include "korvo/gui/terminal/coverage_blend.h"

#include <cstring>

namespace korvo::gui::terminal {
namespace {

constexpr int kBytes = kBlendBlock * 4;

// v × a / 255 rounded as Qt's BYTE_MUL rounds it: exact for a = 0 and a = 255.
inline std::uint16_t mul(std::uint16_t v, std::uint16_t a) {
  const auto t = static_cast<std::uint16_t>(v * a);
  return static_cast<std::uint16_t>(static_cast<std::uint16_t>(t + (t >> 8) + 0x80) >> 8);
}

bool all_zero(const std::array<std::uint8_t, kBytes>& b) {
  std::uint64_t any = 0;
  for (int i = 0; i < kBytes; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, b.data() + i, sizeof(word));
    any |= word;
  }
  return any == 0;
}

std::uint32_t blend_pixel(std::uint32_t pixel, std::uint16_t coverage, const BlendColour& c) {
  const auto keep = static_cast<std::uint16_t>(255 - mul(c.alpha, coverage));
  std::uint32_t out = 0;
  for (int i = 0; i < 4; ++i) {
    const auto d = static_cast<std::uint16_t>((pixel >> (8 * i)) & 0xff);
    out |= std::uint32_t{static_cast<std::uint8_t>(mul(c.bytes[i], coverage) + mul(d, keep))}
           << (8 * i);
  }
  return out;
}

bool uniform(const std::uint32_t* pixels) {
  std::uint32_t differ = 0;
  for (int i = 1; i < kBlendBlock; ++i) differ |= pixels[i] ^ pixels[0];
  return differ == 0;
}

// One block. Copies in and out, so the compiler need not fear that the pixels and the glyph
// overlap. A glyph's ink box holds many blocks of no coverage (between a letter's strokes, past
// a narrow letter's edge): those leave the pixels as they are. Most glyph pixels land on a row
// cleared to one colour: there each pixel's blend is looked up by its coverage.
void blend_block(std::uint32_t* pixels, const std::uint32_t* glyph, BlendColour& c) {
  std::array<std::uint8_t, kBytes> g, d;
  std::memcpy(g.data(), glyph, kBytes);
  if (all_zero(g)) return;
  if (uniform(pixels)) {
    if (!c.has_table || c.over != pixels[0]) {
      c.over = pixels[0];
      c.has_table = true;
      for (std::uint16_t k = 0; k < 256; ++k) c.by_coverage[k] = blend_pixel(c.over, k, c);
    }
    for (int i = 0; i < kBlendBlock; ++i) pixels[i] = c.by_coverage[g[4 * i]];
    return;
  }
  std::memcpy(d.data(), pixels, kBytes);
  for (int i = 0; i < kBytes; ++i) {
    const auto keep = static_cast<std::uint16_t>(255 - mul(c.alpha, g[i]));
    d[i] = static_cast<std::uint8_t>(mul(c.bytes[i], g[i]) + mul(d[i], keep));
  }
  std::memcpy(pixels, d.data(), kBytes);
}

}  // namespace

BlendColour::BlendColour(std::uint32_t premultiplied) : alpha(premultiplied >> 24) {
  for (int i = 0; i < kBytes; ++i) bytes[i] = (premultiplied >> (8 * (i % 4))) & 0xff;
}

void blend_glyph_pixel(std::uint32_t& pixel, std::uint32_t glyph, const BlendColour& c) {
  const auto a = static_cast<std::uint16_t>(glyph & 0xff);
  if (a != 0) pixel = blend_pixel(pixel, a, c);
}

void blend_glyph(std::uint32_t* pixels, std::ptrdiff_t stride, const std::uint32_t* glyph,
                 std::ptrdiff_t glyph_stride, int count, int lines, BlendColour& c) {
  for (int y = 0; y < lines; ++y, pixels += stride, glyph += glyph_stride) {
    int i = 0;
    for (; i + kBlendBlock <= count; i += kBlendBlock) blend_block(pixels + i, glyph + i, c);
    for (; i < count; ++i) blend_glyph_pixel(pixels[i], glyph[i], c);
  }
}

}  // namespace korvo::gui::terminal
