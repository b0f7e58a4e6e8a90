// korvo_agent/hub/log_text.cpp — the escaping of log fields.
#include "korvo_agent/hub/log_text.h"

#include <fmt/format.h>

#include "korvo_client/internal/utf8.h"

namespace korvo_agent::hub {

std::string log_text(std::string_view text) {
  const std::string valid = korvo_client::internal::from_utf8_lossy(text);
  std::string out;
  out.reserve(valid.size());
  for (std::size_t i = 0; i < valid.size(); ++i) {
    const auto byte = static_cast<unsigned char>(valid[i]);
    if (byte == '\\') {
      out += "\\\\";
    } else if (byte < 0x20 || byte == 0x7f) {
      out += fmt::format("\\u{:04x}", byte);
    } else if (byte == 0xc2 && i + 1 < valid.size() &&
               static_cast<unsigned char>(valid[i + 1]) <= 0x9f) {
      // U+0080 to U+009F are C2 80 to C2 9F in valid UTF-8.
      out += fmt::format("\\u{:04x}", static_cast<unsigned char>(valid[i + 1]));
      ++i;
    } else {
      out += valid[i];
    }
  }
  return out;
}

}  // namespace korvo_agent::hub
