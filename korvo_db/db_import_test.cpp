// Tests of the database's row query, its one-time imports (a failed filler rolled back, two
// connections filling one tag only once) and its error texts.
#include "korvo_db/db.h"

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>

#include <gtest/gtest.h>

#include "korvo_client/json.h"
#include "testing/temp_dir.h"

namespace korvo_db {
namespace {

using korvo_client::Json;
using korvo_testing::TempDir;

// One text column but two parameters: with only one value to bind, the first query below is
// refused.
TEST(QueryRowText, NeedsOneParameterAndATextColumn) {
  Db db = Db::in_memory();
  auto held = db.conn();
  auto two = held->prepare("SELECT ?1 || ?2");
  EXPECT_FALSE(query_row_text(*two, "x").has_value());
  // The parameter count is right here, but length() gives an integer, for "abc" the number 3, and
  // an integer column is an error rather than being turned into text.
  auto number = held->prepare("SELECT length(?1)");
  EXPECT_FALSE(query_row_text(*number, "abc").has_value());
  // No matching row is a success holding nullopt, which callers can tell from an error.
  auto none = held->prepare("SELECT body FROM docs WHERE name = ?1");
  EXPECT_EQ(query_row_text(*none, "absent").value(), std::nullopt);
}

TEST(Import, RunsTheFillerOnceAndRollsBackAFailure) {
  Db db = Db::in_memory();
  int calls = 0;
  // Writes through the transaction's own connection, so "half" belongs to the import and has to
  // vanish when the error returned afterwards undoes it.
  auto failing = [&](sqlite::Transaction& tx) -> std::expected<void, Error> {
    ++calls;
    if (auto put = korvo_db::put(tx.connection(), "half", Json(1)); !put) return put;
    return std::unexpected(error::Json{"bad line"});
  };
  auto failed = db.import("chats", failing);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().message(), "stored document: bad line");
  EXPECT_FALSE(db.imported("chats"));
  EXPECT_EQ(db.get<Json>("half").value(), std::nullopt);

  auto filling = [&](sqlite::Transaction& tx) -> std::expected<void, Error> {
    ++calls;
    return korvo_db::put(tx.connection(), "whole", Json(2));
  };
  EXPECT_EQ(db.import("chats", filling).value(), true);
  EXPECT_TRUE(db.imported("chats"));
  EXPECT_EQ(db.get<Json>("whole").value(), Json(2));
  // The tag is now recorded, so the filler is skipped and the import reports false; calls stays at
  // 2, one for the failing filler and one for the successful run.
  EXPECT_EQ(db.import("chats", filling).value(), false);
  EXPECT_EQ(calls, 2);
}

// Two processes (here: two connections to one file) importing one tag at once: the second waits
// for the first's write lock and then finds the tag, instead of filling a second time.
TEST(Import, TwoConnectionsImportingOneTagFillOnlyOnce) {
  TempDir tmp;
  // Opened with Db::open because Db::at gives one shared connection per directory, which would
  // leave nothing to compete for the lock.
  auto first = Db::open(tmp.path() / "korvo.db");
  auto second = Db::open(tmp.path() / "korvo.db");
  ASSERT_TRUE(first && second);
  std::atomic<int> calls{0};
  std::latch first_filling(1);
  std::latch release_first(1);
  // Each result is written by one thread and read only after the block below ends, where both
  // jthreads join.
  std::expected<bool, Error> first_result = false;
  std::expected<bool, Error> second_result = false;
  {
    std::jthread a([&] {
      first_result = first->import("md_notes", [&](sqlite::Transaction&) {
        ++calls;
        first_filling.count_down();
        release_first.wait();
        return std::expected<void, Error>();
      });
    });
    // Thread b starts only once a is inside its filler, so a is sure to be the import that returns
    // true.
    first_filling.wait();
    std::jthread b([&] {
      second_result = second->import("md_notes", [&](sqlite::Transaction&) {
        ++calls;
        return std::expected<void, Error>();
      });
    });
    // Long enough for the second import to reach its transaction, well under the busy time-out.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // Has to run before the block ends: b, then a, are joined there, and a would wait on this
    // latch for good.
    release_first.count_down();
  }
  ASSERT_TRUE(first_result.has_value()) << first_result.error().message();
  ASSERT_TRUE(second_result.has_value()) << second_result.error().message();
  EXPECT_TRUE(*first_result);
  EXPECT_FALSE(*second_result);
  EXPECT_EQ(calls.load(), 1);
}

TEST(DbError, TextsAndIoConversion) {
  const struct {
    Error error;
    std::string text;
  } kCases[] = {
      {error::Sqlite{1, "no such table: x"}, "database: no such table: x"},
      {korvo_client::IoError::from_errno(ENOENT),
       "database file: No such file or directory (os error 2)"},
      {error::Json{"expected value"}, "stored document: expected value"},
      {error::NoTable{"nope"}, "no table named nope"},
      {error::Newer{3, 1}, "korvo.db is from a newer korvo (schema 3, this one knows 1)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.error.message(), c.text);
  }
  // An Io error comes back equal to the one put in, without the "database file: " prefix message()
  // adds.
  EXPECT_EQ(Error(korvo_client::IoError::from_errno(EACCES)).to_io_error(),
            korvo_client::IoError::from_errno(EACCES));
  auto other = Error(error::NoTable{"t"}).to_io_error();
  EXPECT_EQ(other.kind(), korvo_client::IoError::Kind::Other);
  EXPECT_EQ(other.message(), "no table named t");
}

}  // namespace
}  // namespace korvo_db
