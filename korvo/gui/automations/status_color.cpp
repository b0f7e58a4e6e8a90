/*
 * Maps a state word to a theme colour through a chain of exact, case-sensitive comparisons that
 * ends in muted, so an unfamiliar word still gets a colour.
 */
#include "korvo/gui/automations/status_color.h"

namespace korvo::gui::automations {

korvo_ui::Hsla status_color(std::string_view state, const style::Theme& theme) {
  if (state == "review" || state == "failed" || state == "unavailable" || state == "needs_rebind") {
    return style::to_hsla(theme.alert);
  }
  if (state == "running") return style::to_hsla(theme.accent);
  if (state == "restoring") return style::to_hsla(theme.branch);
  if (state == "scheduled" || state == "completed") return style::to_hsla(theme.ok);
  return style::to_hsla(theme.muted);
}

}  // namespace korvo::gui::automations
