// korvo_client/agent_service.h — the client side of the remote-access agent `korvo-agent`, and
// the readers of what a host reports for it, such as its UTC offset as `date +%z` prints it.
//   auto offset = agent_service::parse_utc_offset("+0530\n");  // 19800
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvo_client::agent_service {

// Seconds east of UTC from "+hhmm" or "-hhmm" with white space around it: sign × (hh × 3600 +
// mm × 60). Any other text, also "+05:30", "0530" or a digit too few or too many, gives nothing.
// The hours and minutes are not range-checked.
std::optional<std::int32_t> parse_utc_offset(std::string_view text);

}  // namespace korvo_client::agent_service
