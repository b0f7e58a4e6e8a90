#include "korvo_index/timestamp.h"

#include <gtest/gtest.h>

#include <string_view>

namespace korvo_index::scan {
namespace {

// 2024-02-29T23:59:59Z, the last second of a leap day.
constexpr std::int64_t kLeapDayEnd = 1709251199;

TEST(ParseTimestamp, ReadsTheAgentsFormsInUtcWithOffsetsApplied) {
  const struct {
    std::string_view text;
    std::optional<std::int64_t> seconds;
  } kCases[] = {
      {"1970-01-01T00:00:00Z", 0},
      {"1970-01-01T00:00:00", 0},
      {"2024-02-29T23:59:59.999Z", kLeapDayEnd},
      {"2024-02-29T23:59:59.120+02:00", kLeapDayEnd - 2 * 3600},
      {"2024-02-29T23:59:59-05:00", kLeapDayEnd + 5 * 3600},
      {"2024-02-29T23:59:59.5-05:30", kLeapDayEnd + 5 * 3600 + 30 * 60},
      {"2024-02-29T23:59:59+0200", kLeapDayEnd - 2 * 3600},
      {"2024-02-29T23:59:59+00:00", kLeapDayEnd},
      {"1969-12-31T23:59:59Z", -1},
      {"2024-02-29 23:59:59", std::nullopt},  // no "T"
      {"2024-02-29T23:59", std::nullopt},     // two time fields
      {"2024-02T23:59:59", std::nullopt},     // two date fields
      {"2024-0x-29T23:59:59", std::nullopt},
      {"2024-02-29T23:59:59+2", std::nullopt},
      {"2024-02-29T23:59:59-05:0x", std::nullopt},
      {"", std::nullopt},
      // The agents' usual form and its near misses, which the general rule reads.
      {"2026-01-05T10:00:05.000Z", 1767607205},
      {"2026-01-05T10:00:05.Z", 1767607205},
      {"2026-01-05T10:00:05ZZ", 1767607205},
      {"2026-01-05T10:00:05.1x2Z", 1767607205},
      {"2026-01-05T10:00:60Z", 1767607260},
      {"2026-01-05T10:0a:05Z", std::nullopt},
      {"+2026-01-05T10:00:05Z", 1767607205},
      // Fields are not range-checked, but a result beyond 64 bits is refused, not wrapped.
      {"9223372036854775807-01-01T00:00:00Z", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_timestamp(c.text), c.seconds);
  }
}

}  // namespace
}  // namespace korvo_index::scan
