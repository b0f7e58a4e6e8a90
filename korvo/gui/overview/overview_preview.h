// korvo/gui/overview/overview_preview.h — the body of an agent's or a chat's latest message on
// the overview: trimmed, drawn through the session page's rich text renderer, and, when long, in a
// box capped at U + 187 px with the overflow hidden.
//   box.child(render_message_preview(look, reply.text));
#pragma once

#include <string_view>

#include "korvo/gui/overview/overview_panels.h"
#include "korvo_ui/element.h"

namespace korvo::gui::overview {

// More than 700 bytes, or more than 8 lines split at "\n".
bool is_long_message(std::string_view text);

// The element id of a long message's capped box: "{id_prefix}-capped".
korvo_ui::Element render_message_preview(const OverviewLook& look, std::string_view text,
                                         std::string_view id_prefix);

}  // namespace korvo::gui::overview
