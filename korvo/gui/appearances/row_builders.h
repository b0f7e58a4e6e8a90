// korvo/gui/appearances/row_builders.h — the pieces of the appearances window's rows that hold
// no layout: the element id of a labelled choice row's segment, and the busy pulse that the
// window and other views animate. The pulse and the ease-out are the kit's own curves.
//   segment_id("color-scheme", "Device");  // "korvo-color-scheme-device"
#pragma once

#include <string>
#include <string_view>

#include "korvo/gui/style/motion.h"
#include "korvo_ui/element.h"

namespace korvo::gui::appearances {

// "korvo-", the row's id stem, "-" and the segment's label in full Unicode lower case. The row's
// own label never enters the id.
std::string segment_id(std::string_view stem, std::string_view label);

// The element at opacity style::skeleton_opacity(t): 0.55 rising towards 1 six times per cycle
// of t in 0..1. The caller picks the cycle's length and repeats it.
korvo_ui::Element busy_pulse(korvo_ui::Element element, float t);

// 1 − (1 − t)^5.
using style::ease_out_quint;

}  // namespace korvo::gui::appearances
