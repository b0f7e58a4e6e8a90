/*
 * Runs the session index against real SQLite files, each test in a temporary folder of its own.
 * Rows go in through upsert_with_usage and are checked both through the index's own calls and with
 * raw SQL on its connection, so what is stored can be told from what is reported. The opening
 * tests also set up rival handles and threads on one file, where the order of locking, waiting and
 * joining matters. The wipe tests work on the file names alone, once no handle is open.
 */
#include "korvo_index/store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "testing/temp_dir.h"

namespace korvo_index::store {
namespace {

using korvo_testing::file_mode;
using korvo_testing::TempDir;
using korvo_testing::write_file;

// The size of 10 and time of 100 come back from known() as {10, 100}, so changing them here breaks
// that check. An empty title makes a row that known() lists but count() leaves out.
IndexedSession session(std::string machine, std::string path, std::string title = "t") {
  IndexedSession s;
  s.machine = std::move(machine);
  s.path = std::move(path);
  s.session_id = "id-" + s.path;
  s.title = std::move(title);
  s.updated = 100;
  s.size = 10;
  return s;
}

// Buckets of one session must differ in model or hour; a test that wants a key conflict passes the
// same pair twice.
UsageBucket bucket(std::string model, std::int64_t hour, std::uint64_t input = 1) {
  UsageBucket b;
  b.model = std::move(model);
  b.hour = hour;
  b.input = input;
  b.turns = 1;
  return b;
}

// Reads the first column of the first row. A failure is recorded without ending the test, and -1
// then matches none of the counts or versions expected here.
std::int64_t int_query(Index& index, const std::string& sql) {
  auto st = index.connection().prepare(sql);
  EXPECT_TRUE(st) << sql;
  if (!st) return -1;
  auto row = st->step();
  EXPECT_TRUE(row && *row) << sql;
  return row && *row ? st->column_int64(0) : -1;
}

// Gives "" for a failed query as well as for an empty text and records no failure itself, so
// compare its result only with a text that is not empty.
std::string text_query(Index& index, const std::string& sql) {
  auto st = index.connection().prepare(sql);
  if (!st) return "";
  auto row = st->step();
  return row && *row ? std::string(st->column_text(0)) : "";
}

std::int64_t usage_rows(Index& index) { return int_query(index, "SELECT COUNT(*) FROM usage"); }

TEST(IndexOpen, CreatesAnOwnerOnlyWalFileAtSchemaThree) {
  TempDir dir;
  // The "config" folder does not exist yet, so opening has to make it too, and with mode 0700.
  auto path = dir.path() / "config" / "index.db";
  auto index = Index::open(path);
  ASSERT_TRUE(index) << index.error().message();
  EXPECT_EQ(file_mode(dir.path() / "config"), 0700);
  EXPECT_EQ(file_mode(path), 0600);
  EXPECT_EQ(int_query(*index, "PRAGMA user_version"), 3);
  EXPECT_EQ(text_query(*index, "PRAGMA journal_mode"), "wal");
  ASSERT_TRUE(index->upsert_with_usage({{session("local", "/a"), {bucket("m", 1)}}}));
  // SQLite gives its log the database file's mode.
  EXPECT_EQ(file_mode(dir.path() / "config" / "index.db-wal"), 0600);

  // The new handle is opened before the assignment drops the old one, so for a moment both are
  // open on the file.
  index = Index::open(path);  // a second opening keeps the rows
  ASSERT_TRUE(index);
  EXPECT_EQ(index->count(std::nullopt), 1u);
  EXPECT_EQ(usage_rows(*index), 1);
}

TEST(IndexOpen, TightensAnExistingFileToOwnerOnly) {
  TempDir dir;
  auto path = dir.path() / "index.db";
  // An empty file opens as a new database, unlike the junk file in a later test, which is refused.
  write_file(path, "");
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  ASSERT_TRUE(Index::open(path));
  EXPECT_EQ(file_mode(path), 0600);
}

TEST(IndexOpen, AnotherSchemaNumberIsRebuiltEmpty) {
  // One number below the current 3 and one above it: an older and a newer file are both emptied.
  for (int version : {2, 4}) {
    SCOPED_TRACE(version);
    TempDir dir;
    auto path = dir.path() / "index.db";
    {
      auto index = Index::open(path);
      ASSERT_TRUE(index);
      ASSERT_TRUE(index->upsert_with_usage({{session("local", "/a"), {bucket("m", 1)}}}));
      // Only the number changes while tables and row stay as they were, so the number alone must
      // cause the rebuild.
      ASSERT_TRUE(index->connection().exec("PRAGMA user_version = " + std::to_string(version)));
    }
    auto index = Index::open(path);
    ASSERT_TRUE(index);
    EXPECT_EQ(int_query(*index, "PRAGMA user_version"), 3);
    EXPECT_EQ(index->known("local")->size(), 0u);
    EXPECT_EQ(usage_rows(*index), 0);
  }
}

// The update worker makes the file and writes batch after batch while a page opens it and
// searches again and again; either may be the first to open a new file. Neither fails on the schema
// the other makes, nor on the lock the other's writes hold.
TEST(IndexOpen, APageOpensAndSearchesWhileTheWorkerMakesAndWritesTheFile) {
  TempDir dir;
  // With 0 batches the two threads race only to create the file; with 40 the worker also writes 40
  // * 50 = 2000 sessions while the page searches. Each round has a new file name, so the creation
  // race is run 20 times for both counts.
  for (const int batches : {0, 40}) {
    for (int round = 0; round < 20; ++round) {
      const auto path =
          dir.path() / (std::to_string(batches) + "-" + std::to_string(round) + ".db");
      // Each string is written by one thread and read only after the inner block has joined both,
      // so no lock is needed.
      std::string worker, page;
      {
        std::jthread writes([&] {
          auto index = Index::open(path);
          if (!index) return void(worker = "open: " + index.error().message());
          for (int b = 0; b < batches; ++b) {
            std::vector<SessionWithUsage> items;
            for (int j = 0; j < 50; ++j) {
              // Paths do not repeat across batches: batch 1 starts at "/50" and batch 39 ends at
              // "/1999", so each item adds a row.
              items.push_back({session("local", "/" + std::to_string(b * 50 + j)), {}});
            }
            if (auto done = index->upsert_with_usage(items); !done) {
              return void(worker = done.error().message());
            }
          }
        });
        std::jthread reads([&] {
          auto index = Index::open(path);
          if (!index) return void(page = "open: " + index.error().message());
          for (int k = 0; k < (batches == 0 ? 1 : 20); ++k) {
            if (auto found = index->search("", {}, 200); !found) {
              return void(page = found.error().message());
            }
          }
        });
      }
      EXPECT_EQ(worker, "") << batches << " batches, round " << round;
      EXPECT_EQ(page, "") << batches << " batches, round " << round;
    }
  }
}

// Another handle that is making a new file keeps it locked past the busy timeout (a loaded
// machine's disk stretches its writes): opening waits it out rather than fails, and then finds the
// schema the other made, or makes it when the other gave up.
TEST(IndexOpen, WaitsForAnotherHandleThatKeepsANewFileLockedPastTheBusyTimeout) {
  struct Case {
    const char* what;
    const char* lock;    // what the other handle holds while it works
    const char* during;  // what it does under the lock
    const char* end;
  };
  const Case cases[] = {
      {"switching to WAL", "BEGIN EXCLUSIVE", "", "COMMIT"},
      {"making the schema", "PRAGMA journal_mode = WAL; BEGIN IMMEDIATE",
       "CREATE TABLE sessions (x); CREATE TABLE usage (x); PRAGMA user_version = 3", "COMMIT"},
      {"giving up on the schema", "PRAGMA journal_mode = WAL; BEGIN IMMEDIATE",
       "CREATE TABLE sessions (x)", "ROLLBACK"},
  };
  // Three busy timeouts outlast a single SQLite wait, and the assertion below stops the build if
  // the constants change so that opening would give up first.
  constexpr auto kHeld = std::chrono::milliseconds(3 * kBusyTimeoutMs);
  static_assert(kHeld < std::chrono::milliseconds(kOpenWaitMs));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto path = dir.path() / "index.db";
    // A plain connection is used because Index::open would make the schema itself.
    auto other = korvo_db::sqlite::Connection::open(
        path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->exec(c.lock));
    if (*c.during) {
      ASSERT_TRUE(other->exec(c.during));
    }
    // Declared after `other`, so it is joined before that connection closes, even when an
    // assertion leaves the loop early.
    std::jthread ends([&] {
      std::this_thread::sleep_for(kHeld);
      EXPECT_TRUE(other->exec(c.end));
    });
    auto index = Index::open(path);
    ASSERT_TRUE(index) << index.error().message();
    EXPECT_EQ(int_query(*index, "PRAGMA user_version"), 3);
    EXPECT_EQ(text_query(*index, "PRAGMA journal_mode"), "wal");
  }
}

TEST(IndexOpen, RefusesWhatIsNotADatabaseAndLeavesItAlone) {
  TempDir dir;
  auto path = dir.path() / "index.db";
  const std::string kJunk(4096, 'j');
  write_file(path, kJunk);
  auto index = Index::open(path);
  ASSERT_FALSE(index);
  EXPECT_TRUE(index.error().is<Error::Database>());
  EXPECT_EQ(index.error().message().rfind("the index database failed: ", 0), 0u);
  // A file that is not a database must stay byte for byte, whereas one with another schema number
  // is emptied.
  EXPECT_EQ(korvo_testing::read_file(path), kJunk);
}

TEST(IndexOpen, PathsItCannotCreateAreIoErrors) {
  TempDir dir;
  write_file(dir.path() / "file", "");
  // The first path has a plain file where a folder should be; the second has a NUL inside its
  // name.
  for (const auto& path : {dir.path() / "file" / "index.db",
                           std::filesystem::path(dir.path().string() + "/in" + '\0' + "dex.db")}) {
    auto index = Index::open(path);
    ASSERT_FALSE(index);
    EXPECT_TRUE(index.error().is<Error::Io>()) << index.error().message();
  }
  // A path cut at its NUL would have created "in".
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "in"));
}

