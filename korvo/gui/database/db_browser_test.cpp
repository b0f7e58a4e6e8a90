// korvo/gui/database/db_browser_test.cpp — the database page in a main window: loads that a newer
// one overtook, opening through the process's handle, the keys (handled or left to the window),
// the tabs and pager, the menu, and the failures: a file that cannot be opened, a damaged table, a
// table dropped between the summary and the rows, and reading afresh after Close.
#include "korvo/gui/database/db_browser.h"

#include <algorithm>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <QtCore/QCoreApplication>

#include "korvo/gui/database/database_actions.h"
#include "korvo/gui/database/database_window_state.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using testing::RootWindow;
using testing::ShellFixture;

// Adds tables to the korvo.db of `dir` through a handle of its own, closed again on return.
void add_tables(const std::filesystem::path& dir, const char* sql) {
  std::filesystem::create_directories(dir);
  auto db = korvo_db::Db::open(dir / "korvo.db");
  ASSERT_TRUE(db.has_value());
  auto held = db->conn();
  ASSERT_TRUE(held->exec(sql).has_value()) << sql;
}

// 120 rows in `aaa` and in `we"ird`, beside the client's own tables.
constexpr const char* kTwoTables = R"sql(
  CREATE TABLE aaa (n INTEGER, note TEXT);
  WITH RECURSIVE c(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM c WHERE n < 119)
  INSERT INTO aaa SELECT n, printf('note %d', n) FROM c;
  CREATE TABLE "we""ird" (n INTEGER);
  INSERT INTO "we""ird" SELECT n FROM aaa;
)sql";

class DatabasePage : public ::testing::Test {
 protected:
  void open_page() {
    w.view->daemon_missing = false;  // the install page would take the keys
    w.view.update([](KorvoView& v, korvo_ui::Context& cx) { database::open_database_page(v, cx); });
    settle();
  }
  void settle() {
    korvo_ui::App::wait_for_background();
    QCoreApplication::processEvents();
    w.redraw();
  }
  // Whether the key asked for a frame: the page redraws for its own keys.
  bool press(std::string_view chord) {
    w.redraw();
    const auto before = w.window.window().frame_number();
    w.window.key(chord);
    // The harness leaves a requested frame undrawn while something animates.
    const bool redrawn =
        w.window.window().frame_requested() || w.window.window().frame_number() > before;
    settle();
    return redrawn;
  }
  database::DbBrowser& b() { return w.view->pages.get<database::DbBrowser>(); }
  bool visible() { return w.view->pages.get<database::DatabaseWindow>().open; }
  std::string text(std::string_view id) { return w.window.text(id).value_or("<none>"); }
  std::size_t index_of(std::string_view name) {
    auto it = std::find_if(b().tables->begin(), b().tables->end(),
                           [&](const auto& t) { return t.name == name; });
    return static_cast<std::size_t>(it - b().tables->begin());
  }

  ShellFixture f;
  RootWindow w{f, QSizeF(1400, 2000)};  // tall enough for 50 rows and the pager
};

TEST(DbBrowser, ALoadThatANewerOneOrAResetOvertookIsDropped) {
  korvo_testing::TempDir dir;
  add_tables(dir.path(), kTwoTables);
  database::DbBrowser b;
  EXPECT_FALSE(b.begin_load()) << "nothing open";
  b.database = korvo_db::Db::open(dir.path() / "korvo.db").value();
  b.selected = 10'000;
  auto load = b.begin_load();
  ASSERT_TRUE(load);
  b.finish_load(load->run());
  ASSERT_TRUE(b.tables && !b.tables->empty());
  EXPECT_EQ(b.selected, b.tables->size() - 1) << "clamped to the last table";
  EXPECT_TRUE(b.rows);
  EXPECT_GT(b.size, 0u);
  EXPECT_GT(b.user_version, 0);

  auto older = b.begin_load();
  auto newer = b.begin_load();
  b.finish_load(newer->run());
  b.error = "kept";
  b.finish_load(older->run());
  EXPECT_EQ(b.error, "kept") << "the older read came last and is dropped";

  auto before_reset = b.begin_load();
  b.menu_open = b.sample = true;
  b.reset();
  b.finish_load(before_reset->run());
  EXPECT_FALSE(b.database || b.menu_open || b.sample || b.tables || b.rows);
}

