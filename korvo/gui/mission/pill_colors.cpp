/*
 * Picks a row's rest and hover fills, equal when selected so that hovering a selected row changes
 * nothing.
 */
#include "korvo/gui/mission/pill_colors.h"

namespace korvo::gui {

std::pair<korvo_ui::Hsla, korvo_ui::Hsla> pill_colors(bool selected, const style::Theme& theme) {
  if (selected) return {style::to_hsla(theme.panel), style::to_hsla(theme.panel)};
  return {korvo_ui::transparent(), style::to_hsla(theme.panel_dim)};
}

}  // namespace korvo::gui
