/*
 * Ties the search page to the main window. Each frame render_search picks what to draw: a session
 * opened from the results, the result list, or the consent panel, the last two from inputs
 * gathered out of the view. Clicks return as SearchCommand values through command_sink, and
 * run_command applies them and asks for a new frame. The state sits in the records that
 * make_window_records creates, so that has to run before the page is drawn, reset or sent a
 * command.
 */
#include "korvo/gui/search/search_window.h"

#include <chrono>
#include <cstdint>
#include <utility>

#include "korvo/gui/search/consent_actions.h"
#include "korvo/gui/search/filter_clicks.h"
#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/search/result_rows.h"
#include "korvo/gui/search/search_index.h"
#include "korvo/gui/search/search_keys.h"
#include "korvo/gui/search/search_menu.h"
#include "korvo/gui/search/search_render.h"
#include "korvo/gui/search/search_run.h"
#include "korvo/gui/search/search_window_state.h"
#include "korvo/gui/session_view/session_page_slot.h"
#include "korvo/gui/session_view/session_view.h"
#include "korvo/gui/text_input/field_render.h"
#include "korvo/gui/text_input/folder_picker.h"
#include "korvo/gui/window/root/page_menu.h"
#include "korvo/gui/window/root/window_text_style.h"
#include "korvo/gui/window/shell/update_check.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/window_parts.h"
#include "korvo_client/machines.h"
#include "korvo_client/overloaded.h"

