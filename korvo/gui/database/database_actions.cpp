/*
 * Carries out what the user does on the database page, working on the browser record kept among
 * the view's pages. An action changes the selection or the offset first and then calls
 * load_database, which takes a load from the record, runs it in the background and gives the
 * result back to the record on the view's side. The record decides whether a load starts; the
 * actions only ask for one.
 */
#include "korvo/gui/database/database_actions.h"

#include <string>
#include <utility>

#include "korvo/gui/database/database_window_state.h"
#include "korvo/gui/database/db_browser.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"

namespace korvo::gui::database {
namespace {

DbBrowser& browser(KorvoView& v) { return v.pages.get<DbBrowser>(); }

void step_table(KorvoView& v, bool down, korvo_ui::Context& cx) {
  DbBrowser& b = browser(v);
  if (!b.tables) return;
  // Stops at both ends without wrapping: with 3 tables, down from index 2 and up from index 0
  // change nothing. An empty list stops here too.
  if (down ? b.selected + 1 >= b.tables->size() : b.selected == 0) return;
  b.selected = down ? b.selected + 1 : b.selected - 1;
  // The offset belonged to the table just left, and the new one may have fewer rows.
  b.offset = 0;
  load_database(v, cx);
}

}  // namespace

void open_database_page(KorvoView& v, korvo_ui::Context& cx) {
  close_transient_ui(v);
  DbBrowser& b = browser(v);
  // Has to come before the new handle is stored, because reset also drops the handle.
  b.reset();
  b.database = korvo_db::Db::at(v.config_dir);
  b.path = v.config_dir / "korvo.db";
  b.error.reset();
  b.selected = 0;
  b.offset = 0;
  v.pages.get<DatabaseWindow>().open = true;
  load_database(v, cx);
  cx.notify();
}

void load_database(KorvoView& view, korvo_ui::Context& cx) {
  auto load = browser(view).begin_load();
  if (!load) return;
  // The job's closure holds the load and not the view. The result goes through the view's handle,
  // so a window closed during the read simply gets no result.
  cx.app().spawn([load = std::move(*load)] { return load.run(); },
                 [weak = view.self](DbLoadResult result) {
                   weak.update_if_alive([&](KorvoView& v, korvo_ui::Context& ucx) {
                     browser(v).finish_load(std::move(result));
                     ucx.notify();
                   });
                 });
}

void close(KorvoView& v) {
  v.pages.get<DatabaseWindow>().open = false;
  browser(v).reset();
}

void select_table(KorvoView& v, std::size_t index, korvo_ui::Context& cx) {
  DbBrowser& b = browser(v);
  // Choosing the tab already selected reads nothing and keeps the current offset.
  if (b.tables && index < b.tables->size() && index != b.selected) {
    b.selected = index;
    b.offset = 0;
    load_database(v, cx);
  }
  cx.notify();
}

void next_page(KorvoView& v, korvo_ui::Context& cx) {
  DbBrowser& b = browser(v);
  if (b.can_step_next()) {
    b.step_next();
    load_database(v, cx);
  }
  cx.notify();
}

void previous_page(KorvoView& v, korvo_ui::Context& cx) {
  DbBrowser& b = browser(v);
  if (b.can_step_previous()) {
    b.step_previous();
    load_database(v, cx);
  }
  cx.notify();
}

bool& menu_open_flag(KorvoView& v) { return browser(v).menu_open; }
void menu_refresh(KorvoView& v, korvo_ui::Context& cx) { load_database(v, cx); }
void menu_close(KorvoView& v, korvo_ui::Context&) { close(v); }

void database_key(KorvoView& v, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx) {
  // Command is Control and Shift here, so no Control covers both.
  if (e.keystroke.modifiers.control) return;
  const std::string& key = e.keystroke.key;
  if (key == "q" || key == "escape") {
    close(v);
  } else if (key == "r") {
    load_database(v, cx);
  } else if (key == "up" || key == "down") {
    step_table(v, key == "down", cx);
  } else if (key == "left") {
    // On the first page nothing is read, but control still reaches the redraw at the end.
    if (browser(v).can_step_previous()) {
      browser(v).step_previous();
      load_database(v, cx);
    }
  } else if (key == "right") {
    if (browser(v).can_step_next()) {
      browser(v).step_next();
      load_database(v, cx);
    }
  } else {
    return;
  }
  cx.notify();
}

}  // namespace korvo::gui::database
