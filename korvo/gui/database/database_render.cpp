/*
 * Draws the database page from one DatabaseInputs value: a header with the menu, and below it an
 * empty state or a scrolling body. How much appears depends on what has been read: without tables
 * only the empty state, with tables alone the tiles and tabs above an error line, and with rows as
 * well the grid, pager and footer. Clicks on tabs and pager buttons leave as commands through the
 * sink in the inputs. The inputs are taken by value because the header moves parts out of them.
 */
#include "korvo/gui/database/database_render.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>

#include "korvo/gui/database/database_texts.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/stat_cells.h"
#include "korvo/gui/style/tabs.h"
#include "korvo/gui/style/text_scale.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::database {
namespace {

using korvo_db::browse::Cell;
using korvo_db::browse::RowPage;
using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using style::sized;
using style::to_hsla;

constexpr float kPagePadding = 16;
constexpr float kContentExtra = 1227;  // the body is at most T + 1227 wide (1240 at 13)
constexpr float kButtonHeight = 28;
constexpr float kButtonPadding = 12;
constexpr float kEmptyIcon = 24;

// k is the step that sized combines with the interface size, not a pixel count; the callers pass
// -1 and -2.
Element muted_line(const DatabaseLook& look, std::string text, float k) {
  return div()
      .text_size(px(sized(look.ui_size, k)))
      .text_color(to_hsla(look.theme.muted))
      .child(korvo_ui::text(std::move(text)));
}

// Moves the subtitle and the menu out of the inputs, so it may run only once for each value, and
// nothing after it may read those two.
Element header(DatabaseInputs& in) {
  const DatabaseLook& look = in.look;
  return div()
      .id("korvo-database-header")
      .flex()
      .items_start()
      .gap(rem(0.75))
      .w_full()
      .flex_shrink_0()
      .child(div()
                 .flex()
                 .flex_col()
                 .flex_1()
                 .min_w_0()
                 .child(div()
                            .id("korvo-database-title")
                            .text_size(px(sized(look.ui_size, 2)))
                            .font_weight(700)
                            .text_color(to_hsla(look.theme.fg))
                            .child(korvo_ui::text("Database")))
                 .child(muted_line(look, std::move(in.subtitle), -1)
                            .id("korvo-database-subtitle")
                            .truncate()))
      .child(std::move(in.menu));
}

// The key becomes part of the element's id, so it must differ from tile to tile. Growing from a
// minimum width of zero lets the tiles share the row and a long value shrink instead of pushing
// its neighbours out.
Element tile(const DatabaseLook& look, std::string_view key, std::string caption, std::string value,
             std::string detail) {
  return div()
      .id(fmt::format("korvo-database-tile-{}", key))
      .flex()
      .flex_1()
      .min_w_0()
      .child(style::metric_cell(look.theme, style::text_scale_for(look.ui_size), std::move(caption),
                                std::move(value), look.theme.fg, std::move(detail)));
}

// Needs in.tables to be set; render_database checks that before the body is built.
Element tiles(const DatabaseInputs& in) {
  const auto& tables = *in.tables;
  // The type of the start value is the type std::accumulate sums in, so a plain 0 would squeeze
  // the total into an int. Tables of 3 and 5 rows give 8.
  const std::uint64_t rows =
      std::accumulate(tables.begin(), tables.end(), std::uint64_t{0},
                      [](std::uint64_t sum, const auto& t) { return sum + t.rows; });
  return div()
      .id("korvo-database-tiles")
      .flex()
      .w_full()
      .rounded(px(style::corner_radius()))
      .border_1()
      .border_color(to_hsla(in.look.theme.border))
      .overflow_hidden()
      .child(tile(in.look, "tables", "TABLES", std::to_string(tables.size()), "in the schema"))
      .child(tile(in.look, "rows", "ROWS", std::to_string(rows), "across all tables"))
      .child(tile(in.look, "size", "SIZE", size_text(in.size), "the file, without its log"))
      .child(tile(in.look, "schema", "SCHEMA", fmt::format("v{}", in.user_version),
                  "migrations applied"));
}

Element tabs(const DatabaseInputs& in) {
  Element row = div().id("korvo-database-tabs").flex().flex_wrap().gap(rem(0.25)).w_full();
  for (std::size_t i = 0; i < in.tables->size(); ++i) {
    const auto& t = (*in.tables)[i];
    // The handler keeps copies of the sink and the index, since both the loop and the inputs are
    // gone by the time of a click.
    row.child(
        style::tab_item(style::tab_id("korvo-database-table", i),
                        fmt::format("{}  {}", t.name, t.rows), i == in.selected, in.look.theme,
                        sized(in.look.ui_size, 0))
            .on_click([on = in.on, i](const korvo_ui::ClickEvent&, korvo_ui::EventContext& ecx) {
              on(TableChosen{i}, ecx);
            }));
  }
  return row;
}

// NULL and blob cells get the muted colour, which sets a NULL apart from a text cell that happens
// to read the same.
bool muted_cell(const Cell& cell) {
  return std::holds_alternative<Cell::Null>(cell.value) ||
         std::holds_alternative<Cell::Blob>(cell.value);
}

// table_cell takes a whole Appearance; only the font size is set here and the other fields keep
// their defaults.
style::Appearance cell_appearance(float ui_size) {
  style::Appearance a;
  a.ui_font_size = ui_size;
  return a;
}

// The cell of column j, flexible past the columns.
Element cell(const style::Appearance& a, const style::Theme& theme,
             const std::vector<ColumnWidth>& widths, std::size_t j, std::size_t count) {
  // A column is fixed only if it has a width entry that is not flexible. With 3 fixed widths and a
  // count of 4, j = 2 gets its own width, while j = 3 is flexible, passes width 0 and is marked as
  // the last cell.
  const bool fixed = j < widths.size() && !widths[j].flexible;
  return style::table_cell(a, theme, fixed, fixed ? widths[j].width : 0, j + 1 == count);
}

Element grid_rows(const DatabaseInputs& in, const RowPage& page) {
  const DatabaseLook& look = in.look;
  // Worked out from this page's contents and used for the head and the rows alike, which keeps
  // them aligned. Another page of the same table may get other widths.
  const auto widths = column_widths(page);
  const style::Appearance a = cell_appearance(look.ui_size);
  Element grid = div().flex().flex_col().w_full();

  Element head = style::table_header_row("korvo-database-head", look.theme, look.ui_size);
  for (std::size_t j = 0; j < page.columns.size(); ++j) {
    head.child(
        cell(a, look.theme, widths, j, page.columns.size())
            .id(fmt::format("korvo-database-head-{}", j))
            .child(style::table_header_title(korvo_client::unicode::to_upper(page.columns[j]),
                                             look.theme, look.ui_size)));
  }
  grid.child(std::move(head));

  // The head is already in place, so an empty table still shows its columns above the note.
  if (page.rows.empty()) {
    grid.child(muted_line(look, "This table has no rows.", -1)
                   .id("korvo-database-no-rows")
                   .px(rem(0.5))
                   .py(rem(0.5)));
    return grid;
  }
  for (std::size_t i = 0; i < page.rows.size(); ++i) {
    const auto& cells = page.rows[i];
    Element line = div()
                       .id(fmt::format("korvo-database-row-{}", i))
                       .flex()
                       .flex_row()
                       .items_stretch()
                       .w_full()
                       .h(px(sized(look.ui_size, 13)));
    // Starting at the second row puts a line between rows and none above the first.
    if (i > 0) line.border_t(1).border_color(to_hsla(look.theme.border));
    // A row's cell count may differ from the column count, and the longer of the two decides which
    // cell is last. With 4 columns, a row of 5 cells ends at index 4, while a row of 3 has no cell
    // marked as last.
    const std::size_t count = std::max(cells.size(), page.columns.size());
    for (std::size_t j = 0; j < cells.size(); ++j) {
      const auto ink = muted_cell(cells[j]) ? look.theme.muted : look.theme.fg;
      // The inner box may shrink to nothing and truncates, so a long value stays on one line
      // within its column.
      line.child(cell(a, look.theme, widths, j, count)
                     .id(fmt::format("korvo-database-cell-{}-{}", i, j))
                     .text_size(px(sized(look.ui_size, 0)))
                     .text_color(to_hsla(ink))
                     .child(div().min_w_0().truncate().child(korvo_ui::text(cells[j].line()))));
    }
    grid.child(std::move(line));
  }
  return grid;
}

Element pager(const DatabaseInputs& in, const RowPage& page) {
  const DatabaseLook& look = in.look;
  // Held at the largest value instead of wrapping: a wrapped sum would be small and switch Next on
  // past the end. With pages of 50 rows and a total of 120, offset 50 gives 100 and Next is on;
  // offset 100 gives 150 and it is off.
  const std::uint64_t next = page.offset > std::numeric_limits<std::uint64_t>::max() - kDbPageRows
                                 ? std::numeric_limits<std::uint64_t>::max()
                                 : page.offset + kDbPageRows;
  const float size = sized(look.ui_size, -2);
  auto button = [&](const char* id, const char* label, bool enabled, DatabaseCommand command) {
    // A disabled button still takes its click; the step it runs then changes nothing.
    return style::text_button(id, label, style::ButtonKind::Secondary, look.theme, enabled, size,
                              kButtonHeight, kButtonPadding)
        .on_click([on = in.on, command](const korvo_ui::ClickEvent&, korvo_ui::EventContext& ecx) {
          on(command, ecx);
        });
  };
  // The range label takes the free width, which pushes the two buttons to the right edge. Previous
  // is enabled at any offset above 0.
  return div()
      .id("korvo-database-pager")
      .flex()
      .items_center()
      .gap(rem(0.5))
      .w_full()
      .child(muted_line(look, row_range_label(page.offset, page.rows.size(), page.total), -2)
                 .id("korvo-database-range")
                 .flex_1()
                 .min_w_0())
      .child(button("korvo-database-prev", "Previous", page.offset > 0, PreviousPressed{}))
      .child(button("korvo-database-next", "Next", next < page.total, NextPressed{}));
}

Element body(DatabaseInputs& in) {
  const DatabaseLook& look = in.look;
  // The frame is made once and filled below with either the error line or the rows, so both look
  // like the same panel.
  Element grid = div()
                     .id("korvo-database-grid")
                     .flex()
                     .flex_col()
                     .w_full()
                     .rounded(px(style::corner_radius()))
                     .border_1()
                     .border_color(to_hsla(look.theme.border))
                     .overflow_hidden();
  Element column = div()
                       .flex()
                       .flex_col()
                       .gap(rem(0.75))
                       .w_full()
                       .max_w(px(look.ui_size + kContentExtra))
                       .child(tiles(in))
                       .child(tabs(in));
  // Tables can be known while the rows are not. The pager and the footer are then left out as
  // well, since they describe a page of rows.
  if (!in.rows) {
    column.child(std::move(grid).child(
        muted_line(look, in.error ? *in.error : "", -1).id("korvo-database-error").p(rem(0.5))));
  } else {
    column.child(std::move(grid).child(grid_rows(in, *in.rows)))
        .child(pager(in, *in.rows))
        .child(muted_line(look,
                          fmt::format("Read-only: this page only reads. Text is cut at {} "
                                      "characters. \u2191 \u2193 choose a table, \u2190 \u2192 "
                                      "turn the page, R refreshes, Esc closes.",
                                      korvo_db::browse::kCellChars),
                          -1)
                   .id("korvo-database-footer"));
  }
  // The zero minimum height lets this part shrink below its content, so it scrolls instead of
  // stretching the page. The header lies outside it and stays in view. The scroll state comes from
  // the inputs and not from this element, which is built anew for each drawing.
  return div()
      .id("korvo-database-scroll")
      .flex()
      .flex_col()
      .items_center()
      .flex_1()
      .min_h_0()
      .w_full()
      .overflow_y_scroll()
      .track_scroll(in.scroll)
      .child(std::move(column));
}

}  // namespace

Element render_database(DatabaseInputs in) {
  Element page = div()
                     .id("korvo-database-page")
                     .size_full()
                     .flex()
                     .flex_col()
                     .gap(rem(1))
                     .p(px(kPagePadding))
                     .child(header(in));
  // No tables means either a failed read, whose error is shown, or one that has not finished. The
  // error is read only where tables or rows are missing, so a page with both draws no error line.
  if (!in.tables) {
    return std::move(page).child(div().flex().justify_center().pt(rem(2)).child(
        style::empty_state_titled(in.look.theme, style::text_scale_for(in.look.ui_size),
                                  style::icon("rows-2").size(px(kEmptyIcon)), "Nothing to show",
                                  in.error ? *in.error : "The database has not been read yet.")));
  }
  return std::move(page).child(body(in));
}

}  // namespace korvo::gui::database
