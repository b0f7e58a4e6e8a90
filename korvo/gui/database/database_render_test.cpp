// korvo/gui/database/database_render_test.cpp — the database page's tree from inputs the test
// owns: the empty state, a database without tables, the grid's heads, muted cells and widths at
// two font sizes, the pager's label and buttons, and the commands its clicks hand back.
#include "korvo/gui/database/database_render.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/style/theme.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::database {
namespace {

using korvo_db::browse::Cell;
using korvo_db::browse::RowPage;
using korvo_db::browse::TableSummary;

// Tests set these members and then call draw(), which builds the inputs from them through the root
// render callback. An empty optional reaches the page as a null pointer and a filled one as a
// pointer into the fixture, so nothing is copied for tables, rows or error. Clicked commands pile
// up in commands in the order they arrive.
struct PageFixture {
  korvo_ui::TestWindow t{QSizeF(1000, 1800)};  // tall enough for 50 rows and the pager
  style::Theme theme = style::default_theme();
  float ui_size = 13;
  std::optional<std::vector<TableSummary>> tables;
  std::optional<RowPage> rows;
  std::optional<std::string> error;
  std::vector<DatabaseCommand> commands;

  PageFixture() {
    // The callback holds this, so the fixture has to stay where it was built; a copied or moved
    // one would still draw from the old object.
    t.set_root_render([this](korvo_ui::Window&) {
      DatabaseInputs in{
          .look = {theme, ui_size},
          .subtitle = "~/korvo.db \u00b7 read-only",
          .menu = korvo_ui::div().id("menu"),
          .tables = tables ? &*tables : nullptr,
          .user_version = 4,
          .size = 4096,
          .error = error ? &*error : nullptr,
          .rows = rows ? &*rows : nullptr,
          .selected = 0,
          .on = [this](DatabaseCommand c, korvo_ui::EventContext&) { commands.push_back(c); }};
      return render_database(std::move(in));
    });
  }
  void draw() { t.draw(); }
  // The fallback keeps a missing element apart from one drawn with empty text, a difference the
  // error element's checks rely on.
  std::string text(std::string_view id) { return t.text(id).value_or("<none>"); }
  bool shown(std::string_view id) { return t.bounds(id).has_value(); }
};

TEST(DatabaseRender, BeforeAReadAndAfterAFailedSummaryTheEmptyStateStandsAlone) {
  PageFixture f;
  f.draw();
  EXPECT_EQ(f.text("korvo-database-title"), "Database");
  EXPECT_EQ(f.text("korvo-database-subtitle"), "~/korvo.db \u00b7 read-only");
  EXPECT_TRUE(f.shown("menu"));
  EXPECT_NE(f.text("korvo-database-page").find("The database has not been read yet."),
            std::string::npos);
  EXPECT_FALSE(f.shown("korvo-database-scroll"));

  // Tables stay null here, so the page keeps its empty state and only the message in it changes.
  f.error = "database disk image is malformed";
  f.draw();
  const std::string page = f.text("korvo-database-page");
  EXPECT_NE(page.find("Nothing to show"), std::string::npos);
  EXPECT_NE(page.find("database disk image is malformed"), std::string::npos);
  EXPECT_FALSE(f.shown("korvo-database-tiles"));
}

TEST(DatabaseRender, ADatabaseWithoutTablesShowsItsTilesAndNothingElse) {
  PageFixture f;
  // An engaged but empty list gives a non-null pointer, which is what separates a database without
  // tables from one that has not been read.
  f.tables.emplace();
  f.draw();
  // The text of a tile is its label, value and caption run together without separators, so
  // "TABLES", "0" and "in the schema" read as one string.
  EXPECT_EQ(f.text("korvo-database-tile-tables"), "TABLES0in the schema");
  EXPECT_EQ(f.text("korvo-database-tile-rows"), "ROWS0across all tables");
  EXPECT_EQ(f.text("korvo-database-tile-size"), "SIZE4.0 KBthe file, without its log");
  EXPECT_EQ(f.text("korvo-database-tile-schema"), "SCHEMAv4migrations applied");
  EXPECT_FALSE(f.shown("korvo-database-table-0"));
  // With neither rows nor an error, the error element is still laid out, only with empty text;
  // that is why both its presence and its text are checked.
  EXPECT_TRUE(f.shown("korvo-database-error"));
  EXPECT_EQ(f.text("korvo-database-error"), "");
  EXPECT_FALSE(f.shown("korvo-database-pager"));
  EXPECT_FALSE(f.shown("korvo-database-footer"));
}

TEST(DatabaseRender, AFailedPageOfRowsKeepsTheTabsAndShowsTheErrorInTheGrid) {
  PageFixture f;
  // Tables are set while rows stay null, the state left by a good summary followed by a failed
  // page read. The rows tile adds up the summaries, 120 + 120 = 240, and needs no page for it.
  f.tables = std::vector<TableSummary>{{"aaa", {"n"}, 120}, {"we\"ird", {"n"}, 120}};
  f.error = "no table named aaa";
  f.draw();
  EXPECT_EQ(f.text("korvo-database-table-0"), "aaa  120");
  EXPECT_EQ(f.text("korvo-database-table-1"), "we\"ird  120");
  EXPECT_EQ(f.text("korvo-database-tile-rows"), "ROWS240across all tables");
  EXPECT_EQ(f.text("korvo-database-error"), "no table named aaa");
  EXPECT_FALSE(f.shown("korvo-database-pager"));

  f.t.click("korvo-database-table-1");
  ASSERT_EQ(f.commands.size(), 1u);
  // The command carries the tab's position in the list, not the table's name.
  EXPECT_EQ(std::get<TableChosen>(f.commands[0]).index, 1u);
}

TEST(DatabaseRender, GridHeadsCellsAndWidthsFollowTheFontSize) {
  // At 13 the widths are the computed ones; at 20 the same columns must each be 7 px wider.
  for (float ui_size : {13.0f, 20.0f}) {
    SCOPED_TRACE(ui_size);
    PageFixture f;
    f.ui_size = ui_size;
    f.tables = std::vector<TableSummary>{{"t", {"id", "straße", "blob", "note"}, 2}};
    // The 40-character note makes the last column the widest and so the flexible one, which leaves
    // the first three with fixed widths to check. The second row puts a blob in that same column,
    // so muting is seen to depend on the cell and not on the column.
    f.rows = RowPage{.columns = {"id", "straße", "blob", "note"},
                     .rows = {{Cell{Cell::Integer{1}}, Cell{Cell::Null{}}, Cell{Cell::Blob{3}},
                               Cell{Cell::Text{std::string(40, 'n'), false}}},
                              {Cell{Cell::Integer{2}}, Cell{Cell::Real{"2.5"}}, Cell{Cell::Blob{3}},
                               Cell{Cell::Blob{3}}}},
                     .total = 2,
                     .offset = 0};
    f.draw();
    // Upper-casing turns the one letter ß into SS, so the head is a character longer than the name
    // that the width is measured from.
    EXPECT_EQ(f.text("korvo-database-head-1"), "STRASSE");
    EXPECT_EQ(f.text("korvo-database-cell-0-1"), "NULL");
    EXPECT_EQ(f.text("korvo-database-cell-1-3"), "<3 bytes>");
    // Null and blob cells take the muted colour, while integers and reals take the normal text
    // colour.
    const auto muted = style::to_hsla(f.theme.muted), ink = style::to_hsla(f.theme.fg);
    EXPECT_EQ(f.t.window().painted_style_of("korvo-database-cell-0-1")->text.color, muted);
    EXPECT_EQ(f.t.window().painted_style_of("korvo-database-cell-0-2")->text.color, muted);
    EXPECT_EQ(f.t.window().painted_style_of("korvo-database-cell-1-3")->text.color, muted);
    EXPECT_EQ(f.t.window().painted_style_of("korvo-database-cell-0-0")->text.color, ink);
    EXPECT_EQ(f.t.window().painted_style_of("korvo-database-cell-1-1")->text.color, ink);

    // "id" and "straße" measure 6 and 4 ("NULL"): 64 px at 13; "<3 bytes>" 9: 87.5 px.
    const float grow = ui_size - 13;
    // The name "id" gives 2 × 7.5 + 20 = 35, raised to the minimum of 64. "straße" gives 6 × 7.5 +
    // 20 = 65, and "<3 bytes>" gives 9 × 7.5 + 20 = 87.5. At font size 20 these become 71, 72 and
    // 94.5.
    EXPECT_FLOAT_EQ(f.t.bounds("korvo-database-cell-0-0")->width(), 64 + grow);
    EXPECT_FLOAT_EQ(f.t.bounds("korvo-database-head-1")->width(), 65 + grow);
    EXPECT_FLOAT_EQ(f.t.bounds("korvo-database-cell-1-2")->width(), 87.5f + grow);
    EXPECT_FLOAT_EQ(f.t.bounds("korvo-database-row-0")->height(), ui_size + 13);
    // A fixed column stops at 240 px at size 13, so exceeding that in the 1000 px window shows the
    // column taking the leftover space.
    EXPECT_GT(f.t.bounds("korvo-database-cell-0-3")->width(), 240) << "the widest is flexible";
  }
}

TEST(DatabaseRender, ThePagerLabelsTheShownRowsAndEnablesOnlyTheStepsThatExist) {
  // The first three cases walk through 120 rows in pages of 50. The fourth starts beyond the last
  // row, where going back is still possible, and the fifth has no rows at all.
  const struct {
    std::uint64_t offset, shown, total;
    const char* label;
    bool previous, next;
  } kCases[] = {
      {0, 50, 120, "rows 1\u201350 of 120", false, true},
      {50, 50, 120, "rows 51\u2013100 of 120", true, true},
      {100, 20, 120, "rows 101\u2013120 of 120", true, false},
      {150, 0, 120, "no rows from 151 \u00b7 120 in all", true, false},
      {0, 0, 0, "empty", false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    // A new fixture for each case starts with no commands, so the count of two below belongs to
    // this case alone.
    PageFixture f;
    f.tables = std::vector<TableSummary>{{"aaa", {"n"}, c.total}};
    RowPage page{.columns = {"n"}, .rows = {}, .total = c.total, .offset = c.offset};
    // Only the number of rows matters here; it is kept apart from total so that a page can be
    // empty while the table is not.
    for (std::uint64_t i = 0; i < c.shown; ++i) page.rows.push_back({Cell{Cell::Integer{1}}});
    f.rows = page;
    f.draw();
    EXPECT_EQ(f.text("korvo-database-range"), c.label);
    EXPECT_EQ(f.shown("korvo-database-no-rows"), c.shown == 0);
    EXPECT_EQ(f.shown("korvo-database-row-0"), c.shown > 0);
    EXPECT_TRUE(f.shown("korvo-database-footer"));
    // Full opacity is how the test tells an enabled button from a disabled one.
    EXPECT_EQ(f.t.window().painted_style_of("korvo-database-prev")->opacity_factor == 1,
              c.previous);
    EXPECT_EQ(f.t.window().painted_style_of("korvo-database-next")->opacity_factor == 1, c.next);
    // A disabled button still hands its command back; the step then changes nothing.
    f.t.click("korvo-database-prev");
    f.t.click("korvo-database-next");
    ASSERT_EQ(f.commands.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<PreviousPressed>(f.commands[0]));
    EXPECT_TRUE(std::holds_alternative<NextPressed>(f.commands[1]));
  }
}

}  // namespace
}  // namespace korvo::gui::database
