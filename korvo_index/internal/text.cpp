// korvo_index/internal/text.cpp — character cuts, white-space collapsing and strict decimals.
#include "korvo_index/internal/text.h"

#include <charconv>

#include "korvo_client/unicode.h"

namespace korvo_index::internal {

namespace unicode = korvo_client::unicode;

// The ellipsis counts as one of the n characters: "abcd" cut to 3 gives "ab…", while "abc" comes
// back whole.
std::string cut_chars(std::string_view text, std::size_t n) {
  if (n == 0) return {};
  // Find where the (n − 1)th character ends, and whether an nth one follows at all.
  std::size_t offset = 0;
  std::size_t count = 0;
  std::size_t keep_end = 0;
  while (offset < text.size()) {
    if (count == n - 1) keep_end = offset;
    // Reached only when text remains after n characters, so a text of exactly n is never cut.
    if (count == n) return std::string(text.substr(0, keep_end)) + "\u2026";
    offset += unicode::decode_at(text, offset).length;
    ++count;
  }
  return std::string(text);
}

std::string collapse_white_space(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pending_blank = false;
  std::size_t offset = 0;
  while (offset < text.size()) {
    auto c = unicode::decode_at(text, offset);
    if (unicode::is_white_space(c.code_point)) {
      // White space is only noted here and written before the next visible character, so a
      // trailing run vanishes; a leading run is dropped because `out` is still empty.
      pending_blank = !out.empty();
    } else {
      if (pending_blank) out.push_back(' ');
      pending_blank = false;
      out.append(text.substr(offset, c.length));
    }
    offset += c.length;
  }
  return out;
}

std::optional<std::uint64_t> parse_unsigned(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // from_chars takes no "+", hence the strip above; requiring a digit next refuses "+", "++5" and
  // "+-5".
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // An overflow sets `ec`, and an `end` short of the text means trailing characters, as in "12x".
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::int64_t> parse_signed(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  // Read the magnitude unsigned so that INT64_MIN, whose magnitude is one past INT64_MAX, fits.
  std::uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  constexpr std::uint64_t kMaxPositive = static_cast<std::uint64_t>(INT64_MAX);
  if (!negative) {
    if (magnitude > kMaxPositive) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
  }
  if (magnitude > kMaxPositive + 1) return std::nullopt;
  // Unsigned subtraction wraps: a magnitude of 5 becomes 2^64 − 5, which converts to −5, and 2^63
  // becomes INT64_MIN without a signed overflow.
  return static_cast<std::int64_t>(0 - magnitude);
}

}  // namespace korvo_index::internal
