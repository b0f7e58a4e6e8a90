#include "korvo/gui/database/database_window.h"

#include "korvo/gui/database/database_window_state.h"
#include "korvo/gui/database/db_browser.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/window_parts.h"

namespace korvo::gui::database {
namespace {

std::string_view open_id(const KorvoView& v) {
  return v.pages.get<DatabaseWindow>().open ? "korvo-page-database" : "";
}

korvo_ui::Element render(KorvoView&, korvo_ui::Window&, const PageLayout&) {
  return korvo_ui::div();
}

}  // namespace

void make_window_records(PageStates& pages, const RecordInputs&) {
  pages.make<DbBrowser>();
  pages.make<DatabaseWindow>();
}

MainAreaPage main_area_page() {
  return {.open_id = &open_id, .render = &render, .keys = &database_key};
}

void reset_window(KorvoView& v) {
  v.pages.get<DatabaseWindow>().open = false;
  v.pages.get<DbBrowser>().reset();
}

}  // namespace korvo::gui::database