TEST_F(DatabasePage, OpensOnTheFirstTableAndPagesWithTheKeysAndButtons) {
  add_tables(f.config_dir(), kTwoTables);
  open_page();
  ASSERT_TRUE(visible());
  ASSERT_TRUE(b().tables);
  EXPECT_EQ(b().selected, 0u);
  EXPECT_EQ(text("korvo-database-table-0"), "aaa  120") << "tables come by name";
  EXPECT_EQ(text("korvo-database-subtitle").rfind(" \u00b7 read-only"),
            text("korvo-database-subtitle").size() - std::string(" \u00b7 read-only").size());
  EXPECT_EQ(text("korvo-database-range"), "rows 1\u201350 of 120");

  w.window.click("korvo-database-next");
  settle();
  EXPECT_EQ(text("korvo-database-range"), "rows 51\u2013100 of 120");
  EXPECT_TRUE(press("right"));
  EXPECT_EQ(text("korvo-database-range"), "rows 101\u2013120 of 120");
  EXPECT_TRUE(press("right")) << "handled though nothing is left";
  w.window.click("korvo-database-next");
  settle();
  EXPECT_EQ(b().offset, 100u);
  EXPECT_TRUE(press("left"));
  EXPECT_EQ(text("korvo-database-range"), "rows 51\u2013100 of 120");
  w.window.click("korvo-database-prev");
  settle();
  EXPECT_EQ(b().offset, 0u);
  EXPECT_TRUE(press("left")) << "handled at offset 0";
  EXPECT_EQ(b().offset, 0u);

  const std::size_t weird = index_of("we\"ird");
  ASSERT_LT(weird, b().tables->size());
  EXPECT_EQ(text("korvo-database-table-" + std::to_string(weird)), "we\"ird  120");
  press("right");
  w.window.click("korvo-database-table-" + std::to_string(weird));
  settle();
  EXPECT_EQ(b().selected, weird);
  EXPECT_EQ(b().offset, 0u) << "a table switch starts at the first row";
  EXPECT_EQ(text("korvo-database-range"), "rows 1\u201350 of 120");
}

TEST_F(DatabasePage, KeysStepThroughTheTablesAndAreHandledEvenWhenNothingChanges) {
  add_tables(f.config_dir(), kTwoTables);
  open_page();
  const std::size_t last = b().tables->size() - 1;
  EXPECT_TRUE(press("up"));
  EXPECT_EQ(b().selected, 0u) << "up on the first tab";
  press("right");
  EXPECT_TRUE(press("down"));
  EXPECT_EQ(b().selected, 1u);
  EXPECT_EQ(b().offset, 0u);
  for (std::size_t i = 0; i < last; ++i) press("down");
  EXPECT_EQ(b().selected, last);
  EXPECT_TRUE(press("down"));
  EXPECT_EQ(b().selected, last) << "down on the last tab";
  EXPECT_TRUE(press("r"));
  EXPECT_EQ(b().selected, last);

  // Control keys, and so Command keys, are the window's: the page reads nothing for them.
  for (std::string_view chord : {"ctrl-r", "ctrl-shift-r"}) {
    const std::uint64_t loads = b().generation;
    w.window.key(chord);
    settle();
    EXPECT_EQ(b().generation, loads) << chord;
  }

  EXPECT_TRUE(press("q"));
  EXPECT_FALSE(visible());
  EXPECT_FALSE(b().database || b().tables || b().rows);
  open_page();
  EXPECT_TRUE(press("escape"));
  EXPECT_FALSE(visible());
}

