// korvo/gui/automations/status_color.h — the theme colour an automation's run state is drawn in.
//   div().text_color(automations::status_color(row.state, theme))
#pragma once

#include <string_view>

#include "korvo/gui/style/theme.h"

namespace korvo::gui::automations {

// By the exact state word: "review", "failed", "unavailable", "needs_rebind" alert; "running"
// accent; "restoring" branch; "scheduled", "completed" ok; any other word (other letter cases
// included) muted.
korvo_ui::Hsla status_color(std::string_view state, const style::Theme& theme);

}  // namespace korvo::gui::automations
