// korvo/gui/text_input/utf16.cpp — UTF-16 and UTF-8 offsets of the same text.
#include "korvo/gui/text_input/utf16.h"

#include <algorithm>

namespace korvo::gui::text_input {
namespace {

// Bytes of the sequence that `lead` opens; a stray continuation byte stands alone.
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

}  // namespace

std::size_t utf16_to_byte(std::string_view text, std::size_t units) {
  std::size_t count = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (count >= units) return i;
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t len = std::min(sequence_length(lead), text.size() - i);
    const std::size_t weight = len == 4 ? 2 : 1;
    if (count + weight > units) return i;  // inside this character's surrogate pair
    count += weight;
    i += len;
  }
  return text.size();
}

std::size_t byte_to_utf16(std::string_view text, std::size_t byte) {
  byte = std::min(byte, text.size());
  std::size_t count = 0;
  // A character that starts before `byte` counts whole, even when `byte` falls inside it.
  for (std::size_t i = 0; i < byte;) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t len = sequence_length(lead);
    count += len == 4 ? 2 : 1;
    i += len;
  }
  return count;
}

}  // namespace korvo::gui::text_input
