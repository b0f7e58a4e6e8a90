/*
 * Checks the segment ids as exact strings, and samples the busy pulse where its curve starts, is
 * halfway, peaks and starts again.
 */
#include "korvo/gui/appearances/row_builders.h"

#include <gtest/gtest.h>

namespace korvo::gui::appearances {
namespace {

TEST(SegmentId, StemAndLowerCasedLabel) {
  const struct {
    std::string_view stem, label, id;
  } kCases[] = {
      {"color-scheme", "Device", "korvo-color-scheme-device"},
      {"color-scheme", "Light", "korvo-color-scheme-light"},
      {"pane-style", "Comfortable", "korvo-pane-style-comfortable"},
      {"pane-style", "Compact", "korvo-pane-style-compact"},
      // Full Unicode lower case, not ASCII only.
      {"corners",
       "\xC3\x89"
       "CRAN",
       "korvo-corners-\xC3\xA9"
       "cran"},
      {"x", "\xCE\xA3\xCE\x9F\xCE\xA6", "korvo-x-\xCF\x83\xCE\xBF\xCF\x86"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(segment_id(c.stem, c.label), c.id);
  }
}

TEST(BusyPulse, ClimbsFromRestAndDropsBackEverySixth) {
  // One climb takes a sixth of t, so 1/12 is its middle, and 0.775 lies halfway between 0.55 and
  // 1. Just before 1/6 the opacity is still at the top; at 1/6 it is back at 0.55.
  const struct {
    float t, opacity;
  } kCases[] = {{0.0f, 0.55f}, {1.0f / 12, 0.775f}, {1.0f / 6 - 1e-4f, 1.0f}, {1.0f / 6, 0.55f}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.t);
    const korvo_ui::Element pulsed = busy_pulse(korvo_ui::div(), c.t);
    EXPECT_NEAR(pulsed.style().opacity_factor, c.opacity, 1e-2);
  }
  // 1 − 0.5^5 = 1 − 0.03125 = 0.96875.
  EXPECT_FLOAT_EQ(ease_out_quint(0.5f), 0.96875f);
}

}  // namespace
}  // namespace korvo::gui::appearances
