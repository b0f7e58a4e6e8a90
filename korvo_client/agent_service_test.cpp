#include "korvo_client/agent_service.h"

#include <gtest/gtest.h>

namespace korvo_client::agent_service {
namespace {

TEST(ParseUtcOffset, AcceptsOnlySignAndFourDigits) {
  const struct {
    std::string_view text;
    std::optional<std::int32_t> seconds;
  } kCases[] = {
      {"+0530", 19800},         {"-0800", -28800},
      {" +0000\n", 0},          {"-0000", 0},
      {"+1245", 45900},         {"+9999", 99 * 3600 + 99 * 60},  // no range check
      {"\t-0330\r\n", -12600},  {"\xC2\xA0+0100", 3600},  // a no-break space is white space too
      {"+05:30", std::nullopt}, {"0530", std::nullopt},
      {"+053", std::nullopt},   {"+05300", std::nullopt},
      {"", std::nullopt},       {"  \n", std::nullopt},
      {"+05 30", std::nullopt}, {"05+30", std::nullopt},
      {"+0a30", std::nullopt},  {"\357\274\2130530", std::nullopt},  // a full-width plus sign
      {"UTC", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_utc_offset(c.text), c.seconds);
  }
}

}  // namespace
}  // namespace korvo_client::agent_service
