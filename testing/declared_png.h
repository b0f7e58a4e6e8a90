// testing/declared_png.h — a PNG file whose header declares any size: the signature, an IHDR
// chunk, a data chunk of one empty zlib stream and the end chunk, with their checksums: readers
// find a well-formed header and almost no pixel data. Readers that trust the
// header before they allocate are caught by it.
//   write_file(dir / "huge.png", declared_png(100000, 100000));
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvo_testing {

inline std::uint32_t png_crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

inline void append_be32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

inline void append_png_chunk(std::string& out, std::string_view type, std::string_view data) {
  append_be32(out, static_cast<std::uint32_t>(data.size()));
  std::string body(type);
  body += data;
  out += body;
  append_be32(out, png_crc32(body));
}

// An 8-bit RGBA PNG of `width` x `height` by its header alone.
inline std::string declared_png(std::uint32_t width, std::uint32_t height) {
  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  append_be32(header, width);
  append_be32(header, height);
  header +=
      std::string("\x08\x06\x00\x00\x00", 5);  // depth 8, RGBA, deflate, no filter, no interlace
  append_png_chunk(out, "IHDR", header);
  append_png_chunk(out, "IDAT", std::string_view("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
  append_png_chunk(out, "IEND", {});
  return out;
}

}  // namespace korvo_testing