TEST_F(DatabasePage, TheMenuRefreshesAndClosesAndAPressOutsideFoldsIt) {
  add_tables(f.config_dir(), kTwoTables);
  open_page();
  w.window.click("korvo-database-menu");
  settle();
  ASSERT_TRUE(w.window.bounds("korvo-database-menu-list"));
  EXPECT_EQ(text("korvo-database-menu-0"), "Refresh");
  EXPECT_EQ(text("korvo-database-menu-1"), "Close");
  w.window.click_at(QPointF(700, 1950));
  settle();
  EXPECT_FALSE(b().menu_open);

  // Refresh sees a table added since the page was read.
  add_tables(f.config_dir(), "CREATE TABLE aab (n INTEGER);");
  w.window.click("korvo-database-menu");
  settle();
  w.window.click("korvo-database-menu-0");
  settle();
  EXPECT_FALSE(b().menu_open);
  EXPECT_EQ(text("korvo-database-table-1"), "aab  0");

  w.window.click("korvo-database-menu");
  settle();
  w.window.click("korvo-database-menu-1");
  settle();
  EXPECT_FALSE(visible());
  EXPECT_FALSE(b().menu_open) << "Close leaves the flag false";
  EXPECT_FALSE(w.window.bounds("korvo-database-page"));

  // Opening again reads afresh and selects the first table.
  b().selected = 1;
  b().offset = 50;
  open_page();
  EXPECT_EQ(b().selected, 0u);
  EXPECT_EQ(b().offset, 0u);
  EXPECT_EQ(text("korvo-database-range"), "rows 1\u201350 of 120");
}

TEST_F(DatabasePage, AFileThatCannotBeOpenedIsBrowsedInMemoryWithItsSubtitle) {
  // A folder where the file should be: opening fails and the process keeps its state in memory.
  korvo_testing::TempDir other;
  std::filesystem::create_directories(other.path() / "korvo.db");
  w.view->config_dir = other.path();
  open_page();
  ASSERT_TRUE(b().database);
  EXPECT_FALSE(b().database->on_disk());
  EXPECT_EQ(text("korvo-database-subtitle"),
            "korvo.db could not be opened, so this run keeps its state in memory only");
  EXPECT_TRUE(b().tables) << "the in-memory database is browsed";
}

TEST_F(DatabasePage, ADamagedTableShowsNothingToShowWithTheDatabasesError) {
  // A folder of its own: the window's handle of its configuration folder is open already.
  korvo_testing::TempDir other;
  add_tables(other.path(), kTwoTables);
  std::int64_t root = 0, page_size = 0;
  {
    auto db = korvo_db::Db::open(other.path() / "korvo.db").value();
    auto held = db.conn();
    auto st = held->prepare(
        "SELECT rootpage, (SELECT page_size FROM pragma_page_size()) "
        "FROM sqlite_master WHERE name = 'aaa'");
    ASSERT_TRUE(st && st->step().value_or(false));
    root = st->column_int64(0);
    page_size = st->column_int64(1);
  }
  ASSERT_GT(root, 1);
  {
    // The table's first page overwritten, the schema's left alone.
    std::fstream file(other.path() / "korvo.db", std::ios::in | std::ios::out | std::ios::binary);
    file.seekp((root - 1) * page_size);
    const std::string garbage(static_cast<std::size_t>(page_size), '\xA5');
    file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  }
  w.view->config_dir = other.path();
  open_page();
  EXPECT_FALSE(b().tables);
  ASSERT_TRUE(b().error);
  const std::string page = text("korvo-database-page");
  EXPECT_NE(page.find("Nothing to show"), std::string::npos);
  EXPECT_NE(page.find(*b().error), std::string::npos) << *b().error;
  EXPECT_FALSE(w.window.bounds("korvo-database-tiles"));
}

TEST_F(DatabasePage, ATableDroppedBetweenTheSummaryAndTheRowsKeepsTheTabs) {
  add_tables(f.config_dir(), kTwoTables);
  open_page();
  auto load = b().begin_load();
  ASSERT_TRUE(load);
  auto result = load->read_summary();
  {
    auto held = b().database->conn();
    ASSERT_TRUE(held->exec("DROP TABLE aaa").has_value());
  }
  load->read_rows(result);
  b().finish_load(std::move(result));
  w.redraw();
  EXPECT_EQ(text("korvo-database-table-0"), "aaa  120");
  EXPECT_TRUE(w.window.bounds("korvo-database-tiles"));
  EXPECT_EQ(text("korvo-database-error"), "no table named aaa");
  EXPECT_FALSE(w.window.bounds("korvo-database-pager"));
}

}  // namespace
}  // namespace korvo::gui
