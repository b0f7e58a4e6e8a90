#include "korvo/gui/database/db_browser.h"

#include <algorithm>
#include <utility>

#include "korvo/gui/database/database_window_state.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::database {

DbLoadResult DbLoad::run() const {
  DbLoadResult out;
  out.generation = generation;
  korvo_db::Db db = database;
  auto summary = db.summary();
  if (!summary) {
    out.rows = summary.error().message();
    return out;
  }
  out.tables = std::move(summary->tables);
  if (out.tables.empty()) {
    out.rows = korvo_db::browse::RowPage{};
    return out;
  }
  out.selected = std::min(selected, out.tables.size() - 1);
  auto page = db.rows(out.tables[out.selected].name, offset, kDbPageRows);
  if (page) {
    out.rows = std::move(*page);
  } else {
    out.rows = page.error().message();
  }
  return out;
}

std::optional<DbLoad> DbBrowser::begin_load() {
  if (!database) return std::nullopt;
  loading = true;
  return DbLoad{*database, selected, offset, ++generation};
}

void DbBrowser::finish_load(DbLoadResult result) {
  if (result.generation != generation) return;
  loading = false;
  tables = std::move(result.tables);
  selected = result.selected;
  rows = std::move(result.rows);
}

void DbBrowser::reset() {
  menu_open = false;
  loading = false;
  tables.clear();
  rows = std::monostate{};
  database.reset();
  ++generation;
}

void load_database(KorvoView& view, korvo_ui::Context& cx) {
  auto load = view.pages.get<database::DbBrowser>().begin_load();
  if (!load) return;
  cx.notify();  // the page shows that it reads
  cx.app().spawn([load = std::move(*load)] { return load.run(); },
                 [weak = view.self](DbLoadResult result) {
                   auto entity = weak.upgrade();
                   if (!entity) return;
                   entity->update([&](KorvoView& v, korvo_ui::Context& ucx) {
                     v.pages.get<database::DbBrowser>().finish_load(std::move(result));
                     ucx.notify();
                   });
                 });
}

void database_key(KorvoView& view, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx) {
  // Command is Control and Shift here, so no Control covers both.
  if (e.keystroke.modifiers.control) return;
  DbBrowser& b = view.pages.get<database::DbBrowser>();
  const std::string& key = e.keystroke.key;
  if (key == "q" || key == "escape") {
    b.reset();
    view.pages.get<database::DatabaseWindow>().open = false;
    cx.notify();
    return;
  }
  if (key == "up" || key == "down") {
    if (key == "up" && b.selected > 0) --b.selected;
    if (key == "down" && b.selected + 1 < b.tables.size()) ++b.selected;
    b.offset = 0;
  } else if (key == "left") {
    b.offset = b.offset > kDbPageRows ? b.offset - kDbPageRows : 0;
  } else if (key == "right") {
    if (b.selected >= b.tables.size()) return;
    if (b.offset + kDbPageRows >= b.tables[b.selected].rows) return;
    b.offset += kDbPageRows;
  } else if (key != "r") {
    return;
  }
  load_database(view, cx);
}

}  // namespace korvo::gui::database
