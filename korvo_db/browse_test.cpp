/*
 * Checks the table browser against in-memory databases: paging, refusal of names that are not user
 * tables, the read-only check, cell text and the summary. The tests reach the connection through
 * Db::conn for setup and then call Db::rows or Db::summary, which lock the same mutex. Each held
 * connection must therefore go out of scope before such a call, or the test would block on itself.
 */
#include "korvo_db/browse.h"

#include <gtest/gtest.h>

#include "korvo_db/db.h"

namespace korvo_db::browse {
namespace {

// An in-memory database with a few extra tables of awkward names and values.
class BrowseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto held = db_.conn();
    // AUTOINCREMENT makes SQLite create its internal table sqlite_sequence, which the refusal test
    // asks for by name; the view is there for the same test.
    ASSERT_TRUE(held->exec(R"sql(
      CREATE TABLE "odd""name" (a INTEGER, b TEXT);
      INSERT INTO "odd""name" VALUES (1, 'one'), (2, 'two'), (3, 'three');
      CREATE TABLE seq (id INTEGER PRIMARY KEY AUTOINCREMENT, v);
      INSERT INTO seq (v) VALUES (NULL);
      CREATE VIEW a_view AS SELECT 1;
    )sql")
                    .has_value());
  }
  void exec(const std::string& sql) {
    auto held = db_.conn();
    ASSERT_TRUE(held->exec(sql).has_value()) << sql;
  }
  // The display line of the one value `expr` gives.
  std::string line_of(const std::string& expr) {
    // Column v has no declared type, so SQLite stores each value as the expression gives it: 3.0
    // stays a real number and reaches the Real branch.
    exec("DROP TABLE IF EXISTS one; CREATE TABLE one (v); INSERT INTO one VALUES (" + expr + ")");
    auto page = db_.rows("one", 0, 50);
    EXPECT_TRUE(page.has_value());
    return page->rows.at(0).at(0).line();
  }
  Db db_ = Db::in_memory();
};

