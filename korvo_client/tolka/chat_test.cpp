// Tests of the chat store: each change written through to the tables and kept in memory alike,
// the limits on lines and request ids, the read mark, cursors, forgetting, the load at open, and
// what a failed write does to an incoming and to an own line.
#include "korvo_client/tolka/chat.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "korvo_client/tolka/store_test_support.h"
#include "testing/captured_log.h"
#include "testing/temp_dir.h"

namespace korvo_client::tolka::chat {
namespace {

using korvo_testing::CapturedLog;
using korvo_testing::TempDir;
using store_test::exec;
using store_test::open_db;
using store_test::query;

// A line from the thread's peer, under `request` when given.
bool heard(Chats& chats, std::string_view thread, std::string_view text,
           std::optional<std::string> request = std::nullopt) {
  auto added = chats.add_replying(thread, text, false, std::move(request), "peer", std::nullopt,
                                  std::nullopt);
  // The result has two layers: an error when the write failed, and otherwise whether the line was
  // stored. False without an error means the request id was already known.
  EXPECT_TRUE(added.has_value()) << added.error().message();
  return added.value_or(false);
}

// An own line, with no request id, author or agent. The assertion ends only this helper on
// failure, not the test that calls it.
void said(Chats& chats, std::string_view thread, std::string_view text) {
  auto added = chats.add_replying(thread, text, true, std::nullopt, std::nullopt, std::nullopt,
                                  std::nullopt);
  ASSERT_TRUE(added.has_value()) << added.error().message();
  EXPECT_TRUE(*added);
}

// SQLite's count of rows inserted, updated or deleted on this connection since it was opened.
// Selects do not raise it, while an update that sets the same values does, so equal counts show
// that no row was written.
std::string total_changes(korvo_db::Db& db) { return query(db, "select total_changes()"); }

std::vector<std::uint64_t> line_ids(const std::vector<Line>& lines) {
  std::vector<std::uint64_t> ids;
  for (const auto& line : lines) ids.push_back(line.id);
  return ids;
}

// Each case runs its operations on a fresh database, then checks three things: the returned
// values, the table rows, and a second store opened on the same tables, which must agree with the
// first.
TEST(ChatsLines, EachChangeIsWrittenAsItIsKeptInMemory) {
  const struct {
    const char* what;
    // Runs the operations; gives what they returned, for `returned`.
    std::function<std::string(Chats&, korvo_db::Db&)> act;
    // Results are joined without a separator, with a bool as 1 or 0: "10" is a line stored and
    // then one refused as a retry.
    std::string returned;
    std::vector<std::pair<std::string, std::string>> tables;  // SQL and its rows
  } kCases[] = {
      {"the first line gets id 1 and a thread row",
       [](Chats& c, korvo_db::Db&) { return std::to_string(heard(c, "t", "hi")); },
       "1",
       {{"select thread, next, read_through from chat_threads", "t|1|0"},
        {"select thread, id, mine, text, who, agent, reply from chat_lines", "t|1|0|hi|peer||"}}},
      {"501 lines keep the newest 500",
       [](Chats& c, korvo_db::Db&) {
         // One line over the limit: id 1 is trimmed in memory and in the table alike, while `next`
         // goes on to 501.
         for (int i = 1; i <= 501; ++i) heard(c, "t", "line " + std::to_string(i));
         return std::to_string(c.lines("t").front().id);
       },
       "2",
       {{"select count(*), min(id), max(id) from chat_lines", "500|2|501"},
        {"select next from chat_threads", "501"}}},
      {"the line after 501 is 502",
       [](Chats& c, korvo_db::Db&) {
         // Own lines are trimmed like heard ones. The id comes from `next` and not from the number
         // of kept lines, which would give 501 again.
         for (int i = 1; i <= 502; ++i) said(c, "t", "line");
         return std::to_string(c.last("t")->id);
       },
       "502",
       {{"select count(*), min(id), max(id) from chat_lines", "500|3|502"}}},
      {"a request id sent twice stores one line",
       [](Chats& c, korvo_db::Db&) {
         // Kept in a variable of its own because C++ does not fix the order in which the operands
         // of + are evaluated, and these two calls must run in this order.
         const bool first = heard(c, "t", "a", "r1");
         return std::to_string(first) + std::to_string(heard(c, "t", "b", "r1"));
       },
       "10",
       {{"select id, text from chat_lines", "1|a"},
        {"select thread, line, request from chat_requests", "t|1|r1"}}},
      {"an empty request id is never a retry",
       [](Chats& c, korvo_db::Db&) {
         // An empty id is not stored at all, so it takes none of the 64 places and the second line
         // finds nothing to match.
         const bool first = heard(c, "t", "a", "");
         return std::to_string(first) + std::to_string(heard(c, "t", "b", ""));
       },
       "11",
       {{"select count(*) from chat_lines", "2"}, {"select count(*) from chat_requests", "0"}}},
      {"another thread accepts the same request id",
       [](Chats& c, korvo_db::Db&) {
         // Request ids are remembered per thread, so r1 in t1 says nothing about r1 in t2.
         const bool first = heard(c, "t1", "a", "r1");
         return std::to_string(first) + std::to_string(heard(c, "t2", "b", "r1"));
       },
       "11",
       {{"select thread, line, request from chat_requests", "t1|1|r1\nt2|1|r1"}}},
      {"after 65 request ids the oldest is accepted again",
       [](Chats& c, korvo_db::Db&) {
         for (int i = 1; i <= 65; ++i) heard(c, "t", "x", "r" + std::to_string(i));
         // r1 went with the 65th; r3 is still remembered after r1 came back as the 66th.
         const bool first = heard(c, "t", "again", "r1");
         return std::to_string(first) + std::to_string(heard(c, "t", "again", "r3"));
       },
       "10",
       {{"select count(*), min(line), max(line) from chat_requests", "64|3|66"},
        {"select request from chat_requests where line = 66", "r1"}}},
      {"unread counts only others' lines above the read mark",
       [](Chats& c, korvo_db::Db&) {
         heard(c, "t", "1");
         said(c, "t", "2");
         heard(c, "t", "3");
         const auto before = c.unread("t");
         c.mark_read("t");
         const auto after = c.unread("t");
         heard(c, "t", "4");
         return std::to_string(before) + std::to_string(after) + std::to_string(c.unread("t")) +
                std::to_string(c.unread("unknown"));
       },
       "2010",
       {{"select next, read_through from chat_threads", "4|3"}}},
      {"mark_read with nothing unread writes nothing",
       [](Chats& c, korvo_db::Db& db) {
         said(c, "t", "mine");
         const auto tables = total_changes(db);
         const auto changes = c.changes();
         c.mark_read("t");
         c.mark_read("unknown");
         return std::to_string(tables == total_changes(db)) +
                std::to_string(changes == c.changes());
       },
       "11",
       {{"select next, read_through from chat_threads", "1|0"}}},
      {"forget empties all four tables and ids restart at 1",
       [](Chats& c, korvo_db::Db& db) {
         // One row for each of the four tables, so that a table missed by forget would show. The
         // thread "other" shows that forget leaves its neighbours alone.
         heard(c, "t", "a", "r1");
         said(c, "t", "b");
         c.mark_read("t");
         c.set_cursor("t", "d", Cursor{"s", 2});
         heard(c, "other", "kept");
         c.forget("t");
         const bool gone = c.lines("t").empty() && !c.cursor("t", "d");
         const auto tables = total_changes(db);
         // Forgetting a thread that does not exist must not write either, which the unchanged row
         // count shows.
         c.forget("unknown");
         const bool untouched = tables == total_changes(db);
         heard(c, "t", "again", "r1");
         return std::to_string(gone) + std::to_string(untouched) + std::to_string(c.last("t")->id);
       },
       "111",
       {{"select (select count(*) from chat_lines where thread = 't'),"
         " (select count(*) from chat_requests where thread = 't'),"
         " (select count(*) from chat_cursors),"
         " (select next || ',' || read_through from chat_threads where thread = 't')",
         "1|1|0|1,0"},
        {"select thread, id, text from chat_lines order by thread", "other|1|kept\nt|1|again"}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    auto db = open_db(dir.path());
    auto chats = Chats::open(db, dir.path());
    EXPECT_EQ(c.act(*chats, db), c.returned);
    for (const auto& [sql, rows] : c.tables) {
      EXPECT_EQ(query(db, sql), rows) << sql;
    }
    // What was kept in memory is what the tables give the next run.
    auto reopened = Chats::open(db, dir.path());
    // The names that the cases write to. One that a case did not use is empty in both stores and
    // compares equal.
    for (const char* thread : {"t", "t1", "t2", "other"}) {
      EXPECT_EQ(reopened->lines(thread), chats->lines(thread)) << thread;
      EXPECT_EQ(reopened->unread(thread), chats->unread(thread)) << thread;
    }
  }
}

TEST(ChatsLines, ALineKeepsItsAuthorAgentAndQuoteThroughTheTables) {
  TempDir dir;
  auto db = open_db(dir.path());
  auto chats = Chats::open(db, dir.path());
  const auto before = chats->changes();
  // The quote contains quotation marks, so it has to be escaped when it is stored as JSON and
  // unescaped when it is loaded.
  ASSERT_TRUE(chats->add_replying("#c", "on it", false, "r", "d1", "builder",
                                  Quote{"Ann", "can you \"look\""}));
  // A line with author, agent, quote and request id is still one change.
  EXPECT_EQ(chats->changes(), before + 1);
  EXPECT_EQ(query(db, "select who, agent, reply from chat_lines"),
            R"(d1|builder|{"who":"Ann","text":"can you \"look\""})");

  // Read through a second store, so that every value below comes from the tables and not from the
  // memory of the first.
  const auto line = Chats::open(db, dir.path())->last("#c");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->who, "d1");
  EXPECT_EQ(line->agent, "builder");
  EXPECT_EQ(line->reply, (Quote{"Ann", "can you \"look\""}));
  EXPECT_FALSE(line->mine);
  // The test passes no time; the store sets it when the line is added.
  EXPECT_GT(line->at, 0u);
  EXPECT_EQ(*line, chats->last("#c"));
}

// A cursor has no rule that it only grows, unlike the read mark, and an identical one is not
// skipped.
TEST(ChatsCursors, ACursorIsReplacedWholeAndWrittenEveryTime) {
  TempDir dir;
  auto db = open_db(dir.path());
  auto chats = Chats::open(db, dir.path());
  chats->set_cursor("t", "d1", Cursor{"s1", 9});
  chats->set_cursor("t", "d1", Cursor{"s2", 4});  // may go down
  chats->set_cursor("t", "d2", Cursor{"s3", 1});
  // Counted after the cursors are in place. Setting d2 to the value it already has must still
  // raise the count.
  const auto tables = total_changes(db);
  chats->set_cursor("t", "d2", Cursor{"s3", 1});
  EXPECT_NE(total_changes(db), tables);

  EXPECT_EQ(chats->cursor("t", "d1"), (Cursor{"s2", 4}));
  // An unknown daemon and an unknown thread both give no cursor, rather than an empty one.
  EXPECT_EQ(chats->cursor("t", "nobody"), std::nullopt);
  EXPECT_EQ(chats->cursor("unknown", "d1"), std::nullopt);
  // A cursor alone makes the thread, without lines.
  EXPECT_EQ(query(db, "select thread, next, read_through from chat_threads"), "t|0|0");
  EXPECT_EQ(query(db, "select daemon, session, through from chat_cursors order by daemon"),
            "d1|s2|4\nd2|s3|1");
  // The lower position of the second session is also what a new store loads.
  EXPECT_EQ(Chats::open(db, dir.path())->cursor("t", "d1"), (Cursor{"s2", 4}));
}

// The rows are written by hand because the store would not produce them: negative integers, a
// quote that is not JSON, and rows in three tables for a thread without a row of its own.
TEST(ChatsOpen, LoadsOnlyThreadsWithARowAndReadsStoredIntegersAsUnsigned) {
  TempDir dir;
  auto db = open_db(dir.path());
  exec(db,
       "INSERT INTO chat_threads VALUES ('t', -7, 2);"
       "INSERT INTO chat_lines (thread, id, mine, text, at, reply) VALUES"
       " ('t', 1, 0, 'a', -5, 'not json'), ('t', 7, 1, 'b', 3, NULL),"
       " ('orphan', 1, 0, 'x', 0, NULL);"
       "INSERT INTO chat_requests VALUES ('t', 1, 'r1'), ('orphan', 1, 'r2');"
       "INSERT INTO chat_cursors VALUES ('t', 'd', 's', 5), ('orphan', 'd', 's', 1);");
  auto chats = Chats::open(db, dir.path());

  const auto lines = chats->lines("t");
  // Ids need not be consecutive; the gap between 1 and 7 is loaded as it stands.
  EXPECT_EQ(line_ids(lines), (std::vector<std::uint64_t>{1, 7}));
  EXPECT_EQ(lines[0].at, 5u);
  EXPECT_EQ(lines[0].reply, std::nullopt);  // a quote that does not read
  EXPECT_TRUE(chats->lines("orphan").empty());
  EXPECT_EQ(chats->cursor("orphan", "d"), std::nullopt);
  EXPECT_EQ(chats->cursor("t", "d"), (Cursor{"s", 5}));
  // The request id loaded from the table still marks the line as a retry, so nothing is added here
  // and the next id is not used up.
  EXPECT_FALSE(
      *chats->add_replying("t", "again", false, "r1", std::nullopt, std::nullopt, std::nullopt));
  said(*chats, "t", "next");
  EXPECT_EQ(chats->last("t")->id, 8u);  // after `next` read as 7
}

TEST(ChatsOpen, TablesThatCannotBeReadGiveAnEmptyStoreAndAWarning) {
  TempDir dir;
  auto db = open_db(dir.path());
  // chat_cursors is the last table that is loaded. Threads and lines have been read by the time
  // the load fails, and they must not show up in the store.
  exec(db,
       "INSERT INTO chat_threads VALUES ('t', 1, 0);"
       "INSERT INTO chat_lines (thread, id, mine, text, at) VALUES ('t', 1, 0, 'a', 1);"
       "DROP TABLE chat_cursors;");
  CapturedLog log;
  auto chats = Chats::open(db, dir.path());
  EXPECT_TRUE(chats->lines("t").empty());
  EXPECT_EQ(log.text(),
            "warning korvo_client::tolka::chat: could not read the chats: database: no such "
            "table: chat_cursors\n");
  // Nothing was deleted.
  EXPECT_EQ(query(db, "select count(*) from chat_lines"), "1");
}

// The two directions differ on purpose in what a failed write leaves behind: a heard line is
// refused so that its retry can be stored, while an own line is kept in memory and only logged.
TEST(ChatsWriteFailure, AnIncomingLineIsRefusedAndItsRetryStoredWhileAnOwnLineStaysInMemory) {
  TempDir dir;
  auto db = open_db(dir.path());
  auto chats = Chats::open(db, dir.path());
  // The trigger fires at the line's insert, after the statements that create the thread row and
  // raise `next`, so the rollback has earlier writes to undo.
  exec(db,
       "CREATE TRIGGER refuse_lines BEFORE INSERT ON chat_lines"
       " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  {
    CapturedLog log;
    const auto changes = chats->changes();
    auto incoming =
        chats->add_replying("t", "hello", false, "r1", "peer", std::nullopt, std::nullopt);
    ASSERT_FALSE(incoming.has_value());
    EXPECT_EQ(incoming.error().message(), "database: refused");
    EXPECT_TRUE(chats->lines("t").empty());
    // A refused line leaves the change counter alone, since nothing that a reader of the store
    // could see has changed.
    EXPECT_EQ(chats->changes(), changes);
    EXPECT_EQ(log.count("could not save chats: database: refused"), 1u);
    // The transaction was rolled back: not even the thread row was kept.
    EXPECT_EQ(query(db, "select count(*) from chat_threads"), "0");
  }
  exec(db, "DROP TRIGGER refuse_lines");
  // The retry uses the same request id. It is stored, and as id 1, only because the failed attempt
  // left neither the request id nor the used number in memory.
  EXPECT_TRUE(heard(*chats, "t", "hello", "r1"));
  EXPECT_EQ(query(db, "select id, text from chat_lines"), "1|hello");
  EXPECT_EQ(query(db, "select line, request from chat_requests"), "1|r1");

  exec(db,
       "CREATE TRIGGER refuse_lines BEFORE INSERT ON chat_lines"
       " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  CapturedLog log;
  // said() also expects success and a stored line, so this checks that the failed write is not
  // reported to the caller.
  said(*chats, "t", "mine");
  EXPECT_EQ(log.text(),
            "warning korvo_client::tolka::chat: could not save chats: database: "
            "refused\n");
  // Memory holds both lines while the table holds the first alone. The rollback also covered
  // `next`, which is still 1 in the table although id 2 is in use in memory.
  EXPECT_EQ(line_ids(chats->lines("t")), (std::vector<std::uint64_t>{1, 2}));
  EXPECT_EQ(query(db, "select count(*), max(id) from chat_lines"), "1|1");
  EXPECT_EQ(query(db, "select next from chat_threads"), "1");
}

}  // namespace
}  // namespace korvo_client::tolka::chat
