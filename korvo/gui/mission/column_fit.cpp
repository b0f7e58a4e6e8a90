#include "korvo/gui/mission/column_fit.h"

#include <algorithm>
#include <array>

namespace korvo::gui::mission {
namespace {

constexpr float kPaneExtra = 327;
// The smallest widths, as f + k: AGENT, LOCATION's minimum and ACTIONS.
constexpr std::array<float, 3> kBaseExtras{87, 79, 131};

struct OptionalColumn {
  float extra;
  bool ColumnFit::*flag;
};
// The order the fit tries them in. CONTEXT counts at its shrunk width (f + 67).
constexpr std::array<OptionalColumn, 6> kOptional{{
    {19, &ColumnFit::number},
    {71, &ColumnFit::model},
    {67, &ColumnFit::context},
    {65, &ColumnFit::state},
    {59, &ColumnFit::tokens},
    {71, &ColumnFit::cost},
}};

}  // namespace

float detail_pane_width(float f) { return sized(f, kPaneExtra); }

ColumnFit fit_columns(float width, float f, bool pane_wanted, float pane_fraction) {
  float base = 0;
  for (float extra : kBaseExtras) base += sized(f, extra);
  ColumnFit fit;
  float available = width;
  if (pane_wanted) {
    const float pane = detail_pane_width(f);
    if (width - pane < base) {
      fit.stacked = true;
      return fit;
    }
    available = std::max(width - pane_fraction * pane, 0.0f);
  }
  float used = base;
  for (const OptionalColumn& column : kOptional) {
    const float w = sized(f, column.extra);
    if (used + w <= available) {
      used += w;
      fit.*column.flag = true;
    }
  }
  return fit;
}

}  // namespace korvo::gui::mission