TEST_F(BrowseTest, PagesATableWhoseNameHoldsAQuote) {
  auto page = db_.rows("odd\"name", 1, 50);
  ASSERT_TRUE(page.has_value()) << page.error().message();
  EXPECT_EQ(page->columns, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(page->total, 3u);
  EXPECT_EQ(page->offset, 1u);
  ASSERT_EQ(page->rows.size(), 2u);
  EXPECT_EQ(page->rows[0], (std::vector<Cell>{{Cell::Integer{2}}, {Cell::Text{"two", false}}}));

  // An offset past the last row is not an error: the page has no rows but keeps its columns and
  // total.
  auto past = db_.rows("odd\"name", 10, 50);
  ASSERT_TRUE(past.has_value());
  EXPECT_TRUE(past->rows.empty());
  EXPECT_EQ(past->columns.size(), 2u);
  EXPECT_EQ(past->total, 3u);

  auto limited = db_.rows("odd\"name", 0, 1);
  ASSERT_TRUE(limited.has_value());
  EXPECT_EQ(limited->rows.size(), 1u);
}

TEST_F(BrowseTest, RefusesWhatIsNotAUserTable) {
  // The fourth name would end the quoting and drop a table if it were pasted into SQL as it
  // stands; it has to come back as an unknown name instead.
  for (const char* name :
       {"sqlite_sequence", "a_view", "nothing", "docs\"; DROP TABLE docs; --", "sqlite_master"}) {
    SCOPED_TRACE(name);
    auto page = db_.rows(name, 0, 50);
    ASSERT_FALSE(page.has_value());
    EXPECT_EQ(page.error().message(), std::string("no table named ") + name);
  }
  // Shows that docs has survived the loop, and that a real table is still accepted.
  EXPECT_TRUE(db_.rows("docs", 0, 50).has_value());
}

TEST_F(BrowseTest, OnlyReadOnlyStatementsArePrepared) {
  auto held = db_.conn();
  EXPECT_TRUE(prepare_read_only(held.connection(), "SELECT * FROM docs").has_value());
  for (const char* sql :
       {"DELETE FROM docs", "DROP TABLE seq", "PRAGMA user_version = 5", "CREATE TABLE t (x)"}) {
    SCOPED_TRACE(sql);
    EXPECT_FALSE(prepare_read_only(held.connection(), sql).has_value());
  }
}

TEST(QuoteIdentifier, DoublesInnerQuotes) {
  EXPECT_EQ(quote_identifier("docs"), "\"docs\"");
  // The name a"b"" holds three quotes; doubling them and adding the outer pair gives ten
  // characters.
  EXPECT_EQ(quote_identifier("a\"b\"\""), "\"a\"\"b\"\"\"\"\"");
}

TEST_F(BrowseTest, CellLines) {
  std::string x240(240, 'x');
  std::string x240_cut = x240;
  x240_cut.append("\u2026");
  std::string e240_cut;
  for (int i = 0; i < 240; ++i) e240_cut.append("\u00e9");
  e240_cut.append("\u2026");
  // Exactly 240 characters come back unmarked, while 300 are cut and marked. The "é" case shows
  // that characters are counted, not bytes, and char(133) is a two-byte control that gives one
  // space. In the last case the invalid byte FF becomes U+FFFD before the letter A.
  const std::vector<std::pair<std::string, std::string>> kCases = {
      {"NULL", "NULL"},
      {"-42", "-42"},
      {"0.1", "0.1"},
      {"3.0", "3"},
      {"1e20", "100000000000000000000"},
      {"'a' || char(9) || 'b' || char(10) || 'c'", "a b c"},
      {"char(127) || char(133) || 'x'", "  x"},
      {"zeroblob(1024)", "<1024 bytes>"},
      {"printf('%.240c', 'x')", x240},
      {"printf('%.300c', 'x')", x240_cut},
      {"printf('%.300c', char(233))", e240_cut},
      {"CAST(x'ff41' AS TEXT)", "\uFFFDA"},
  };
  for (const auto& [expr, line] : kCases) {
    SCOPED_TRACE(expr);
    EXPECT_EQ(line_of(expr), line);
  }
}

// The lock ends with this function, so the caller may use `db` again at once.
void exec_on(Db& db, const std::string& sql) {
  auto held = db.conn();
  ASSERT_TRUE(held->exec(sql).has_value()) << sql;
}

TEST(Summary, EmptyDatabaseHasNoTablesAndItsPageSize) {
  Db db = Db::in_memory();
  // Removes every table the migrations create. A table added to the schema must be dropped here
  // too, and added to the list of names in the next test.
  exec_on(db,
          "DROP TABLE docs; DROP TABLE imports; DROP TABLE chat_threads; DROP TABLE chat_lines;"
          "DROP TABLE chat_requests; DROP TABLE chat_cursors; DROP TABLE md_notes;"
          "DROP TABLE github_cache");
  std::int64_t pages = 0, page_size = 0;
  {
    // This scope frees the mutex before summary() asks for it.
    auto held = db.conn();
    auto a = held->prepare("PRAGMA page_count");
    ASSERT_TRUE(a->step().value());
    pages = a->column_int64(0);
    auto b = held->prepare("PRAGMA page_size");
    ASSERT_TRUE(b->step().value());
    page_size = b->column_int64(0);
  }
  auto summary = db.summary();
  ASSERT_TRUE(summary.has_value());
  EXPECT_TRUE(summary->tables.empty());
  EXPECT_EQ(summary->user_version, 1);
  EXPECT_EQ(summary->size, static_cast<std::uint64_t>(pages * page_size));
}

TEST(Summary, ListsUserTablesByNameWithColumnsAndCounts) {
  Db db = Db::in_memory();
  // The index, the view and the sqlite_sequence table that `s` brings along must all be missing
  // from the summary.
  exec_on(db,
          "CREATE TABLE zz (x, y); INSERT INTO zz VALUES (1, 2), (3, 4);"
          "CREATE TABLE \"a\"\"q\" (z); CREATE INDEX zi ON zz (x); CREATE VIEW v AS SELECT 1;"
          "CREATE TABLE s (id INTEGER PRIMARY KEY AUTOINCREMENT); INSERT INTO docs VALUES "
          "('k', '1', 0)");
  auto summary = db.summary();
  ASSERT_TRUE(summary.has_value()) << summary.error().message();
  std::vector<std::string> names;
  for (const auto& t : summary->tables) names.push_back(t.name);
  EXPECT_EQ(names, (std::vector<std::string>{"a\"q", "chat_cursors", "chat_lines", "chat_requests",
                                             "chat_threads", "docs", "github_cache", "imports",
                                             "md_notes", "s", "zz"}));
  const auto& zz = summary->tables.back();
  EXPECT_EQ(zz.columns, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(zz.rows, 2u);
  // Index 5 is docs in the sorted list above, so a new table with an earlier name shifts it.
  EXPECT_EQ(summary->tables[5].rows, 1u);
  EXPECT_EQ(summary->tables[5].columns, (std::vector<std::string>{"name", "body", "updated"}));
}

}  // namespace
}  // namespace korvo_db::browse
