#include "korvo_protocol/utf8.h"

#include <cstdint>

namespace korvo_protocol {

std::optional<std::size_t> first_invalid_utf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  const auto at = [&](const unsigned char* q) {
    return static_cast<std::size_t>(q - reinterpret_cast<const unsigned char*>(text.data()));
  };
  while (p < end) {
    // Skip ASCII eight bytes at a time: most text the client handles is ASCII.
    while (end - p >= 8) {
      std::uint64_t word;
      __builtin_memcpy(&word, p, 8);
      if (word & 0x8080808080808080ULL) break;
      p += 8;
    }
    if (p == end) break;
    const int length = utf8_sequence_at(p, end);
    if (length == 0) return at(p);
    p += length;
  }
  return std::nullopt;
}

bool is_valid_utf8(std::string_view text) { return !first_invalid_utf8(text); }

}  // namespace korvo_protocol
