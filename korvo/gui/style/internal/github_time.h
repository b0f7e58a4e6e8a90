// korvo/gui/style/internal/github_time.h — reads a timestamp in GitHub's form
// ("2024-01-15T10:30:00Z", UTC) as Unix seconds, for the relative times of list rows.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvo::gui::style::internal {

// Unix seconds of "YYYY-MM-DDTHH:MM:SSZ"; nullopt for any other text or an impossible date.
std::optional<std::int64_t> github_unix_seconds(std::string_view text);

}  // namespace korvo::gui::style::internal
