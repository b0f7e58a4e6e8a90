#include "korvo/gui/history/history_window.h"

#include <cmath>

#include "korvo/gui/history/history_tab_state.h"
#include "korvo/gui/history/history_view.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/splitter_state.h"
#include "korvo/gui/window/view/window_parts.h"
#include "korvo/settings.h"

namespace korvo::gui::history {
namespace {

void mark_stale(KorvoView& v) {
  HistoryTab& tab = v.pages.get<HistoryTab>();
  tab.loaded_at.reset();
  tab.state.last_refresh.reset();
}

}  // namespace

void make_window_records(PageStates& pages, const RecordInputs& in) {
  pages.make<HistoryTab>();
  // A saved height under the least the divider allows was never chosen by a drag.
  const float saved = in.settings.git_list_height;
  in.splitters.git_list_height =
      std::isfinite(saved) && saved >= kListMinHeight ? saved : kDefaultListHeight;
}

SideTab side_tab() { return {.mark_stale = &mark_stale, .render = &render_history_tab}; }

}  // namespace korvo::gui::history
