// korvo_client/internal/utf8.h — the two UTF-8 text rules that text from child processes and
// system paths goes through before people read it: invalid bytes become U+FFFD, and white space
// at the ends (the Unicode White_Space characters, not just ASCII) is cut off.
//   auto text = internal::from_utf8_lossy(bytes);
//   std::string_view word = internal::trim_white_space(text);
#pragma once

#include <string>
#include <string_view>

namespace korvo_client::internal {

// `bytes` as valid UTF-8: each maximal ill-formed subsequence (a stray continuation byte, a
// truncated or overlong sequence, a surrogate, a value past U+10FFFF) becomes one U+FFFD.
std::string from_utf8_lossy(std::string_view bytes);

// `text` without leading and trailing Unicode White_Space characters. An invalid byte counts as
// text, not as white space.
std::string_view trim_white_space(std::string_view text);

}  // namespace korvo_client::internal