TEST(IndexWrites, UpsertReplacesASessionAndAllItsBuckets) {
  TempDir dir;
  auto index = Index::open(dir.path() / "index.db");
  ASSERT_TRUE(index);
  ASSERT_TRUE(index->upsert_with_usage({
      {session("local", "/a"), {bucket("m", 1), bucket("m", 2), bucket("n", 2)}},
      {session("local", "/b"), {bucket("m", 1)}},
  }));
  auto again = session("local", "/a", "renamed");
  again.size = 20;
  again.updated = 200;
  // SQLite integers are signed 64-bit, so this count is stored as INT64_MAX rather than wrapping
  // to -1.
  UsageBucket huge = bucket("m", 3, UINT64_MAX);
  ASSERT_TRUE(index->upsert_with_usage({{again, {huge}}}));

  // One row for "/a", whose three old buckets are gone although none has the new hour 3, and one
  // for "/b".
  EXPECT_EQ(usage_rows(*index), 2);
  EXPECT_EQ(int_query(*index, "SELECT input FROM usage WHERE path = '/a'"), INT64_MAX);
  EXPECT_EQ(text_query(*index, "SELECT title FROM sessions WHERE path = '/a'"), "renamed");
  auto known = index->known("local");
  ASSERT_TRUE(known);
  EXPECT_EQ(*known, (KnownFiles{{"/a", {20, 200}}, {"/b", {10, 100}}}));
  EXPECT_TRUE(index->upsert_with_usage({}));
}

