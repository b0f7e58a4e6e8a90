// korvo/gui/database/db_browser.h — the database page's state and its keys: the client database it
// browses, that database's tables, the selected table and a page of 50 of its rows (or the text
// of the error that stopped the read). The reads hold the database's mutex, which other work
// shares, so they run on the background executor; only the newest load's result is taken.
//   if (auto load = browser.begin_load()) browser.finish_load(load->run());  // run() on a worker
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "korvo_db/db.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/events.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::database {

// A page of the browser holds this many rows; the arrow keys page by it.
inline constexpr std::uint64_t kDbPageRows = 50;

// Not read yet, the rows read, or the display text of the error that stopped the read.
using DbRows = std::variant<std::monostate, korvo_db::browse::RowPage, std::string>;

// What one load read: the tables (none after a failed summary), the selection clamped to them,
// and the rows.
struct DbLoadResult {
  std::uint64_t generation = 0;
  std::vector<korvo_db::browse::TableSummary> tables;
  std::size_t selected = 0;
  DbRows rows;
};

// The reads of one load, copied out of the browser so that they can run on any thread.
struct DbLoad {
  korvo_db::Db database;
  std::size_t selected = 0;
  std::uint64_t offset = 0;
  std::uint64_t generation = 0;

  // The summary, then kDbPageRows rows of the selected table from the offset. Blocks on the
  // database: call it off the UI thread.
  DbLoadResult run() const;
};

struct DbBrowser {
  std::optional<korvo_db::Db> database;                 // none: the page has nothing open
  std::vector<korvo_db::browse::TableSummary> tables;  // name, columns and row count of each
  std::size_t selected = 0;
  std::uint64_t offset = 0;
  DbRows rows;
  // The page's open flag is DatabaseWindow's; these two are the page's own.
  bool menu_open = false;
  bool loading = false;
  // Counts loads and resets, so that a result that a newer load or a reset overtook is dropped.
  std::uint64_t generation = 0;

  // The reads for the current position, marking a load as running; none without a database.
  std::optional<DbLoad> begin_load();
  // Takes a load's result unless a newer load or a reset came after it.
  void finish_load(DbLoadResult result);
  // Clears the flags, drops the tables and the rows, and closes the database.
  void reset();
};

// The view's load: the reads run on the background executor and their result lands in the
// view's browser on the UI thread, while the view lives; the view is notified then.
void load_database(KorvoView& view, korvo_ui::Context& cx);

// The database page's keys (neither Control nor Command): "q" and "escape" close the page, "r"
// reloads, "up" and "down" step through the tables, "left" and "right" page through the rows.
void database_key(KorvoView& view, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx);

}  // namespace korvo::gui::database
