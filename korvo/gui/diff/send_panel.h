// korvo/gui/diff/send_panel.h — the floating card over the lower part of the Changes view in which
// a person picks what to send (this note, this file's open notes, all open notes) and to which
// live agent. It fades in when it shows; a scope click chooses the scope, an agent click sends.
//   if (state.pending_send) page.child(diff::render_send_panel(in));
#pragma once

#include "korvo/gui/diff/view_inputs.h"
#include "korvo_ui/element.h"

namespace korvo::gui::diff {

// How far the card keeps from the page's sides and bottom, and its widest beyond S.
inline constexpr float kSendPanelSideInset = 12;
inline constexpr float kSendPanelBottomInset = 8;
inline constexpr float kSendPanelExtraWidth = 407;

// The card "korvo-diff-send", placed absolutely in the page; an empty element while no send is
// pending.
korvo_ui::Element render_send_panel(const DiffViewInputs& in);

}  // namespace korvo::gui::diff