TEST(IndexWrites, AFailingItemWritesNothingOfTheCall) {
  TempDir dir;
  auto index = Index::open(dir.path() / "index.db");
  ASSERT_TRUE(index);
  // Two buckets of one hour and model break the usage key.
  auto failed = index->upsert_with_usage({
      {session("local", "/a"), {bucket("m", 1)}},
      {session("local", "/b"), {bucket("m", 1), bucket("m", 1)}},
  });
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().is<Error::Database>());
  // The connection must not be left inside the failed transaction, or its next write could not
  // begin one.
  EXPECT_FALSE(index->connection().in_transaction());
  // "/a" was valid and came first, yet it is undone with the item that failed.
  EXPECT_EQ(index->known("local")->size(), 0u);
  EXPECT_EQ(usage_rows(*index), 0);
}

TEST(IndexWrites, RemoveAndForgetTouchOnlyTheirMachine) {
  TempDir dir;
  auto index = Index::open(dir.path() / "index.db");
  ASSERT_TRUE(index);
  ASSERT_TRUE(index->upsert_with_usage({
      {session("local", "/a"), {bucket("m", 1)}},
      {session("local", "/b"), {bucket("m", 1)}},
      {session("box", "/a"), {bucket("m", 1)}},
      {session("box", "/c", ""), {bucket("m", 1)}},
  }));
  // Removing a path that was never indexed is no error.
  ASSERT_TRUE(index->remove("local", {"/a", "/not-indexed"}));
  EXPECT_EQ(index->known("local")->size(), 1u);
  EXPECT_EQ(index->known("box")->size(), 2u);  // untitled rows are known too
  EXPECT_EQ(index->count("box"), 1u);          // but never counted
  EXPECT_EQ(index->count(std::nullopt), 2u);
  // Four buckets less that of local "/a"; box has the same path and keeps its own.
  EXPECT_EQ(usage_rows(*index), 3);

  ASSERT_TRUE(index->forget_machine("box"));
  EXPECT_EQ(index->known("box")->size(), 0u);
  EXPECT_EQ(index->count(std::nullopt), 1u);
  EXPECT_EQ(usage_rows(*index), 1);
}

