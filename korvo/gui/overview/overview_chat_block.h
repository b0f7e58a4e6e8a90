// korvo/gui/overview/overview_chat_block.h — the overview's chat block: LATEST FROM TOLKA, the
// newest line of the chat's threads, and OPEN WORK, the open items of the agents' boards, drawn
// from the chat's snapshot. A row's click opens its conversation on the chat page. UI thread.
//   if (auto chat = render_chat_block(in)) content.child(std::move(*chat));
#pragma once

#include <optional>

#include "korvo/gui/overview/overview_view_inputs.h"
#include "korvo_ui/element.h"

namespace korvo::gui::overview {

// LATEST FROM TOLKA then OPEN WORK when it shows; none when the chat is off or lists nothing.
std::optional<korvo_ui::Element> render_chat_block(const OverviewInputs& in);

}  // namespace korvo::gui::overview
