/*
 * Runs a table of settings through the radius rule, covering both clamp ends, non-finite input and
 * energy mode.
 */
#include "korvo/gui/corner_radius.h"

#include <gtest/gtest.h>

#include <limits>

namespace korvo::gui {
namespace {

TEST(CornerRadiusFor, ClampsFallsBackAndSquaresInEnergyMode) {
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // The NaN row with energy on expects 0, not the fallback 8, which fixes the order: energy mode
  // is decided before finiteness.
  const struct {
    float setting;
    bool energy;
    float radius;
  } kCases[] = {
      {12, false, 12}, {12, true, 0},    {40, false, 16},  {-3, false, 0},    {0, false, 0},
      {16, false, 16}, {kNan, false, 8}, {kInf, false, 8}, {-kInf, false, 8}, {kNan, true, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.setting << (c.energy ? " energy" : ""));
    EXPECT_EQ(corner_radius_for(c.setting, c.energy), c.radius);
  }
}

}  // namespace
}  // namespace korvo::gui
