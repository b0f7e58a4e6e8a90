// korvo/gui/settings/settings_rows.h — the pieces every section of the Settings page is built
// from: its text sizes, its section card, the setting row with its switch, the page's buttons and
// the copyable value rows (a value in the terminal font with its Copy button). UI thread.
//   card.child(setting_row(look, "Repositories", description, switch_control(...), !github));
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "korvo/gui/settings/settings_view_inputs.h"
#include "korvo/gui/style/buttons.h"
#include "korvo_ui/element.h"
#include "korvo_ui/events.h"

namespace korvo::gui::settings_page {

// A click that hands `command` back.
std::function<void(const korvo_ui::ClickEvent&, korvo_ui::EventContext&)> on_press(
    const SettingsInputs& in, SettingsCommand command);

// The interface font size minus `k`, never below 8: the page's text sizes.
float text_size(const SettingsLook& look, float k);

// A section card titled `title` (in capitals) at text size 2; the caller appends its rows.
korvo_ui::Element section_card(const SettingsLook& look, std::string title);

// The label (`panel_fg`, interface size; left out when empty) over the description (`muted`,
// size 1; left out when empty), taking the free width, then `control` at the right end; 12 px
// side padding and gap. A disabled row is drawn at 55 % opacity and its control still works.
korvo_ui::Element setting_row(const SettingsLook& look, std::string label, std::string description,
                              korvo_ui::Element control, bool disabled = false);

// A text button of the page, enabled: emphasised buttons are the kit's primary kind.
korvo_ui::Element page_button(const SettingsLook& look, std::string id, std::string label,
                              style::ButtonKind kind, float font_size, float height = 24,
                              float padding = 8);

// A copyable value: "{caption}: " when a caption is given, the value in the terminal font, and a
// "Copy" button `copy_id`; the click puts the value on the clipboard and the status line reads
// "Copied {name}.".
korvo_ui::Element copy_row(const SettingsInputs& in, std::string name,
                           std::optional<std::string> caption, std::string value,
                           std::string copy_id);

// A labelled copyable value: the label, the muted description, then a copy row without caption
// named by the label.
korvo_ui::Element identity_row(const SettingsInputs& in, std::string label, std::string description,
                               std::string value, std::string copy_id);

}  // namespace korvo::gui::settings_page
