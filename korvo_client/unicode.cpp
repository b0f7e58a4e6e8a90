#include "korvo_client/unicode.h"

#include <unicode/ubrk.h>
#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "korvo_client/internal/utf8.h"

namespace korvo_client::unicode {
namespace {

// One character break iterator per thread, opened on first use: opening one loads ICU's rules,
// which costs far more than a single step, and the editor steps on every key press.
class GraphemeIterator {
 public:
  GraphemeIterator() {
    UErrorCode status = U_ZERO_ERROR;
    iterator_ = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    if (U_FAILURE(status)) iterator_ = nullptr;
  }
  GraphemeIterator(const GraphemeIterator&) = delete;
  GraphemeIterator& operator=(const GraphemeIterator&) = delete;
  ~GraphemeIterator() {
    if (iterator_ != nullptr) ubrk_close(iterator_);
    if (text_ != nullptr) utext_close(text_);
  }

  // Points the iterator at `text`; false when ICU could not (the callers then step by
  // characters, so a caret still moves).
  bool attach(std::string_view text) {
    if (iterator_ == nullptr) return false;
    UErrorCode status = U_ZERO_ERROR;
    // utext_openUTF8 reuses the UText it is given; native indices are byte offsets.
    text_ = utext_openUTF8(text_, text.data(), static_cast<std::int64_t>(text.size()), &status);
    if (U_FAILURE(status)) return false;
    ubrk_setUText(iterator_, text_, &status);
    return U_SUCCESS(status);
  }

  UBreakIterator* get() const { return iterator_; }

 private:
  UBreakIterator* iterator_ = nullptr;
  UText* text_ = nullptr;
};

GraphemeIterator& thread_iterator() {
  thread_local GraphemeIterator iterator;
  return iterator;
}

// ICU's iterators take 32-bit offsets; longer texts step by characters past that point.
bool fits_icu(std::string_view text) {
  return text.size() < static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
}

}  // namespace

std::string upper_first(std::string_view text) {
  if (text.empty()) return {};
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), 4));
  std::int32_t end = 0;
  UChar32 c = 0;
  U8_NEXT(bytes, end, length, c);
  if (c < 0) return std::string(text);
  if (c < 0x80) {
    std::string out(text);
    if (out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
  }
  UChar source[2];
  std::int32_t source_length = 0;
  UBool unused = false;
  U16_APPEND(source, source_length, 2, c, unused);
  (void)unused;
  // No full upper-case mapping is longer than three characters.
  UChar upper[8];
  UErrorCode status = U_ZERO_ERROR;
  const std::int32_t upper_length = u_strToUpper(upper, 8, source, source_length, "", &status);
  if (U_FAILURE(status)) return std::string(text);
  char utf8[32];
  std::int32_t utf8_length = 0;
  status = U_ZERO_ERROR;
  u_strToUTF8(utf8, sizeof utf8, &utf8_length, upper, upper_length, &status);
  if (U_FAILURE(status)) return std::string(text);
  std::string out(utf8, static_cast<std::size_t>(utf8_length));
  out.append(text.substr(static_cast<std::size_t>(end)));
  return out;
}

std::string from_utf8_lossy(std::string_view bytes) { return internal::from_utf8_lossy(bytes); }

Decoded decode_at(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return {};
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t window = std::min<std::size_t>(text.size() - offset, 4);
  std::int32_t end = 0;
  UChar32 c = 0;
  U8_NEXT(bytes + offset, end, static_cast<std::int32_t>(window), c);
  if (c < 0) return {U'\uFFFD', 1};
  return {static_cast<char32_t>(c), static_cast<std::size_t>(end)};
}

Decoded decode_before(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  if (offset == 0) return {};
  std::size_t start = offset - 1;
  // A character is at most four bytes: three continuation bytes after its lead.
  while (start > 0 && offset - start < 4 &&
         (static_cast<std::uint8_t>(text[start]) & 0xC0) == 0x80) {
    --start;
  }
  const Decoded d = decode_at(text, start);
  if (start + d.length == offset) return d;
  return {U'\uFFFD', 1};
}

bool is_char_boundary(std::string_view text, std::size_t offset) {
  if (offset == 0 || offset == text.size()) return true;
  if (offset > text.size()) return false;
  return (static_cast<std::uint8_t>(text[offset]) & 0xC0) != 0x80;
}

std::size_t next_grapheme(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return text.size();
  GraphemeIterator& it = thread_iterator();
  if (fits_icu(text) && it.attach(text)) {
    const std::int32_t next = ubrk_following(it.get(), static_cast<std::int32_t>(offset));
    if (next != UBRK_DONE) return static_cast<std::size_t>(next);
    return text.size();
  }
  std::size_t i = offset + 1;
  while (i < text.size() && !is_char_boundary(text, i)) ++i;
  return i;
}

std::size_t prev_grapheme(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  if (offset == 0) return 0;
  GraphemeIterator& it = thread_iterator();
  if (fits_icu(text) && it.attach(text)) {
    const std::int32_t prev = ubrk_preceding(it.get(), static_cast<std::int32_t>(offset));
    if (prev != UBRK_DONE) return static_cast<std::size_t>(prev);
    return 0;
  }
  std::size_t i = offset - 1;
  while (i > 0 && !is_char_boundary(text, i)) --i;
  return i;
}

bool is_single_grapheme(std::string_view text) {
  return !text.empty() && next_grapheme(text, 0) == text.size();
}

bool is_white_space(char32_t c) {
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

bool is_alphanumeric(char32_t c) {
  const auto cp = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(cp, UCHAR_ALPHABETIC)) return true;
  const auto type = u_charType(cp);
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

bool is_uppercase(char32_t c) {
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE);
}

std::string_view trim_white_space(std::string_view text) {
  return internal::trim_white_space(text);
}

namespace {

using Utf8CaseMapping = std::int32_t (*)(const UCaseMap*, char*, std::int32_t, const char*,
                                         std::int32_t, UErrorCode*);

// `text` through one of ICU's full case mappings; ASCII takes the short way with `ascii`.
std::string map_case(std::string_view text, Utf8CaseMapping mapping, char (*ascii)(char)) {
  if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) {
    std::string out(text);
    for (char& c : out) c = ascii(c);
    return out;
  }
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", 0, &status),
                                                           &ucasemap_close);
  if (U_FAILURE(status) || text.size() > static_cast<std::size_t>(INT32_MAX / 3)) {
    return std::string(text);
  }
  const auto length = static_cast<std::int32_t>(text.size());
  std::string out(text.size() + 8, '\0');
  std::int32_t written = mapping(map.get(), out.data(), static_cast<std::int32_t>(out.size()),
                                 text.data(), length, &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    out.assign(static_cast<std::size_t>(written), '\0');
    status = U_ZERO_ERROR;
    written = mapping(map.get(), out.data(), written, text.data(), length, &status);
  }
  if (U_FAILURE(status)) return std::string(text);
  out.resize(static_cast<std::size_t>(written));
  return out;
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string to_lower(std::string_view text) {
  return map_case(text, &ucasemap_utf8ToLower, &ascii_lower);
}

std::string to_upper(std::string_view text) {
  return map_case(text, &ucasemap_utf8ToUpper, &ascii_upper);
}

std::string cut_characters(std::string_view text, std::size_t limit) {
  std::size_t offset = 0;
  for (std::size_t chars = 0; offset < text.size(); ++chars) {
    if (chars == limit) return std::string(text.substr(0, offset)) + "\u2026";
    offset += decode_at(text, offset).length;
  }
  return std::string(text);
}

}  // namespace korvo_client::unicode