namespace korvo::gui::search {
namespace {

using korvo_ui::div;
using korvo_ui::Element;

constexpr float kPagePadding = 16;

// The id follows SearchWindow::open alone, so clearing that flag in reset_window is enough to make
// it empty.
std::string_view search_id(const KorvoView& v) {
  return v.pages.get<SearchWindow>().open ? "korvo-page-search" : "";
}

// Wall-clock seconds since the Unix epoch, used for the rows' ages. The delete press is given
// cx.app().now() instead; keep the two clocks apart.
std::int64_t now_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Takes the command by reference so that a handler can move strings out of it; the command is used
// up afterwards.
void run_command(KorvoView& v, korvo_ui::Context& cx, SearchCommand& command) {
  SearchPage& page = v.pages.get<SearchPage>();
  std::visit(korvo_client::Overloaded{
                 [&](MachineChosen& chosen) {
                   if (!chosen.machine) {
                     on_search_all_machines(v, cx);
                     // Leaves only this handler: run_search below is skipped, but the notify after
                     // the visit still happens.
                     return;
                   }
                   page.machine = std::move(chosen.machine);
                   run_search(v);
                 },
                 [&](AgentChosen& chosen) {
                   // No special case for "All agents": its empty optional is stored directly as
                   // the filter.
                   page.agent = chosen.agent;
                   run_search(v);
                 },
                 [&](RowOpened& opened) {
                   // The row number comes from an earlier frame, and the results may have shrunk
                   // since. With 5 results, row 5 is ignored.
                   if (opened.row >= page.results.size()) return;
                   page.selected = opened.row;
                   session_view::load_transcript(v, page.results[opened.row],
                                                 session_view::PageOrigin::Search, cx);
                 },
                 [&](SourceToggled& toggled) { toggle_source(v, toggled.name); },
                 [&](AllowPressed&) { allow_indexing(v); },
                 [&](DonePressed&) { close_sources(v); },
                 [&](DeletePressed&) { press_delete(v, cx.app().now()); },
             },
             command);
  cx.notify();
}

// The listeners keep copies of this function, so it holds the view weakly: a click that arrives
// after the view is gone does nothing, and no listener keeps the view alive.
SearchCommandSink command_sink(const korvo_ui::WeakEntity<KorvoView>& self) {
  return [self](SearchCommand command, korvo_ui::EventContext&) {
    self.update_if_alive([&](KorvoView& v, korvo_ui::Context& cx) { run_command(v, cx, command); });
  };
}

// The result refers to v.theme rather than copying it, so it must not outlive the view.
SearchLook look(const KorvoView& v) { return {v.theme, v.settings.ui_font_size}; }

Element render_results_of(KorvoView& v, korvo_ui::Window& window) {
  const SearchPage& page = v.pages.get<SearchPage>();
  const TextField& field = v.pages.get<SearchWindow>().search;
  // Applied on each render, so a changed font setting or theme reaches the existing field.
  apply_text_style(*field, v.settings, v.theme);
  // The inputs below point at this local, so that pointer is good only during the render_results
  // call.
  text_input::FieldView input(field, window);
  auto ticked = ticked_scope(v);
  if (ticked.size() < 2) ticked.clear();
  // Error labels are looked up among v.machines, not in the ticked list, which may have just been
  // cleared and which would lack an unticked machine.
  ResultsInputs in{
      .look = look(v),
      .machine_chips = std::move(ticked),
      .machine = page.machine,
      .agent = page.agent,
      .field = &input,
      .field_focused = field->focus.is_focused(window),
      .error_lines = error_lines(page.index_errors, session_view::index_scope(v.machines)),
      .rows = result_rows(v, now_seconds()),
      .selected = page.selected,
      .empty = empty_text(page.index_update_running, page.total, page.query),
      .list = page.list,
      .on = command_sink(v.self)};
  return render_results(in);
}

// Given to page_menu as a function, so the flag is found through the view and no pointer into the
// record has to be kept.
bool& menu_open_flag(KorvoView& v) { return v.pages.get<SearchPage>().menu_open; }

// The page's actions menu at the top right, over the results or the consent panel.
Element menu_row(KorvoView& v) {
  std::vector<PageMenuEntry> entries;
  for (const SearchMenuEntry& e : search_menu_entries(v))
    entries.push_back({std::string(e.label), e.run});
  return div().flex().justify_end().w_full().flex_shrink_0().child(
      page_menu(v, "search", &menu_open_flag, std::move(entries)));
}

Element render_search(KorvoView& v, korvo_ui::Window& window, const PageLayout&) {
  const auto& session = v.pages.get<session_view::SessionView>();
  // The origin check keeps a session opened from another page from taking the place of the search.
  // While a session is drawn here, the early return also skips follow_query.
  if (session.is_open() && session.origin == session_view::PageOrigin::Search) {
    Element page = session_view::render_in_window(v, window);
    attach_check_for_updates(v, page);
    return page;
  }
  // Comes before render_results_of reads the page's query, total and rows, so that whatever it
  // changes shows in this same frame.
  follow_query(v);
  // Without permission to index, the panel shows whatever sources_open says; with permission, only
  // while sources_open is set.
  const bool results = v.settings.index_agents && !v.pages.get<SearchPage>().sources_open;
  return div()
      .id("korvo-search-page")
      .size_full()
      .flex()
      .flex_col()
      .items_center()
      .p(korvo_ui::px(kPagePadding))
      .child(menu_row(v))
      .child(results ? render_results_of(v, window) : render_search_consent(v));
}

}  // namespace

void make_window_records(PageStates& pages, const RecordInputs& in) {
  pages.make<SearchPage>();
  pages.make<SearchIndex>();
  pages.make<SearchWindow>(SearchWindow{
      .search = make_text_field(in.app, in.settings, in.theme,
                                {"Search sessions by title, folder or branch", false, false})});
}

MainAreaPage search_page() {
  return {.open_id = &search_id, .render = &render_search, .keys = &search_key};
}

// The query, filters, results and selection are left as they are. Disarming delete matters:
// otherwise a press made before closing would still count as the first one after reopening.
void reset_window(KorvoView& v) {
  v.pages.get<SearchWindow>().open = false;
  SearchPage& page = v.pages.get<SearchPage>();
  page.menu_open = false;
  page.sources_open = false;
  page.delete_armed = false;
}

// The armed flag is read from SearchPage and not kept in the panel, so a delete armed in one place
// shows as armed wherever the panel is drawn.
Element render_search_consent(KorvoView& v) {
  const SearchPage& page = v.pages.get<SearchPage>();
  ConsentInputs in{.look = look(v),
                   .allowed = v.settings.index_agents,
                   .armed = page.delete_armed,
                   .can_allow = !v.settings.index_machines.empty(),
                   .index_folder = text_input::home_display_path(v.config_dir.string()),
                   .sources = source_rows(v),
                   .on = command_sink(v.self)};
  return render_consent(in);
}

}  // namespace korvo::gui::search
