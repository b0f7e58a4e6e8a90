// korvo/gui/style/relative_time_test.cpp — relative times and meta lines.
#include "korvo/gui/style/relative_time.h"

#include <gtest/gtest.h>

namespace korvo::gui::style {
namespace {

TEST(RelativeTimeSince, JustNowUnderAMinuteElseTheAgeAndAgo) {
  const std::int64_t then = 1705314600;  // 2024-01-15T10:30:00Z
  const struct {
    std::int64_t now;
    std::optional<std::string> want;
  } kCases[] = {
      {then, "just now"},           {then + 59, "just now"},     {then - 100, "just now"},
      {then + 300, "5m ago"},       {then + 3 * 3600, "3h ago"}, {then + 2 * 86400, "2d ago"},
      {then + 8 * 86400, "1w ago"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.now - then);
    EXPECT_EQ(relative_time_since_at("2024-01-15T10:30:00Z", c.now), c.want);
  }
  EXPECT_EQ(relative_time_since_at("yesterday", then), std::nullopt);
  EXPECT_TRUE(relative_time_since("2024-01-15T10:30:00Z").has_value());
}

TEST(JoinedMetaLine, SkipsEmptyPartsAndShowsStatusWordsWithSpaces) {
  const std::int64_t now = 1705314600 + 3 * 3600;
  const struct {
    MetaRecord record;
    std::string want;
  } kCases[] = {
      {{"korvo", 12, {}, "not a time"}, "korvo #12"},
      {{"korvo", 12, {"alice", "in_progress", "ci"}, "2024-01-15T10:30:00Z"},
       "korvo #12 \u00b7 alice \u00b7 in progress \u00b7 ci \u00b7 3h ago"},
      {{"korvo", 7, {"", std::nullopt, "snake_case"}, ""}, "korvo #7 \u00b7 snake_case"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(joined_meta_line_at(c.record, now), c.want);
  }
}

}  // namespace
}  // namespace korvo::gui::style
