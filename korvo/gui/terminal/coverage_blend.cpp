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

// One block. Copies in and out, so the compiler need not fear that the pixels and the glyph
// overlap. A glyph's ink box holds many blocks of no coverage (between a letter's strokes, past
// a narrow letter's edge): those leave the pixels as they are. Most glyph pixels land on a
// cleared row: there the blend is the colour alone.
void blend_block(std::uint32_t* pixels, const std::uint32_t* glyph, const BlendColour& c) {
  std::array<std::uint8_t, kBytes> g, d;
  std::memcpy(g.data(), glyph, kBytes);
  if (all_zero(g)) return;
  std::memcpy(d.data(), pixels, kBytes);
  if (all_zero(d)) {
    for (int i = 0; i < kBytes; ++i) d[i] = static_cast<std::uint8_t>(mul(c.bytes[i], g[i]));
  } else {
    for (int i = 0; i < kBytes; ++i) {
      const auto keep = static_cast<std::uint16_t>(255 - mul(c.alpha, g[i]));
      d[i] = static_cast<std::uint8_t>(mul(c.bytes[i], g[i]) + mul(d[i], keep));
    }
  }
  std::memcpy(pixels, d.data(), kBytes);
}

}  // namespace

BlendColour::BlendColour(std::uint32_t premultiplied) : alpha(premultiplied >> 24) {
  for (int i = 0; i < kBytes; ++i) bytes[i] = (premultiplied >> (8 * (i % 4))) & 0xff;
}

void blend_glyph_pixel(std::uint32_t& pixel, std::uint32_t glyph, const BlendColour& c) {
  const auto a = static_cast<std::uint16_t>(glyph & 0xff);
  if (a == 0) return;
  const auto keep = static_cast<std::uint16_t>(255 - mul(c.alpha, a));
  std::uint32_t out = 0;
  for (int i = 0; i < 4; ++i) {
    const auto d = static_cast<std::uint16_t>((pixel >> (8 * i)) & 0xff);
    out |= std::uint32_t{static_cast<std::uint8_t>(mul(c.bytes[i], a) + mul(d, keep))} << (8 * i);
  }
  pixel = out;
}

void blend_glyph_line(std::uint32_t* pixels, const std::uint32_t* glyph, int count,
                      const BlendColour& c) {
  int i = 0;
  for (; i + kBlendBlock <= count; i += kBlendBlock) blend_block(pixels + i, glyph + i, c);
  for (; i < count; ++i) blend_glyph_pixel(pixels[i], glyph[i], c);
}

}  // namespace korvo::gui::terminal
