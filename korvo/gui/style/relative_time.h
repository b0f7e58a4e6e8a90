// korvo/gui/style/relative_time.h — the relative times and meta lines of GitHub list rows:
// "just now", "5m ago", and "korvo #12 · alice · in progress · 3h ago".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvo::gui::style {

// The age of a GitHub timestamp ("2024-01-15T10:30:00Z") at the wall clock's now: "just now"
// under a minute, else "5m ago", "3h ago", "2d ago", "1w ago"; nullopt when it does not parse.
std::optional<std::string> relative_time_since(std::string_view timestamp);
// The same at `now_unix` (seconds), for callers and tests that fix the time.
std::optional<std::string> relative_time_since_at(std::string_view timestamp,
                                                  std::int64_t now_unix);

// What a GitHub list row shows in its meta line.
struct MetaRecord {
  std::string name;
  std::uint64_t number = 0;
  // Three further texts, each shown when present and not empty; the second is a status word
  // whose underscores read as spaces ("in_progress" shows "in progress").
  std::array<std::optional<std::string>, 3> details;
  std::string timestamp;  // GitHub form
};

// name " #" number, then the non-empty details, then the relative time when the timestamp
// parses, joined with " · ".
std::string joined_meta_line(const MetaRecord& record);
std::string joined_meta_line_at(const MetaRecord& record, std::int64_t now_unix);

}  // namespace korvo::gui::style
