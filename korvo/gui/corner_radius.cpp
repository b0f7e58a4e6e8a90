// korvo/gui/corner_radius.cpp — the interface corner radius from its two settings.
#include "korvo/gui/corner_radius.h"

#include <algorithm>
#include <cmath>

namespace korvo::gui {

float corner_radius_for(float setting, bool energy_mode) {
  if (energy_mode) return 0.0f;
  // std::clamp would pass NaN through, so the finiteness check comes first.
  if (!std::isfinite(setting)) return kFallbackCornerRadius;
  return std::clamp(setting, 0.0f, kLargestCornerRadius);
}

}  // namespace korvo::gui
