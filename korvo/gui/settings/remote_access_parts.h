// korvo/gui/settings/remote_access_parts.h — the pieces of REMOTE ACCESS's body that have files of
// their own: the pairing card of the code on offer and the paired devices with their levels, and
// the round dot they share. UI thread.
//   if (in.access.pairing_code) body.child(pairing_card(in, *in.access.pairing_code));
#pragma once

#include "korvo/gui/settings/settings_view_inputs.h"
#include "korvo/gui/style/theme.h"
#include "korvo_client/agent_service.h"
#include "korvo_ui/element.h"

namespace korvo::gui::settings_page {

// A round dot `size` px across.
korvo_ui::Element round_dot(style::Rgba colour, float size);

// The level's name as a person reads it: "View only", "Control", "Can start work".
const char* level_label(korvo_client::agent_service::Level level);

// The code on offer: its QR code, what the device will be, the code and the link to copy, the
// "start work" box that asks for a code of the other level, the time left, and Done.
korvo_ui::Element pairing_card(const SettingsInputs& in,
                               const korvo_client::agent_service::NewCode& code);

// PAIRED DEVICES: one row per device with its level and date, and, unless the service fixes the
// list, the segments that lower its level and Unpair.
korvo_ui::Element paired_devices(const SettingsInputs& in,
                                 const korvo_client::agent_service::AgentStatus& status);

}  // namespace korvo::gui::settings_page
