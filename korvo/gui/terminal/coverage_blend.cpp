// korvo/gui/terminal/coverage_blend.cpp — the blend, byte by byte in 16-bit lanes.
#include "korvo/gui/terminal/coverage_blend.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The blend of one pixel with each channel's own coverage, as a block that is not of one colour
// is blended.
std::uint32_t blend_channels(std::uint32_t pixel, std::uint32_t glyph, const BlendColour& c) {
  std::uint32_t out = 0;
  for (int i = 0; i < 4; ++i) {
    const auto g = static_cast<std::uint16_t>((glyph >> (8 * i)) & 0xff);
    const auto d = static_cast<std::uint16_t>((pixel >> (8 * i)) & 0xff);
    const auto keep = static_cast<std::uint16_t>(255 - mul(c.alpha, g));
    out |= std::uint32_t{static_cast<std::uint8_t>(mul(c.bytes[i], g) + mul(d, keep))} << (8 * i);
  }
  return out;
}

// A tinted pixel: where the glyph covers it, the tint when it holds `over`, else the blend.
inline void tinted_pixel(std::uint32_t& pixel, std::uint32_t glyph, std::uint32_t tint,
                         std::uint32_t over, const BlendColour& c) {
  if ((glyph & 0xff) == 0) return;
  pixel = pixel == over ? tint : blend_channels(pixel, glyph, c);
}

// One block of a tinted glyph. A block that holds `over` throughout takes the tint's pixels,
// a plain copy: where the glyph does not cover them they are `over` too. Otherwise, where every
// covered pixel holds `over`, it is a copy masked by the coverage. Written with SSE2 where there
// is one: the compiler's own vector code for the masks goes through the stack.
void tinted_block(std::uint32_t* pixels, const std::uint32_t* glyph, const std::uint32_t* tint,
                  std::uint32_t over, const BlendColour& c) {
#if defined(__SSE2__)
  static_assert(kBlendBlock == 8);
  auto* d = reinterpret_cast<__m128i*>(pixels);
  const auto* t = reinterpret_cast<const __m128i*>(tint);
  const __m128i ground = _mm_set1_epi32(static_cast<int>(over));
  const __m128i d0 = _mm_loadu_si128(d), d1 = _mm_loadu_si128(d + 1);
  const __m128i on0 = _mm_cmpeq_epi32(d0, ground), on1 = _mm_cmpeq_epi32(d1, ground);
  if (_mm_movemask_epi8(_mm_and_si128(on0, on1)) == 0xffff) {
    _mm_storeu_si128(d, _mm_loadu_si128(t));
    _mm_storeu_si128(d + 1, _mm_loadu_si128(t + 1));
    return;
  }
  const __m128i coverage = _mm_set1_epi32(0xff), zero = _mm_setzero_si128();
  const auto* g = reinterpret_cast<const __m128i*>(glyph);
  const __m128i bare0 = _mm_cmpeq_epi32(_mm_and_si128(_mm_loadu_si128(g), coverage), zero);
  const __m128i bare1 = _mm_cmpeq_epi32(_mm_and_si128(_mm_loadu_si128(g + 1), coverage), zero);
  if (_mm_movemask_epi8(_mm_and_si128(_mm_or_si128(bare0, on0), _mm_or_si128(bare1, on1))) ==
      0xffff) {
    _mm_storeu_si128(
        d, _mm_or_si128(_mm_and_si128(bare0, d0), _mm_andnot_si128(bare0, _mm_loadu_si128(t))));
    _mm_storeu_si128(d + 1, _mm_or_si128(_mm_and_si128(bare1, d1),
                                         _mm_andnot_si128(bare1, _mm_loadu_si128(t + 1))));
    return;
  }
#endif
  // Ink on ink, or on a colour the tint was not made for.
  for (int i = 0; i < kBlendBlock; ++i) tinted_pixel(pixels[i], glyph[i], tint[i], over, c);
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

BlendColour::BlendColour(std::uint32_t argb) : premultiplied(argb), alpha(argb >> 24) {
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

void blend_glyph_tinted(std::uint32_t* pixels, std::ptrdiff_t stride, const std::uint32_t* glyph,
                        std::ptrdiff_t glyph_stride, const std::uint32_t* tint,
                        std::ptrdiff_t tint_stride, int count, int lines, std::uint32_t over,
                        const BlendColour& c) {
  for (int y = 0; y < lines; ++y, pixels += stride, glyph += glyph_stride, tint += tint_stride) {
    int i = 0;
    for (; i + kBlendBlock <= count; i += kBlendBlock) {
      tinted_block(pixels + i, glyph + i, tint + i, over, c);
    }
    for (; i < count; ++i) tinted_pixel(pixels[i], glyph[i], tint[i], over, c);
  }
}

}  // namespace korvo::gui::terminal
