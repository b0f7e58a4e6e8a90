// Tests of GitHub timestamps read as Unix seconds.
#include "korvo_client/github/timestamps.h"

#include <gtest/gtest.h>

namespace korvo_client::github {
namespace {

// Checks unix_seconds with a table of texts and expected results, where nullopt stands for a
// refusal. The accepted rows cover trimming, leap days and days past a month's end; the refused
// ones cover ranges, separators, fractions and offsets.
TEST(UnixSeconds, ReadsTheUtcFormWithTheCalendarArithmetic) {
  // February 30 and March 1 of 2024 both come to day 19783, and 19783 * 86400 is 1709251200.
  // Second 60 passes the range check and lands on the next midnight.
  const struct {
    std::string_view text;
    std::optional<std::uint64_t> want;
  } kCases[] = {
      {"1970-01-01T00:00:00Z", 0},
      {"2024-01-15T10:30:00Z", 1705314600},
      {" 2024-01-15T10:30:00Z\n", 1705314600},
      {"2024-02-29T23:59:59Z", 1709251199},
      {"2024-02-30T00:00:00Z", 1709251200},  // counts on into the first of March
      {"2024-03-01T00:00:00Z", 1709251200},
      {"2023-02-29T00:00:00Z", 1677628800},  // 2023-03-01
      {"2016-12-31T23:59:60Z", 1483228800},  // a leap second
      {"1969-12-31T23:59:59Z", std::nullopt},
      {"2024-13-01T00:00:00Z", std::nullopt},
      {"2024-01-32T00:00:00Z", std::nullopt},
      {"2024-01-15T24:00:00Z", std::nullopt},
      {"2024-01-15T10:30:00.5Z", std::nullopt},
      {"2024-01-15T10:30:00+01:00", std::nullopt},
      {"2024-01-15T10:30:00", std::nullopt},
      {"2024-01-15 10:30:00Z", std::nullopt},
      {"2024-0a-15T10:30:00Z", std::nullopt},
      {"2024-01T10:30:00Z", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(unix_seconds(c.text), c.want);
  }
}

}  // namespace
}  // namespace korvo_client::github
