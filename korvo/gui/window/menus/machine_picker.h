// korvo/gui/window/menus/machine_picker.h — the machine picker that the work pages put in their
// header: a button with the current machine's label that opens a menu of this computer and the
// enabled saved machines; a pick switches the window to that machine. Element ids follow the page's
// word: "korvo-{prefix}-machine-picker", "korvo-{prefix}-machine-menu",
// "korvo-{prefix}-machine-{key}".
//   header.child(render_machine_picker(v, "mission", page.machine_menu_open, &mission_menu_flag));
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_ui/element.h"

namespace korvo::gui {

class KorvoView;

// Where a page keeps its picker's open flag inside the view.
using PickerFlag = bool& (*)(KorvoView&);

// The endpoint keys offered, in order: "local" for this computer, then the enabled saved
// machines in list order (a machine named "local" is left out).
std::vector<std::string> picker_endpoint_keys(const KorvoView& view);

// The picker, or none while there is nothing to choose between (fewer than two endpoints).
std::optional<korvo_ui::Element> render_machine_picker(KorvoView& view, std::string_view prefix,
                                                       bool open, PickerFlag open_flag);

}  // namespace korvo::gui
