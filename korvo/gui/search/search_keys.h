// korvo/gui/search/search_keys.h — the keys of the session search page: the arrows move through
// the results and Enter opens the selected session's transcript (only while indexing is on and
// no index refresh runs), Escape closes an open transcript, else the page or its refresh marks.
// UI thread.
#pragma once

#include "korvo_ui/entity.h"
#include "korvo_ui/events.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::search {

void search_key(KorvoView& view, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx);

}  // namespace korvo::gui::search