TEST(IndexWrites, ForgetMachineWhoseUsageDeleteFailsKeepsItsSessions) {
  TempDir dir;
  auto index = Index::open(dir.path() / "index.db");
  ASSERT_TRUE(index);
  ASSERT_TRUE(index->upsert_with_usage({{session("box", "/a"), {bucket("m", 1)}}}));
  // The trigger fires per deleted row, so the bucket stored above is needed to make the deletion
  // fail.
  ASSERT_TRUE(index->connection().exec(
      "CREATE TRIGGER keep BEFORE DELETE ON usage BEGIN SELECT RAISE(ABORT, 'kept'); END"));
  auto forgot = index->forget_machine("box");
  ASSERT_FALSE(forgot);
  EXPECT_EQ(forgot.error().message(), "the index database failed: kept");
  EXPECT_EQ(index->count("box"), 1u);
  EXPECT_EQ(usage_rows(*index), 1);
}

TEST(IndexWrites, AWriterWaitsForTheBusyTimeoutThenFails) {
  TempDir dir;
  auto path = dir.path() / "index.db";
  auto writer = Index::open(path);
  auto other = Index::open(path);
  ASSERT_TRUE(writer && other);
  // BEGIN IMMEDIATE takes the write lock at once, without writing anything.
  ASSERT_TRUE(writer->connection().exec("BEGIN IMMEDIATE"));
  auto blocked = other->upsert_with_usage({{session("local", "/a"), {}}});
  ASSERT_FALSE(blocked);
  const auto* db = blocked.error().get_if<Error::Database>();
  ASSERT_NE(db, nullptr);
  // The low byte holds the primary code, so extended forms match too: SQLITE_BUSY_SNAPSHOT is 517,
  // and 517 & 0xff is 5, SQLITE_BUSY.
  EXPECT_EQ(db->sqlite.code & 0xff, SQLITE_BUSY);
  ASSERT_TRUE(writer->connection().exec("COMMIT"));
  // The same handle works again once the lock is gone.
  EXPECT_TRUE(other->upsert_with_usage({{session("local", "/a"), {}}}));
}

TEST(IndexWipe, DeletesTheThreeFilesAndIgnoresMissingOnes) {
  TempDir dir;
  auto path = dir.path() / "index.db";
  {
    auto index = Index::open(path);
    ASSERT_TRUE(index);
    ASSERT_TRUE(index->upsert_with_usage({{session("local", "/a"), {}}}));
  }
  // The last connection to close removes its log files; stand-ins show that wipe takes them.
  write_file(dir.path() / "index.db-wal", "x");
  write_file(dir.path() / "index.db-shm", "x");
  // Other tests in the process may have wiped already, so only the difference is compared.
  const std::uint64_t generation = wipe_generation();
  EXPECT_TRUE(wipe(path));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  EXPECT_TRUE(wipe(path));
  EXPECT_TRUE(wipe(dir.path() / "missing" / "index.db"));
  EXPECT_EQ(wipe_generation(), generation + 3) << "every wipe counts, done or not";
}

// A deletion that fails (here a companion that is a folder with something in it, which even root
// cannot unlink) is reported; the other files still go.
TEST(IndexWipe, ReportsTheFirstFailureAndStillDeletesTheRest) {
  TempDir dir;
  auto path = dir.path() / "index.db";
  write_file(path, "x");
  // Writing "kept" below this name makes the log's path a folder that is not empty.
  write_file(dir.path() / "index.db-wal" / "kept", "x");
  write_file(dir.path() / "index.db-shm", "x");
  auto wiped = wipe(path);
  ASSERT_FALSE(wiped);
  EXPECT_TRUE(wiped.error().message().starts_with("index.db-wal: ")) << wiped.error().message();
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "index.db-shm"));
}

}  // namespace
}  // namespace korvo_index::store
