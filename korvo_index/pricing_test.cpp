/*
 * Pins the price table lookup and the cost arithmetic with hand-worked values: names that differ
 * by a suffix, and sums that fall right at the rounding edge.
 */
#include "korvo_index/pricing.h"

#include <gtest/gtest.h>

#include <string_view>

namespace korvo_index::pricing {
namespace {

// The near misses matter as much as the hits: "-2025" is not an eight-digit date, so it stays on
// the name and the lookup finds nothing.
TEST(PriceLookup, DropsABracketAndADateSuffixOnly) {
  const Prices kSonnet45{3, 15, 0.3, 3.75};
  const struct {
    std::string_view model;
    std::optional<Prices> prices;
  } kCases[] = {
      {"claude-sonnet-4-5", kSonnet45},
      {"claude-sonnet-4-5[1m]", kSonnet45},
      {"claude-sonnet-4-5-20250929", kSonnet45},
      {"claude-sonnet-4-5-20250929[1m]", kSonnet45},
      {"claude-haiku-5-5", Prices{0.1, 0.5, 0.01, 0.125}},
      {"claude-sonnet-4-5-2025", std::nullopt},
      {"Claude-Sonnet-4-5", std::nullopt},
      {"claude-sonnet-4", std::nullopt},
      {"gpt-5", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.model);
    EXPECT_EQ(lookup(c.model), c.prices);
  }
}

TEST(PriceCost, RoundsOnceHalfUp) {
  const Prices kHaiku55{0.1, 0.5, 0.01, 0.125};
  EXPECT_EQ(cost_micros(Prices{3, 15, 0.3, 3.75}, 1'000'000, 0, 0, 0), 3'000'000u);
  // 5 × 0.1 is 0.5, and adding 0.5 before the floor gives 1.
  EXPECT_EQ(cost_micros(kHaiku55, 5, 0, 0, 0), 1u);   // 0.5 micro-dollars
  EXPECT_EQ(cost_micros(kHaiku55, 0, 0, 49, 0), 0u);  // 0.49
  EXPECT_EQ(cost_micros(kHaiku55, 0, 0, 0, 0), 0u);
  // Each kind at its own rate, summed before the single rounding: 0.4 + 0.5 + 0.01 + 0.125.
  EXPECT_EQ(cost_micros(kHaiku55, 4, 1, 1, 1), 1u);
  // -5 + 0.5 is still below zero, so the result is 0 rather than a negative number forced into an
  // unsigned one.
  EXPECT_EQ(cost_micros(Prices{-1, 0, 0, 0}, 5, 0, 0, 0), 0u);
}

}  // namespace
}  // namespace korvo_index::pricing
