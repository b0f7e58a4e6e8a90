// korvo/gui/search/search_keys.h — the keys of the session search page. A key with Command
// (Ctrl+Shift here) is the window's. While a session opened from the results is shown, Escape
// closes it and nothing else is taken. With the results on show, the arrows move the selection
// and Enter opens the selected session; Escape closes the sources panel when indexing is allowed,
// else the page. UI thread.
#pragma once

#include "korvo_ui/entity.h"
#include "korvo_ui/events.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::search {

void search_key(KorvoView& view, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx);

}  // namespace korvo::gui::search
