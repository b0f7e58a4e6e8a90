#include "korvo_client/agent_service.h"

#include <algorithm>

#include "korvo_client/internal/utf8.h"

namespace korvo_client::agent_service {

std::optional<std::int32_t> parse_utc_offset(std::string_view text) {
  const std::string_view offset = internal::trim_white_space(text);
  if (offset.size() != 5 || (offset[0] != '+' && offset[0] != '-')) return std::nullopt;
  const std::string_view digits = offset.substr(1);
  if (!std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const auto number = [&](std::size_t at) {
    return (digits[at] - '0') * 10 + (digits[at + 1] - '0');
  };
  const std::int32_t seconds = number(0) * 3600 + number(2) * 60;
  return offset[0] == '-' ? -seconds : seconds;
}

}  // namespace korvo_client::agent_service
