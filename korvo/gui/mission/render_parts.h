// korvo/gui/mission/render_parts.h — what the mission page's render files share: the state
// colours of agent rows, the round dot, and the kit's small buttons at the page's sizes.
#pragma once

#include <string>

#include "korvo/gui/mission/column_fit.h"
#include "korvo/gui/mission/page_render.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::mission::render_parts {

inline constexpr float kButtonHeight = 24;
inline constexpr float kButtonPadding = 8;
inline constexpr float kDotSize = 8;
// The share of the context window at which an agent is about to compact.
inline constexpr float kCompactAt = 0.85f;

// A live row's state colour: done, working and blocked have their own; any other state and every
// resumable session are `muted`.
style::Rgba state_color(const MissionRow& row, const style::Theme& theme);

korvo_ui::Element round_dot(style::Rgba color);

// A text button of the action bars and the header: 24 px high, 8 px padding, text at f − 1.
korvo_ui::Element page_button(const PageInputs& in, std::string id, std::string label,
                              style::ButtonKind kind, const PageListeners& on, PageButton button);

}  // namespace korvo::gui::mission::render_parts
