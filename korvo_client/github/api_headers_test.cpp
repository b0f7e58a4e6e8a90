// Tests of the header rules: ETag look-up, the rate-limit cases, the back-off deadline with its
// cap, and the wording of the wait.
#include "korvo_client/github/api_headers.h"

#include <gtest/gtest.h>

namespace korvo_client::github {
namespace {

// Checks the header rules with tables of literal headers and a fixed clock value, so the outcomes
// do not depend on the time of the run. The deadline cases feed their result on to wait_text,
// which ties the two functions together the way a caller would. A further table walks wait_text
// through the borders between its units.
TEST(ApiHeaders, EtagIsTheFirstOfAnyCase) {
  EXPECT_EQ(etag_of({{"Content-Type", "json"}, {"etag", "W/\"a\""}, {"ETag", "\"b\""}}), "W/\"a\"");
  // A header that is present but empty gives an empty string, not none; api_arguments later treats
  // both as no ETag.
  EXPECT_EQ(etag_of({{"ETAG", ""}}), "");
  // The whole name must match: neither a longer name nor one that merely ends in "ETag" counts.
  EXPECT_EQ(etag_of({{"ETags", "x"}, {"X-ETag", "y"}}), std::nullopt);
}

TEST(ApiHeaders, RateLimitRules) {
  // Each 403 case isolates one sign of the limit. The 404 and 200 cases carry such signs too, and
  // show that the status is decided before they are read.
  const struct {
    std::string_view name;
    GhResponse response;
    bool limited;
  } kCases[] = {
      {"429", {429, {}, ""}, true},
      {"403 none remaining", {403, {{"X-RateLimit-Remaining", "0"}}, ""}, true},
      {"403 only the first remaining counts",
       {403, {{"x-ratelimit-remaining", "12"}, {"X-RateLimit-Remaining", "0"}}, ""},
       false},
      {"403 twelve remaining",
       {403, {{"X-RateLimit-Remaining", "12"}}, "{\"message\":\"no\"}"},
       false},
      {"403 body says so",
       {403, {{"X-RateLimit-Remaining", "12"}}, "{\"message\":\"API Rate Limit exceeded\"}"},
       true},
      {"403 retry-after of any value", {403, {{"retry-AFTER", "soon"}}, ""}, true},
      {"403 plain", {403, {}, "{\"message\":\"Resource not accessible\"}"}, false},
      {"404 saying rate limit", {404, {{"Retry-After", "5"}}, "rate limit"}, false},
      {"200", {200, {{"X-RateLimit-Remaining", "0"}}, ""}, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_rate_limited(c.response), c.limited);
  }
}

TEST(ApiHeaders, BackoffDeadlineAndItsWait) {
  // The value itself is arbitrary; expected deadlines are written relative to it.
  constexpr std::uint64_t kNow = 1'766'000'000;
  constexpr std::uint64_t kDay = 24 * 3600;
  // The cases follow the order of precedence: a readable Retry-After, then a reset later than now,
  // then the 60 s default. In the last case now is 3 below the 64-bit maximum, so both now + 10
  // and now plus the cap saturate, leaving a wait of 3 s.
  const struct {
    std::string_view name;
    GhHeaders headers;
    std::uint64_t now;
    std::uint64_t deadline;
    std::string_view wait;
  } kCases[] = {
      {"retry-after", {{"Retry-After", " +120 "}}, kNow, kNow + 120, "2 min"},
      {"soon with a past reset",
       {{"Retry-After", "soon"}, {"X-RateLimit-Reset", std::to_string(kNow - 5)}},
       kNow,
       kNow + 60,
       "1 min"},
      {"only the first retry-after counts",
       {{"retry-after", "x"},
        {"Retry-After", "5"},
        {"x-ratelimit-reset", std::to_string(kNow + 900)}},
       kNow,
       kNow + 900,
       "15 min"},
      {"reset later than now",
       {{"X-RateLimit-Reset", std::to_string(kNow + 3601)}},
       kNow,
       kNow + 3601,
       "2 h"},
      {"reset equal to now",
       {{"X-RateLimit-Reset", std::to_string(kNow)}},
       kNow,
       kNow + 60,
       "1 min"},
      {"nothing usable", {{"X-RateLimit-Reset", "-1"}}, kNow, kNow + 60, "1 min"},
      {"huge retry-after is capped",
       {{"Retry-After", "18446744073709551615"}},
       kNow,
       kNow + kDay,
       "24 h"},
      {"past 64 bits is no number",
       {{"Retry-After", "18446744073709551616"}},
       kNow,
       kNow + 60,
       "1 min"},
      {"far reset is capped", {{"X-RateLimit-Reset", "99999999999"}}, kNow, kNow + kDay, "24 h"},
      {"the cap saturates", {{"Retry-After", "10"}}, UINT64_MAX - 3, UINT64_MAX, "3 s"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::uint64_t deadline = backoff_deadline(c.headers, c.now);
    EXPECT_EQ(deadline, c.deadline);
    // The subtraction relies on the deadline never lying before `now`.
    EXPECT_EQ(wait_text(deadline - c.now), c.wait);
  }
}

TEST(ApiHeaders, WaitText) {
  // 3599 s is still below an hour, so it is worded in minutes and rounds up to 60. The largest
  // value leaves a remainder of 15 s when divided by 3600, which adds the last hour.
  const struct {
    std::uint64_t seconds;
    std::string_view text;
  } kCases[] = {{0, "1 s"},    {1, "1 s"},    {59, "59 s"},
                {60, "1 min"}, {61, "2 min"}, {3599, "60 min"},
                {3600, "1 h"}, {3601, "2 h"}, {UINT64_MAX, "5124095576030432 h"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(wait_text(c.seconds), c.text);
  }
}

}  // namespace
}  // namespace korvo_client::github
