// korvo/gui/style/shared_tooltip.h — a tooltip builder that several hover areas share (the
// columns of a line chart, the hours of the hour arc chart): each area keeps a reference, so
// the caller builds each tooltip once.
#pragma once

#include <functional>
#include <memory>

#include "korvo_ui/element.h"

namespace korvo::gui::style {

using TooltipBuilder = std::function<korvo_ui::Element(korvo_ui::Window&)>;
using SharedTooltip = std::shared_ptr<const TooltipBuilder>;

// Gives `e` the shared tooltip (nothing when `tip` is empty).
inline korvo_ui::Element with_shared_tooltip(korvo_ui::Element e, const SharedTooltip& tip) {
  if (tip) e.tooltip([tip](korvo_ui::Window& w) { return (*tip)(w); });
  return e;
}

}  // namespace korvo::gui::style
