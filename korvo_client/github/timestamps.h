// korvo_client/github/timestamps.h — GitHub's timestamps ("2024-01-15T10:30:00Z", UTC) as Unix
// seconds, for showing ages.
//   auto then = github::unix_seconds(pull.updated_at);
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvo_client::github {

// Seconds since 1970 of "Y-M-DTh:m:sZ" (white space around it allowed; whole numbers only, no
// fraction or offset). The day is checked against 1 to 31 only, so 2024-02-30 counts on into
// March, as the calendar arithmetic does. None before 1970 or for any other text.
std::optional<std::uint64_t> unix_seconds(std::string_view text);

}  // namespace korvo_client::github
