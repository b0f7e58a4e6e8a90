/*
 * Joins the database page to the main window. It creates the page's two records, and on each
 * render turns the DbBrowser record into DatabaseInputs for render_database. Clicks travel back
 * the other way: the sink reaches the view through a weak handle, and run_command passes each
 * command to the action that changes the record. The records must be made before the page is asked
 * for its id or rendered, since both look them up.
 */
#include "korvo/gui/database/database_window.h"

#include <utility>
#include <variant>

#include "korvo/gui/database/database_actions.h"
#include "korvo/gui/database/database_render.h"
#include "korvo/gui/database/database_texts.h"
#include "korvo/gui/database/database_window_state.h"
#include "korvo/gui/database/db_browser.h"
#include "korvo/gui/text_input/folder_picker.h"
#include "korvo/gui/window/root/page_menu.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/window_parts.h"
#include "korvo_client/overloaded.h"

namespace korvo::gui::database {
namespace {

std::string_view open_id(const KorvoView& v) {
  return v.pages.get<DatabaseWindow>().open ? "korvo-page-database" : "";
}

void run_command(KorvoView& v, korvo_ui::Context& cx, const DatabaseCommand& command) {
  // The visitor must cover each alternative of DatabaseCommand, so a new command without a branch
  // here does not compile.
  std::visit(korvo_client::Overloaded{
                 [&](const TableChosen& chosen) { select_table(v, chosen.index, cx); },
                 [&](const PreviousPressed&) { previous_page(v, cx); },
                 [&](const NextPressed&) { next_page(v, cx); },
             },
             command);
}

DatabaseCommandSink command_sink(const korvo_ui::WeakEntity<KorvoView>& self) {
  // Holding the view weakly means a listener does not keep it alive, and a click that arrives
  // after the view is gone does nothing.
  return [self](DatabaseCommand command, korvo_ui::EventContext&) {
    self.update_if_alive([&](KorvoView& v, korvo_ui::Context& cx) { run_command(v, cx, command); });
  };
}

korvo_ui::Element render_database_page(KorvoView& v, korvo_ui::Window&, const PageLayout&) {
  DbBrowser& b = v.pages.get<DbBrowser>();
  // The pointers lead into the record itself and are null for empty optionals, so the inputs must
  // not outlive it or a change to those optionals.
  DatabaseInputs in{
      .look = {v.theme, v.settings.ui_font_size},
      .subtitle = subtitle(text_input::home_display_path(b.path.string()), b.sample,
                           b.database && b.database->on_disk()),
      .menu = page_menu(v, "database", &menu_open_flag,
                        {{"Refresh", &menu_refresh}, {"Close", &menu_close}}),
      .tables = b.tables ? &*b.tables : nullptr,
      .user_version = b.user_version,
      .size = b.size,
      .error = b.error ? &*b.error : nullptr,
      .rows = b.rows ? &*b.rows : nullptr,
      .selected = b.selected,
      .scroll = b.scroll,
      .on = command_sink(v.self),
  };
  return render_database(std::move(in));
}

}  // namespace

void make_window_records(PageStates& pages, const RecordInputs&) {
  pages.make<DbBrowser>();
  pages.make<DatabaseWindow>();
}

MainAreaPage main_area_page() {
  return {.open_id = &open_id, .render = &render_database_page, .keys = &database_key};
}

void reset_window(KorvoView& v) { close(v); }

}  // namespace korvo::gui::database
