// korvo_client/internal/unicode_text.h — the library's one door to ICU, for the Unicode rules
// that need its data (full case mapping), so that ICU's C interface stays in one file.
//   internal::upper_first("ßig") == "SSig"
#pragma once

#include <string>
#include <string_view>

namespace korvo_client::internal {

// `text` with its first character upper-cased by the full Unicode mapping ("ß" becomes "SS").
// An invalid first byte is left as it is.
std::string upper_first(std::string_view text);

}  // namespace korvo_client::internal
