#include "korvo/gui/history/history_window.h"

#include "korvo/gui/history/history_tab_state.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/window_parts.h"

namespace korvo::gui::history {
namespace {

void mark_stale(KorvoView& v) {
  HistoryTab& tab = v.pages.get<HistoryTab>();
  tab.loaded_at.reset();
  tab.state.last_refresh.reset();
}

}  // namespace

void make_window_records(PageStates& pages, const RecordInputs&) { pages.make<HistoryTab>(); }

SideTab side_tab() { return {.mark_stale = &mark_stale}; }

}  // namespace korvo::gui::history
