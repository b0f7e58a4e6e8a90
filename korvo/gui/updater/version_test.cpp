#include "korvo/gui/updater/version.h"

#include <gtest/gtest.h>

namespace korvo::gui::updater {
namespace {

TEST(ParseVersion, AcceptsOnlyExactSemanticVersions) {
  const struct {
    std::string_view text;
    bool ok;
  } kCases[] = {
      {"2026.11.2", true},
      {"0.0.0", true},
      {"1.2.3-rc.1+b.007", true},
      {"1.0.0-alpha-1", true},
      {"1.2", false},
      {"1.2.3.4", false},
      {"01.2.3", false},
      {"1.2.3-01", false},
      {"1.2.3-", false},
      {"1.2.3+", false},
      {"1.2.3-a..b", false},
      {"v1.2.3", false},
      {" 1.2.3", false},
      {"1.2.x", false},
      {"18446744073709551616.0.0", false},
      {"18446744073709551615.0.0", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    const auto v = parse_version(c.text);
    ASSERT_EQ(v.has_value(), c.ok);
    if (c.ok) {
      EXPECT_EQ(v->to_string(), c.text);
    }
  }
}

TEST(VersionOrder, FollowsSemanticVersionPrecedence) {
  // Each version is older than the next.
  const std::string_view kAscending[] = {
      "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta",
      "1.0.0-beta",  "1.0.0-beta.2",  "1.0.0-beta.11",
      "1.0.0-rc.1",  "1.0.0",         "1.0.0+build",
      "1.0.1",       "1.2.0",         "2026.11.2-rc.1",
      "2026.11.2",   "2026.11.10",    "2027.1.0",
  };
  for (std::size_t i = 0; i + 1 < std::size(kAscending); ++i) {
    SCOPED_TRACE(std::string(kAscending[i]) + " < " + std::string(kAscending[i + 1]));
    const auto a = parse_version(kAscending[i]);
    const auto b = parse_version(kAscending[i + 1]);
    ASSERT_TRUE(a && b);
    EXPECT_LT(*a, *b);
    EXPECT_GT(*b, *a);
    EXPECT_FALSE(*a == *b);
  }
  EXPECT_EQ(*parse_version("1.0.0+7"), *parse_version("1.0.0+7"));
}

}  // namespace
}  // namespace korvo::gui::updater
