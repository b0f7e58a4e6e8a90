// korvo/gui/database/database_actions.h — what the database page does: opening it from the
// palette, reading it again, closing it, choosing a table, turning the page, its menu's items and
// its keys. Each runs on the UI thread; the reads go to the background executor (db_browser.h)
// and land in the view's record when they finish.
#pragma once

#include <cstddef>

#include "korvo_ui/entity.h"
#include "korvo_ui/events.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::database {

// Closes the transient views, takes the process's handle of the configuration folder's korvo.db
// (an in-memory stand-in when the file cannot be opened), shows the page at its first table's
// first row and reads it.
void open_database_page(KorvoView& view, korvo_ui::Context& cx);
// Reads the summary and the selected table's page again, on the background executor; the view is
// notified when the result lands. Nothing happens without a database.
void load_database(KorvoView& view, korvo_ui::Context& cx);
// Hides the page, closes its menu and drops the tables, the rows and the database handle.
void close(KorvoView& view);

// A table's tab: another valid table is selected from its first row and read. Redraws.
void select_table(KorvoView& view, std::size_t index, korvo_ui::Context& cx);
// The pager: the next or previous 50 rows when there are any, read. Redraws in every case.
void next_page(KorvoView& view, korvo_ui::Context& cx);
void previous_page(KorvoView& view, korvo_ui::Context& cx);

// The page menu's open flag and its two items, "Refresh" and "Close".
bool& menu_open_flag(KorvoView& view);
void menu_refresh(KorvoView& view, korvo_ui::Context& cx);
void menu_close(KorvoView& view, korvo_ui::Context& cx);

// The page's keys, without Control (which Command includes): "q" and "escape" close the page,
// "r" reads it again, "up" and "down" step through the tables, "left" and "right" turn the page.
// These seven redraw even when they change nothing; every other key is left to the window.
void database_key(KorvoView& view, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx);

}  // namespace korvo::gui::database
