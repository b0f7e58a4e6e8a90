/*
 * Reads a database in two steps and lets the page's record take the result only if nothing newer
 * has happened. begin_load copies the position into a DbLoad with a fresh generation, run reads
 * the summary and then the rows, and finish_load compares generations before storing.
 */
#include "korvo/gui/database/db_browser.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace korvo::gui::database {
namespace {

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}

}  // namespace

DbLoadResult DbLoad::run() const {
  DbLoadResult out = read_summary();
  read_rows(out);
  return out;
}

DbLoadResult DbLoad::read_summary() const {
  DbLoadResult out;
  out.generation = generation;
  korvo_db::Db db = database;
  auto summary = db.summary();
  if (!summary) {
    out.error = summary.error().message();
    return out;
  }
  out.user_version = summary->user_version;
  out.size = summary->size;
  // The empty check comes first because size() - 1 would wrap around on an empty list.
  out.selected = summary->tables.empty() ? 0 : std::min(selected, summary->tables.size() - 1);
  out.tables = std::move(summary->tables);
  return out;
}

void DbLoad::read_rows(DbLoadResult& out) const {
  // Covers both a failed summary and an empty list, where selected is 0 and so is the size.
  if (!out.tables || out.selected >= out.tables->size()) return;
  korvo_db::Db db = database;
  auto page = db.rows((*out.tables)[out.selected].name, offset, kDbPageRows);
  if (page) {
    out.rows = std::move(*page);
  } else {
    out.error = page.error().message();
  }
}

std::optional<DbLoad> DbBrowser::begin_load() {
  if (!database) return std::nullopt;
  return DbLoad{*database, selected, offset, ++generation};
}

void DbBrowser::finish_load(DbLoadResult result) {
  // If loads 7 and 8 were begun, the result of 7 is dropped whenever it arrives.
  if (result.generation != generation) return;
  error = std::move(result.error);
  rows = std::move(result.rows);
  if (!result.tables) {
    tables.reset();
    return;
  }
  tables = std::move(result.tables);
  user_version = result.user_version;
  size = result.size;
  selected = result.selected;
}

void DbBrowser::reset() {
  menu_open = false;
  sample = false;
  tables.reset();
  rows.reset();
  database.reset();
  // Makes a load still running stale, so it cannot refill the cleared record.
  ++generation;
}

bool DbBrowser::can_step_next() const {
  // With 120 rows, offset 50 may step since 100 < 120, but offset 100 may not.
  return rows && saturating_add(offset, kDbPageRows) < rows->total;
}

void DbBrowser::step_next() {
  if (can_step_next()) offset += kDbPageRows;
}

void DbBrowser::step_previous() { offset = offset < kDbPageRows ? 0 : offset - kDbPageRows; }

}  // namespace korvo::gui::database
