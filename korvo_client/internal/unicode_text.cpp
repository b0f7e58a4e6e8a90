#include "korvo_client/internal/unicode_text.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace korvo_client::internal {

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

}  // namespace korvo_client::internal
