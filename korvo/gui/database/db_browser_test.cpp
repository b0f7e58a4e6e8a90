#include "korvo/gui/database/db_browser.h"

#include <algorithm>
#include <string>

#include <QtCore/QCoreApplication>
#include <gtest/gtest.h>

#include "korvo/gui/database/database_window_state.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using korvo_db::browse::RowPage;
using testing::RootWindow;
using testing::ShellFixture;

// A korvo.db on disk with one table of 120 rows besides the client's own.
korvo_db::Db database_with_rows(const std::filesystem::path& dir) {
  auto db = korvo_db::Db::open(dir / "korvo.db");
  EXPECT_TRUE(db.has_value());
  auto held = db->conn();
  EXPECT_TRUE(held->exec(R"sql(
    CREATE TABLE big (n INTEGER);
    WITH RECURSIVE c(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM c WHERE n < 119)
    INSERT INTO big SELECT n FROM c;
  )sql")
                  .has_value());
  return *db;
}

std::size_t index_of(const database::DbBrowser& b, std::string_view name) {
  auto it = std::find_if(b.tables.begin(), b.tables.end(),
                         [&](const auto& t) { return t.name == name; });
  return static_cast<std::size_t>(it - b.tables.begin());
}

TEST(DbBrowser, LoadsTheSelectionClampedAndDropsAnOvertakenResult) {
  korvo_testing::TempDir dir;
  database::DbBrowser b;
  EXPECT_FALSE(b.begin_load()) << "nothing open";
  b.database = database_with_rows(dir.path());
  b.selected = 10'000;
  auto load = b.begin_load();
  ASSERT_TRUE(load);
  EXPECT_TRUE(b.loading);
  b.finish_load(load->run());
  EXPECT_FALSE(b.loading);
  ASSERT_FALSE(b.tables.empty());
  EXPECT_EQ(b.selected, b.tables.size() - 1) << "clamped to the last table";
  EXPECT_TRUE(std::holds_alternative<RowPage>(b.rows));

  auto older = b.begin_load();
  auto newer = b.begin_load();
  b.finish_load(newer->run());
  b.rows = std::string("kept");
  b.finish_load(older->run());
  EXPECT_EQ(std::get<std::string>(b.rows), "kept") << "the older read came last and is dropped";

  auto before_reset = b.begin_load();
  b.menu_open = true;
  b.reset();
  b.finish_load(before_reset->run());
  EXPECT_FALSE(b.database || b.menu_open || b.loading);
  EXPECT_TRUE(b.tables.empty());
  EXPECT_TRUE(std::holds_alternative<std::monostate>(b.rows));
}

class DatabaseKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    w.view->pages.get<database::DbBrowser>().database = database_with_rows(dir.path());
    w.view->daemon_missing = false;  // the install page would take the keys
    w.view->pages.get<database::DatabaseWindow>().open = true;
    w.redraw();
    w.view.update([](KorvoView& v, korvo_ui::Context& cx) { database::load_database(v, cx); });
    settle();
    w.view->pages.get<database::DbBrowser>().selected =
        index_of(w.view->pages.get<database::DbBrowser>(), "big");
    ASSERT_LT(w.view->pages.get<database::DbBrowser>().selected,
              w.view->pages.get<database::DbBrowser>().tables.size());
    press("r");
  }
  void settle() {
    korvo_ui::App::wait_for_background();
    QCoreApplication::processEvents();
  }
  void press(std::string_view chord) {
    w.window.key(chord);
    settle();
  }
  std::uint64_t first_row() const {
    const auto& page = std::get<RowPage>(w.view->pages.get<database::DbBrowser>().rows);
    return page.offset;
  }

  korvo_testing::TempDir dir;
  ShellFixture f;
  RootWindow w{f, QSizeF(1200, 800)};
};

TEST_F(DatabaseKeys, PageThroughTheRowsAndStopAtTheLastPage) {
  EXPECT_EQ(first_row(), 0u);
  press("right");
  press("right");
  EXPECT_EQ(first_row(), 100u);
  press("right");
  EXPECT_EQ(w.view->pages.get<database::DbBrowser>().offset, 100u)
      << "past the last page nothing moves";
  press("left");
  EXPECT_EQ(first_row(), 50u);
  press("ctrl-left");
  EXPECT_EQ(first_row(), 50u) << "Control keys are not the page's";
  press("left");
  press("left");
  EXPECT_EQ(first_row(), 0u);
}

TEST_F(DatabaseKeys, TablesStepWithinTheListAndQuitCloses) {
  const std::size_t big = w.view->pages.get<database::DbBrowser>().selected;
  press("right");
  press("up");
  EXPECT_EQ(w.view->pages.get<database::DbBrowser>().selected, big == 0 ? 0 : big - 1);
  EXPECT_EQ(w.view->pages.get<database::DbBrowser>().offset, 0u);
  for (std::size_t i = 0; i <= w.view->pages.get<database::DbBrowser>().tables.size(); ++i)
    press("down");
  EXPECT_EQ(w.view->pages.get<database::DbBrowser>().selected,
            w.view->pages.get<database::DbBrowser>().tables.size() - 1);

  press("q");
  EXPECT_FALSE(w.view->pages.get<database::DatabaseWindow>().open);
  EXPECT_FALSE(w.view->pages.get<database::DbBrowser>().database);
  EXPECT_TRUE(w.view->pages.get<database::DbBrowser>().tables.empty());
}

}  // namespace
}  // namespace korvo::gui
