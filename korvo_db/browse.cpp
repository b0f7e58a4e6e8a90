/*
 * Turns database tables into display data: a summary of all user tables, or one page of a table's
 * rows as cells. Both Db methods take the connection's mutex once and pass the bare connection to
 * the helpers, which must not lock again. Every statement goes through prepare_read_only, and
 * table names enter the SQL text through quote_identifier, because SQL parameters can stand for
 * values but not for identifiers.
 */
#include "korvo_db/browse.h"

#include <fmt/format.h>

#include <charconv>
#include <system_error>

#include "korvo_client/overloaded.h"
#include "korvo_client/unicode.h"
#include "korvo_db/db.h"

namespace korvo_db::browse {
namespace {

// Byte length of the first `chars` code points of valid UTF-8 `text`, or its size.
std::size_t prefix_bytes(std::string_view text, std::size_t chars) {
  // Each outer turn takes one lead byte and then its continuation bytes, which have the bit form
  // 10xxxxxx. For "éa" (C3 A9 61) and one character the result is 2, so a cut there never splits a
  // character.
  std::size_t i = 0;
  for (std::size_t n = 0; i < text.size() && n < chars; ++n) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

std::string real_text(double value) {
  char buffer[400];  // the longest fixed form of a double is about 330 characters
  // With no precision given, to_chars picks the shortest digits that read back to the same double:
  // 0.1 stays "0.1" and 3.0 becomes "3". The fixed format writes 1e20 out in full.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (ec != std::errc()) return "NaN";
  return std::string(buffer, end);
}

// Reads column 0 of the first row, and gives 0 when there is no row. It serves any query with a
// single integer result, row_count's COUNT(*) included.
std::expected<std::int64_t, Error> pragma_int(sqlite::Connection& conn, std::string_view sql) {
  auto st = prepare_read_only(conn, sql);
  if (!st) return std::unexpected(st.error());
  auto row = st->step();
  if (!row) return std::unexpected(row.error());
  return *row ? st->column_int64(0) : 0;
}

std::expected<std::uint64_t, Error> row_count(sqlite::Connection& conn, std::string_view table) {
  auto count = pragma_int(conn, "SELECT COUNT(*) FROM " + quote_identifier(table));
  if (!count) return std::unexpected(count.error());
  return *count < 0 ? 0 : static_cast<std::uint64_t>(*count);
}

std::expected<std::vector<std::string>, Error> column_names(sqlite::Connection& conn,
                                                            std::string_view table) {
  auto st = prepare_read_only(conn, "PRAGMA table_info(" + quote_identifier(table) + ")");
  if (!st) return std::unexpected(st.error());
  // A question mark inside the quoted name belongs to the identifier, so the statement should have
  // no parameters at all.
  if (st->parameter_count() != 0) {
    return std::unexpected(error::Sqlite{SQLITE_RANGE, "table_info took a parameter"});
  }
  std::vector<std::string> names;
  for (;;) {
    auto row = st->step();
    if (!row) return std::unexpected(row.error());
    if (!*row) return names;
    // table_info gives one row per column of the table; field 0 is the column's position and field
    // 1 its name.
    names.emplace_back(st->column_text(1));
  }
}

}  // namespace

std::string quote_identifier(std::string_view name) {
  // For example, a"b becomes "a""b", which SQL reads back as the one name a"b.
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::expected<sqlite::Statement, error::Sqlite> prepare_read_only(sqlite::Connection& conn,
                                                                  std::string_view sql) {
  auto st = conn.prepare(sql);
  if (!st) return st;
  // The check stands between preparing and stepping, so a refused statement is never stepped.
  if (!st->read_only()) {
    return std::unexpected(error::Sqlite{SQLITE_READONLY, "the browser only reads"});
  }
  return st;
}

Cell Cell::from_column(const sqlite::Statement& st, int column) {
  // The choice follows the type of the value in this row, not the declared column type: SQLite
  // lets one column hold integers, text and blobs side by side.
  switch (st.column_type(column)) {
    case SQLITE_INTEGER:
      return Cell{Integer{st.column_int64(column)}};
    case SQLITE_FLOAT:
      return Cell{Real{real_text(st.column_double(column))}};
    case SQLITE_TEXT: {
      // The lossy conversion has to come first, since prefix_bytes counts correctly only on valid
      // UTF-8. With 300 "é" (600 bytes) the cut falls at byte 480, after 240 characters, and
      // `truncated` is set; exactly 240 characters are kept whole.
      std::string text = korvo_client::unicode::from_utf8_lossy(st.column_text(column));
      std::size_t cut = prefix_bytes(text, kCellChars);
      bool truncated = cut < text.size();
      text.resize(cut);
      return Cell{Text{std::move(text), truncated}};
    }
    case SQLITE_BLOB:
      return Cell{Blob{static_cast<std::uint64_t>(st.column_bytes(column))}};
    default:
      return Cell{Null{}};
  }
}

std::string Cell::line() const {
  return std::visit(korvo_client::Overloaded{
                        [](const Null&) { return std::string("NULL"); },
                        [](const Integer& i) { return std::to_string(i.value); },
                        [](const Real& r) { return r.text; },
                        [](const Text& t) {
                          std::string out;
                          // The 3 extra bytes are for the ellipsis, which is three bytes long in
                          // UTF-8.
                          out.reserve(t.text.size() + 3);
                          for (std::size_t i = 0; i < t.text.size(); ++i) {
                            auto c = static_cast<unsigned char>(t.text[i]);
                            if (c < 0x20 || c == 0x7F) {
                              out += ' ';
                            } else if (c == 0xC2 && i + 1 < t.text.size() &&
                                       static_cast<unsigned char>(t.text[i + 1]) <= 0x9F) {
                              // U+0080..U+009F, the C1 controls, are C2 80..C2 9F in UTF-8.
                              out += ' ';
                              // Skips the second byte of the pair, so a two-byte control becomes
                              // one space: 7F C2 85 78 gives two spaces and "x". Other multi-byte
                              // characters pass through byte by byte, as C2 is never a
                              // continuation byte.
                              ++i;
                            } else {
                              out += t.text[i];
                            }
                          }
                          if (t.truncated) out += "\u2026";
                          return out;
                        },
                        [](const Blob& b) { return fmt::format("<{} bytes>", b.bytes); },
                    },
                    value);
}

}  // namespace korvo_db::browse

namespace korvo_db {

std::expected<browse::DbSummary, Error> Db::summary() {
  Held held = conn();
  sqlite::Connection& c = held.connection();
  browse::DbSummary out;
  auto version = browse::pragma_int(c, "PRAGMA user_version");
  if (!version) return std::unexpected(version.error());
  auto pages = browse::pragma_int(c, "PRAGMA page_count");
  if (!pages) return std::unexpected(pages.error());
  auto page_size = browse::pragma_int(c, "PRAGMA page_size");
  if (!page_size) return std::unexpected(page_size.error());
  out.user_version = *version;
  // The signs are tested before the casts, because a negative value cast to unsigned would turn
  // into a huge size. 25 pages of 4096 bytes give 102400.
  out.size = (*pages < 0 || *page_size < 0)
                 ? 0
                 : static_cast<std::uint64_t>(*pages) * static_cast<std::uint64_t>(*page_size);

  std::vector<std::string> names;
  {
    // The names are gathered in full, and this statement is closed by its scope, before the loop
    // below runs further queries for each table. The filter hides SQLite's internal tables such as
    // sqlite_sequence.
    auto st = browse::prepare_read_only(
        c,
        "SELECT name FROM sqlite_master\n"
        "                 WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
    if (!st) return std::unexpected(st.error());
    for (;;) {
      auto row = st->step();
      if (!row) return std::unexpected(row.error());
      if (!*row) break;
      names.emplace_back(st->column_text(0));
    }
  }
  for (auto& name : names) {
    auto count = browse::row_count(c, name);
    if (!count) return std::unexpected(count.error());
    auto columns = browse::column_names(c, name);
    if (!columns) return std::unexpected(columns.error());
    // `name` may be moved from only here, after the count and the column query have used it.
    out.tables.push_back({std::move(name), std::move(*columns), *count});
  }
  return out;
}

std::expected<browse::RowPage, Error> Db::rows(std::string_view table, std::uint64_t offset,
                                               std::uint64_t limit) {
  Held held = conn();
  sqlite::Connection& c = held.connection();
  {
    // The name is bound as a value here, so it is merely compared; only a name that matches a user
    // table goes on into the SQL text below. Views and internal tables give NoTable. The
    // comparison is case-sensitive: "DOCS" does not match a table named docs.
    auto st = browse::prepare_read_only(
        c,
        "SELECT EXISTS (SELECT 1 FROM sqlite_master\n"
        "                 WHERE type = 'table' AND name = ?1 AND name NOT LIKE 'sqlite_%')");
    if (!st) return std::unexpected(st.error());
    if (auto b = st->bind_text(1, table); !b) return std::unexpected(b.error());
    auto row = st->step();
    if (!row) return std::unexpected(row.error());
    if (!*row || st->column_int64(0) == 0)
      return std::unexpected(error::NoTable{std::string(table)});
  }
  browse::RowPage page;
  page.offset = offset;
  // Read apart from the rows, so that a page past the end, or an empty table, still has its column
  // names.
  auto columns = browse::column_names(c, table);
  if (!columns) return std::unexpected(columns.error());
  page.columns = std::move(*columns);
  {
    auto st = browse::prepare_read_only(
        c, "SELECT * FROM " + browse::quote_identifier(table) + " LIMIT ?1 OFFSET ?2");
    if (!st) return std::unexpected(st.error());
    // SQLite's integers are signed; a larger unsigned value means "no limit" or "past the end".
    auto clamp = [](std::uint64_t v) {
      // A bare cast would turn the largest unsigned value into -1. SQLite takes a negative OFFSET
      // as 0, so a request far past the end would show the first page.
      return static_cast<std::int64_t>(std::min<std::uint64_t>(v, INT64_MAX));
    };
    if (auto b = st->bind_int64(1, clamp(limit)); !b) return std::unexpected(b.error());
    if (auto b = st->bind_int64(2, clamp(offset)); !b) return std::unexpected(b.error());
    for (;;) {
      auto row = st->step();
      if (!row) return std::unexpected(row.error());
      if (!*row) break;
      std::vector<browse::Cell> cells;
      int n = st->column_count();
      cells.reserve(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) cells.push_back(browse::Cell::from_column(*st, i));
      page.rows.push_back(std::move(cells));
    }
  }
  // Counts the whole table, not the page: offset 1 in a table of three rows gives two rows and a
  // total of 3. The mutex is still held, so other users of this connection cannot change the table
  // in between.
  auto total = browse::row_count(c, table);
  if (!total) return std::unexpected(total.error());
  page.total = *total;
  return page;
}

}  // namespace korvo_db
