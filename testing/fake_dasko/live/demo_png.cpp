// testing/fake_dasko/live/demo_png.cpp — a PNG written by hand: signature, IHDR, one IDAT whose
// zlib stream holds the rows in stored (uncompressed) deflate blocks, IEND. No image library
// for one demo picture.
#include <algorithm>
#include <array>
#include <string_view>

#include "testing/fake_dasko/live/demo_home.h"

namespace korvo_testing::fake_dasko::live {
namespace {

// Table-driven CRC-32 in the reflected form that PNG uses. The table is built on the first call;
// each entry is the result of shifting one byte through eight rounds. The register starts with all
// bits set and is inverted at the end.
std::uint32_t crc32(std::string_view type, const std::vector<std::uint8_t>& data) {
  static const auto kTable = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xffffffffu;
  auto feed = [&](std::uint8_t b) { c = kTable[(c ^ b) & 0xff] ^ (c >> 8); };
  for (char ch : type) feed(static_cast<std::uint8_t>(ch));
  for (std::uint8_t b : data) feed(b);
  return c ^ 0xffffffffu;
}

// Highest byte first, as PNG and the zlib checksum both want: 96 becomes 00 00 00 60.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t>& png, std::string_view type,
           const std::vector<std::uint8_t>& data) {
  put32(png, static_cast<std::uint32_t>(data.size()));
  png.insert(png.end(), type.begin(), type.end());
  png.insert(png.end(), data.begin(), data.end());
  // The checksum covers the type and the data but not the length in front of them.
  put32(png, crc32(type, data));
}

}  // namespace

std::vector<std::uint8_t> gradient_png(std::uint32_t width, std::uint32_t height) {
  // The raw rows: a filter byte (none), then red, green and blue per pixel.
  std::vector<std::uint8_t> raw;
  for (std::uint32_t y = 0; y < height; ++y) {
    raw.push_back(0);
    for (std::uint32_t x = 0; x < width; ++x) {
      // Divides after multiplying, to keep the steps fine. At width 96 red runs from 40 to 40 +
      // 17100 / 96 = 218, so it fits a byte.
      raw.push_back(static_cast<std::uint8_t>(40 + 180 * x / std::max<std::uint32_t>(width, 1)));
      raw.push_back(static_cast<std::uint8_t>(90 + 120 * y / std::max<std::uint32_t>(height, 1)));
      raw.push_back(200);
    }
  }
  std::vector<std::uint8_t> z{0x78, 0x01};  // deflate, no preset dictionary
  constexpr std::size_t kBlock = 65535;
  // A stored block holds at most 65535 bytes, so longer data is split. The "at == 0" case still
  // writes one empty final block when there are no rows. A 96 x 64 picture has 64 rows of 289
  // bytes, 18496 in all, and fits in one block.
  for (std::size_t at = 0; at < raw.size() || at == 0; at += kBlock) {
    const std::size_t n = std::min(kBlock, raw.size() - at);
    const bool last = at + n >= raw.size();
    // The lowest bit marks the final block, and the type bits above it are zero for stored data.
    // The length follows, low byte first, and then its complement: 18496 gives 40 48 BF B7.
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<std::uint8_t>(n));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    z.push_back(static_cast<std::uint8_t>(~n));
    z.push_back(static_cast<std::uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
             raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    if (last) break;
  }
  // Adler-32 over the uncompressed rows, not over the blocks, with both sums modulo the prime
  // 65521.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  put32(z, (b << 16) | a);

  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> header;
  put32(header, width);
  put32(header, height);
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, true colour, no interlace
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", z);
  chunk(png, "IEND", {});
  return png;
}

}  // namespace korvo_testing::fake_dasko::live
