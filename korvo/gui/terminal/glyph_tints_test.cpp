// Tests of tinted glyphs: a glyph drawn from its tint has the pixels of the same glyph blended,
// wherever it lands, and the tiles are made once and kept within their bound.
#include "korvo/gui/terminal/glyph_tints.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace korvo::gui::terminal {
namespace {

constexpr int kWidth = 13, kHeight = 9;
constexpr int kGlyphStride = 32;  // rows readable well past the width, as the atlas keeps them

// A glyph's coverage: a diagonal ramp with empty blocks and a few full pixels, in all channels.
std::vector<std::uint32_t> coverage() {
  std::vector<std::uint32_t> c(std::size_t(kGlyphStride) * kHeight, 0);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int v = (x + y) % 3 == 0 ? 0 : std::min(255, 30 * (x + 1) + 11 * y);
      c[std::size_t(y) * kGlyphStride + x] = std::uint32_t(v) * 0x01010101u;
    }
  }
  return c;
}

GlyphTints::Glyph glyph_of(const std::vector<std::uint32_t>& c, std::uint32_t slot = 0,
                           std::uint64_t serial = 1) {
  return GlyphTints::Glyph{slot, serial, c.data(), kGlyphStride, kWidth, kHeight};
}

TEST(GlyphTints, DrawsThePixelsOfTheBlendWhateverLiesUnder) {
  constexpr std::uint32_t kGround = 0xff202428;
  const std::vector<std::uint32_t> cov = coverage();
  const struct {
    const char* name;
    std::uint32_t colour;
    // What the image holds at (x, y) before the glyph lands.
    std::uint32_t (*under)(int x, int y);
    int count;  // pixels a row drawn: whole blocks, or the box's own width at an image's edge
  } kCases[] = {
      {"on the ground", 0xffd0d4d8, [](int, int) { return kGround; }, 16},
      {"translucent text", 0x80406080, [](int, int) { return kGround; }, 16},
      {"at the image's edge", 0xffd0d4d8, [](int, int) { return kGround; }, kWidth},
      {"on another glyph's ink", 0xffd0d4d8,
       [](int x, int y) { return x > 8 && y < 4 ? 0xff9098a0u : kGround; }, 16},
      {"on a background of its own", 0xff10ff10,
       [](int x, int) { return x < 5 ? 0xff0000c0u : kGround; }, 16},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    constexpr int kStride = 40;
    std::vector<std::uint32_t> blended(std::size_t(kStride) * kHeight), tinted;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kStride; ++x) blended[std::size_t(y) * kStride + x] = c.under(x, y);
    }
    tinted = blended;
    BlendColour plain(c.colour), colour(c.colour);
    blend_glyph(blended.data() + 1, kStride, cov.data(), kGlyphStride, c.count, kHeight, plain);
    GlyphTints tints(1 << 20, 4);
    const auto tile = tints.tile(glyph_of(cov), c.colour, kGround);
    ASSERT_TRUE(tile);
    blend_glyph_tinted(tinted.data() + 1, kStride, cov.data(), kGlyphStride, tile->pixels,
                       tile->stride, c.count, kHeight, kGround, colour);
    for (std::size_t i = 0; i < blended.size(); ++i) {
      ASSERT_EQ(tinted[i], blended[i]) << "pixel " << i % kStride << ", " << i / kStride;
    }
  }
}

TEST(GlyphTints, BlendsATileOncePerGlyphAndPairOfColours) {
  const std::vector<std::uint32_t> cov = coverage();
  GlyphTints tints(1 << 20, 4);
  ASSERT_TRUE(tints.tile(glyph_of(cov), 0xffffffff, 0xff000000));
  ASSERT_TRUE(tints.tile(glyph_of(cov), 0xffffffff, 0xff000000));
  EXPECT_EQ(tints.tinted(), 1u);
  ASSERT_TRUE(tints.tile(glyph_of(cov), 0xffffffff, 0xff0000ff));  // another background
  ASSERT_TRUE(tints.tile(glyph_of(cov), 0xff00ff00, 0xff000000));  // another colour
  EXPECT_EQ(tints.tinted(), 3u);
  // The slot holds another glyph now: its old tile is not this one's.
  const std::vector<std::uint32_t> other(cov.size(), 0xffffffffu);
  const auto t = tints.tile(glyph_of(other, 0, 2), 0xffffffff, 0xff000000);
  ASSERT_TRUE(t);
  EXPECT_EQ(tints.tinted(), 4u);
  EXPECT_EQ(t->pixels[0], 0xffffffffu);
}

TEST(GlyphTints, KeepsToItsBound) {
  const std::vector<std::uint32_t> cov = coverage();
  const std::size_t bound = 64 * 1024;
  GlyphTints tints(bound, 16);
  // More tiles than fit, over more pairs than are held: each is still given.
  for (std::uint32_t k = 0; k < 400; ++k) {
    ASSERT_TRUE(tints.tile(glyph_of(cov, k % 16, k % 16 + 1), 0xff000000 | k, 0xff101010));
    ASSERT_LE(tints.bytes(), tints.max_bytes());
  }
  EXPECT_EQ(tints.tinted(), 400u);
  EXPECT_FALSE(tints.tile(glyph_of(cov, 16), 0xffffffff, 0));  // no slot of the atlas

  GlyphTints tiny(2 * 1024, 16);  // its tables alone fill it
  EXPECT_FALSE(tiny.tile(glyph_of(cov), 0xffffffff, 0));
  EXPECT_LE(tiny.bytes(), tiny.max_bytes());
}

}  // namespace
}  // namespace korvo::gui::terminal
