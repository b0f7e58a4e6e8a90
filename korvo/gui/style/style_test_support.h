// korvo/gui/style/style_test_support.h — plain values the kit's tests paint and compare with:
// pure red and blue, each of which a rendered pixel shows in one channel, and a float NaN for the
// rules that must not pass one on. In `internal`, away from the terminal palette's kRed and kBlue.
//   using internal::kBlue;
//   using internal::kRed;
//   FillFixture f(kBlue, kRed);
#pragma once

#include <limits>

#include "korvo/gui/style/theme.h"

namespace korvo::gui::style::internal {

inline constexpr Rgba kRed{1, 0, 0, 1};
inline constexpr Rgba kBlue{0, 0, 1, 1};

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace korvo::gui::style::internal
