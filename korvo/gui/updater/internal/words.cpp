// korvo/gui/updater/internal/words.cpp — white-space splitting by code point.
#include "korvo/gui/updater/internal/words.h"

#include <algorithm>

#include "korvo_client/unicode.h"
#include "korvo_protocol/utf8.h"

namespace korvo::gui::updater::internal {

// The words are views into the text, which must outlive them. With "a  b", the first space closes
// [0, 1), the second adds nothing, and "b" at 3 is closed after the loop.
std::vector<std::string_view> split_white_space(std::string_view text) {
  std::vector<std::string_view> words;
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = begin + text.size();
  std::size_t word_start = 0;
  bool in_word = false;
  for (const unsigned char* p = begin; p < end;) {
    // At least one byte is taken, so a malformed sequence cannot stall the loop.
    const int length = std::max(korvo_protocol::utf8_sequence_at(p, end), 1);
    const std::size_t at = static_cast<std::size_t>(p - begin);
    // One code point trimmed to nothing is white space.
    const bool space =
        korvo_client::unicode::trim_white_space(text.substr(at, static_cast<std::size_t>(length)))
            .empty();
    // Only the change from word to space adds a word, so runs of spaces never give empty ones.
    if (space && in_word) words.push_back(text.substr(word_start, at - word_start));
    if (!space && !in_word) word_start = at;
    in_word = !space;
    p += length;
  }
  if (in_word) words.push_back(text.substr(word_start));
  return words;
}

}  // namespace korvo::gui::updater::internal
