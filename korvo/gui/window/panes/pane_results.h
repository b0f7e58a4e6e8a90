// korvo/gui/window/panes/pane_results.h — the answers of the pane commands the window sent to the
// daemon on workers (zoom, close, rename, …), shown as toasts. The event pump calls it once per
// tick; it never waits.
#pragma once

#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

// Drains the pane results: an error as an error toast, a notice as a success toast. True when
// any arrived.
bool show_pane_results(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui
