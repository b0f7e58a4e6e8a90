#include "korvo/gui/ports_tab/ports_window.h"

#include "korvo/gui/ports_tab/ports_tab_state.h"
#include "korvo/gui/ports_tab/ports_view.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/window_parts.h"

namespace korvo::gui::ports_tab {
namespace {

void mark_stale(KorvoView& v) { v.pages.get<PortsTab>().loaded_at.reset(); }

}  // namespace

void make_window_records(PageStates& pages, const RecordInputs&) { pages.make<PortsTab>(); }

SideTab side_tab() { return {.mark_stale = &mark_stale, .render = &render_ports_tab}; }

}  // namespace korvo::gui::ports_tab
