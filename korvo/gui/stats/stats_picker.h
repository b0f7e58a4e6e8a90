// korvo/gui/stats/stats_picker.h — the statistics page's machine picker: the button at the start
// of the header's left half that limits the figures to one indexed machine, its menu, and the
// upkeep that lets go of a chosen machine that is no longer listed.
#pragma once

#include "korvo_ui/element.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::stats {

// The button, with its menu while open (stats_render.h draws them from the window's machine list
// and the page's choice); an empty element while fewer than two machines are indexed.
korvo_ui::Element render_machine_picker(KorvoView& view);

// A chosen machine that names no entry of the machine list (unticked, no longer saved, or the
// list shorter than two) goes back to all machines and the statistics are read again, so that
// the page never shows one machine's figures under "All machines" or behind a hidden picker.
// True when it changed the choice.
bool keep_machine_choice(KorvoView& view);

}  // namespace korvo::gui::stats
