// korvo/gui/database/db_browser.h — the database page's record: the client database it browses,
// that database's tables, size and schema version, the selected table and a page of at most 50
// of its rows, or the text of the read that failed. The reads hold the database's mutex, which
// other work shares, so they run on the background executor; only the newest load's result is
// taken.
//   if (auto load = browser.begin_load()) browser.finish_load(load->run());  // run() on a worker
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/database/database_texts.h"
#include "korvo_db/db.h"
#include "korvo_ui/handles.h"

namespace korvo::gui::database {

using Tables = std::vector<korvo_db::browse::TableSummary>;

// What one load read. After a failed summary there are no tables (not an empty list) and the
// error says why; a failed page of rows keeps the tables and says why beside them.
struct DbLoadResult {
  std::uint64_t generation = 0;
  std::optional<Tables> tables;
  std::int64_t user_version = 0;
  std::uint64_t size = 0;
  std::size_t selected = 0;  // clamped to the tables
  std::optional<korvo_db::browse::RowPage> rows;
  std::optional<std::string> error;
};

// The reads of one load, copied out of the browser so that they can run on any thread.
struct DbLoad {
  korvo_db::Db database;
  std::size_t selected = 0;
  std::uint64_t offset = 0;
  std::uint64_t generation = 0;

  // read_summary, then read_rows. Blocks on the database: call it off the UI thread.
  DbLoadResult run() const;
  // The summary, with the selection clamped to its tables.
  DbLoadResult read_summary() const;
  // kDbPageRows rows of the selected table from the offset, when the summary gave one.
  void read_rows(DbLoadResult& result) const;
};

struct DbBrowser {
  std::filesystem::path path;  // the file, for the subtitle
  std::optional<Tables> tables;
  std::int64_t user_version = 0;
  std::uint64_t size = 0;
  std::optional<std::string> error;
  std::optional<korvo_db::browse::RowPage> rows;
  std::optional<korvo_db::Db> database;  // none: the page has nothing open
  korvo_ui::ScrollHandle scroll;
  std::size_t selected = 0;
  std::uint64_t offset = 0;  // the first row asked for; the shown page carries its own
  bool sample = false;       // only changes the subtitle
  bool menu_open = false;
  // Counts loads and resets, so that a result that a newer load or a reset overtook is dropped.
  std::uint64_t generation = 0;

  // The reads for the current position; none without a database.
  std::optional<DbLoad> begin_load();
  // Takes a load's result unless a newer load or a reset came after it.
  void finish_load(DbLoadResult result);
  // Closes the menu, clears `sample`, drops the tables and the rows, and lets the database go.
  // The path, the error and the position stay until the next opening.
  void reset();

  // The pager's steps: whether each is allowed, and taking it (offset only).
  bool can_step_next() const;
  bool can_step_previous() const { return offset > 0; }
  void step_next();
  void step_previous();
};

}  // namespace korvo::gui::database
