// Tests of the enrollment code and the level words.
#include "korvo_agent/enroll.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "testing/regex_match.h"

namespace korvo_agent::enroll {
namespace {

TEST(Enrollment, CodesAreFourGroupsOfUpperCaseHexAndDiffer) {
  const std::string shape = "[0-9A-F]{4}(-[0-9A-F]{4}){3}";
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    const auto code = Enrollment::generate_at(1'700'000'000, 600, Level::View);
    EXPECT_TRUE(korvo_testing::regex_matches(code.code, shape)) << code.code;
    EXPECT_EQ(code.expires_at, 1'700'000'600u);
    EXPECT_EQ(code.level, Level::View);
    seen.insert(code.code);
  }
  EXPECT_EQ(seen.size(), 64u);
}

TEST(Levels, OnlyTheThreeLowerCaseWordsName) {
  const struct {
    std::string_view word;
    std::optional<Level> level;
  } kCases[] = {{"view", Level::View},     {"control", Level::Control}, {"operate", Level::Operate},
                {"Control", std::nullopt}, {"admin", std::nullopt},     {"", std::nullopt}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(parse_level(c.word), c.level);
    if (c.level) {
      EXPECT_EQ(level_word(*c.level), c.word);
    }
  }
}

}  // namespace
}  // namespace korvo_agent::enroll
