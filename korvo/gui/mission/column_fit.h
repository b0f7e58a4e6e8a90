// korvo/gui/mission/column_fit.h — which optional columns of the mission table fit the width the
// page has, and whether the page is too narrow for the table beside its detail pane. Pure: the
// render calls it every frame with the page width, the interface font size and the pane's spring.
//   ColumnFit fit = fit_columns(500, 13, false, 0);  // "#" and MODEL only
#pragma once

#include "korvo/gui/style/derived_size.h"

namespace korvo::gui::mission {

struct ColumnFit {
  bool number = false;  // "#"
  bool state = false;
  bool model = false;
  bool tokens = false;
  bool context = false;
  bool cost = false;
  bool stacked = false;  // no table: the detail pane fills the page

  friend bool operator==(const ColumnFit&, const ColumnFit&) = default;
};

// Every size of the mission page is f + k, never below 8 px.
using style::sized;

// The detail pane's width at font size f (f + 327).
float detail_pane_width(float f);

// Base columns (AGENT, LOCATION at its minimum, ACTIONS) always count; the optional ones are
// tried in the order "#", MODEL, CONTEXT, STATE, TOKENS, COST, each added when it still fits and
// skipped otherwise. With `pane_wanted`, the table loses `pane_fraction` (the spring's value) of
// the pane's width, and the page is stacked when even the full pane leaves less than the base.
ColumnFit fit_columns(float width, float f, bool pane_wanted, float pane_fraction);

}  // namespace korvo::gui::mission
