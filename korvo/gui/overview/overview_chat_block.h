// korvo/gui/overview/overview_chat_block.h — the overview's chat block: LATEST FROM TOLKA, the
// newest line of the chat's threads, and OPEN WORK, the open items of the agents' boards, drawn
// from the chat's snapshot. A row's click opens its conversation on the chat page. UI thread.
//   if (auto chat = render_chat_block(view, look, now)) content.child(std::move(*chat));
#pragma once

#include <cstdint>
#include <optional>

#include "korvo/gui/overview/overview_panels.h"
#include "korvo_ui/element.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::overview {

// LATEST FROM TOLKA then OPEN WORK when it shows, at `now_seconds` (wall clock); none when the
// chat is off or lists nothing.
std::optional<korvo_ui::Element> render_chat_block(KorvoView& view, const OverviewLook& look,
                                                   std::int64_t now_seconds);

}  // namespace korvo::gui::overview
