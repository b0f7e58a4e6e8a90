// korvo_db/browse.h — what the database page shows of korvo.db: a summary of its tables and pages
// of one table's rows, each value cut to one line of display text. The queries themselves are
// Db::summary and Db::rows (korvo_db/db.h); they run on the page's worker threads.
//   auto page = db.rows("docs", 0, 50);
//   for (const auto& cell : page->rows[0]) draw(cell.line());
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "korvo_db/sqlite.h"

namespace korvo_db::browse {

// Longest text a cell keeps, in characters (code points).
inline constexpr std::size_t kCellChars = 240;

struct Cell {
  struct Null {
    friend bool operator==(const Null&, const Null&) = default;
  };
  struct Integer {
    std::int64_t value = 0;
    friend bool operator==(const Integer&, const Integer&) = default;
  };
  // The shortest digits that read back to the stored double, never in exponent form.
  struct Real {
    std::string text;
    friend bool operator==(const Real&, const Real&) = default;
  };
  struct Text {
    std::string text;  // valid UTF-8, at most kCellChars characters
    bool truncated = false;
    friend bool operator==(const Text&, const Text&) = default;
  };
  struct Blob {
    std::uint64_t bytes = 0;
    friend bool operator==(const Blob&, const Blob&) = default;
  };

  std::variant<Null, Integer, Real, Text, Blob> value;

  // Column `column` of the statement's current row.
  static Cell from_column(const sqlite::Statement& st, int column);

  // "NULL", the number, the text on one line (control characters as spaces, "…" when cut), or
  // "<N bytes>".
  std::string line() const;

  friend bool operator==(const Cell&, const Cell&) = default;
};

struct RowPage {
  std::vector<std::string> columns;
  std::vector<std::vector<Cell>> rows;
  std::uint64_t total = 0;
  std::uint64_t offset = 0;
};

struct TableSummary {
  std::string name;
  std::vector<std::string> columns;
  std::uint64_t rows = 0;
};

struct DbSummary {
  std::vector<TableSummary> tables;  // by name
  std::int64_t user_version = 0;
  std::uint64_t size = 0;  // page count × page size in bytes
};

// `name` as an SQL identifier: in double quotes, each inner double quote doubled.
std::string quote_identifier(std::string_view name);

// Prepares one statement and refuses it unless it only reads: the browser never changes the
// database, whatever text reaches it.
std::expected<sqlite::Statement, error::Sqlite> prepare_read_only(sqlite::Connection& conn,
                                                                  std::string_view sql);

}  // namespace korvo_db::browse
