/*
 * Ties the History tab to the window that holds it. make_window_records creates the tab's record
 * and restores the list's height; side_tab hands out the functions that draw the tab and mark it
 * stale, and both look that record up, so it must exist first. Drawing passes the record, settings
 * and a command sink to the render, and the commands come back through run_command on the live
 * view. Asking for fresh commits never reads them here: it only clears the refresh time.
 */
#include "korvo/gui/history/history_window.h"

#include <cmath>
#include <limits>
#include <variant>

#include "korvo/gui/diff/code_style.h"
#include "korvo/gui/history/history_tab_state.h"
#include "korvo/gui/history/history_upkeep.h"
#include "korvo/gui/history/history_view.h"
#include "korvo/gui/window/panes/pane_hit.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/splitter_state.h"
#include "korvo/gui/window/view/window_parts.h"
#include "korvo/settings.h"
#include "korvo_client/overloaded.h"

namespace korvo::gui::history {
namespace {

// The commits already loaded stay in the record; only the times that vouch for them are dropped.
void mark_stale(KorvoView& v) {
  HistoryTab& tab = v.pages.get<HistoryTab>();
  tab.loaded_at.reset();
  tab.state.last_refresh.reset();
}

void run_command(KorvoView& v, korvo_ui::Context& cx, const HistoryCommand& command) {
  HistoryState& state = v.pages.get<HistoryTab>().state;
  std::visit(korvo_client::Overloaded{
                 [&](const RefreshPressed&) {
                   state.last_refresh.reset();
                   cx.notify();
                 },
                 [&](const CommitPicked& c) {
                   // A redraw is asked for only when the load reports true.
                   if (history_load_commit(v, cx, c.sha)) cx.notify();
                 },
                 [&](const MorePressed&) {
                   const std::uint32_t most = std::numeric_limits<std::uint32_t>::max();
                   // The test subtracts from the maximum instead of adding first, because an
                   // unsigned sum would wrap round to a tiny limit.
                   state.page_limit =
                       state.page_limit > most - kPageSize ? most : state.page_limit + kPageSize;
                   state.last_refresh.reset();
                   cx.notify();
                 },
                 [&](const DividerPressed& c) {
                   // The drag follows the pointer from here; nothing is drawn anew until it moves.
                   SplitterState& s = v.splitters;
                   // Keeping the press position with the height at that moment lets the height
                   // follow from the total distance: from 240, a pointer 100 px lower gives 340.
                   s.git_list_drag = ListDrag{c.y, s.git_list_height};
                 },
                 [&](const FileToggled& c) {
                   toggle_file(state, c.file);
                   cx.notify();
                 },
             },
             command);
}

korvo_ui::Element render_tab(KorvoView& v, korvo_ui::Window& window, float width) {
  const float s = v.settings.ui_font_size;
  const HistoryInputs in{
      .look = {.theme = v.theme,
               .ui_size = s,
               .ui_family = v.settings.ui_font,
               .code_family = diff::code_font(terminal_font_family(v.settings), s).family},
      .tab = v.pages.get<HistoryTab>(),
      .list_height = v.splitters.git_list_height,
      .width = width,
      .on =
          [self = v.self](HistoryCommand command, korvo_ui::EventContext&) {
            // The sink may be called after the view is gone, so it holds a handle rather than `v`;
            // the inner `v` is the view found alive.
            self.update_if_alive(
                [&](KorvoView& v, korvo_ui::Context& cx) { run_command(v, cx, command); });
          },
  };
  return render_history_tab(in, window);
}

}  // namespace

void make_window_records(PageStates& pages, const RecordInputs& in) {
  pages.make<HistoryTab>();
  // A saved height under the least the divider allows was never chosen by a drag.
  const float saved = in.settings.git_list_height;
  // An infinite value would pass the comparison alone, hence isfinite. A saved 30 becomes the
  // default 240, not the minimum.
  in.splitters.git_list_height =
      std::isfinite(saved) && saved >= kListMinHeight ? saved : kDefaultListHeight;
}

SideTab side_tab() { return {.mark_stale = &mark_stale, .render = &render_tab}; }

}  // namespace korvo::gui::history
