// Tests of the one-time import of the legacy chat journal: what it keeps, the tag that stops a
// second reading, a journal that cannot be read now (kept for the next start), and a thread
// that the tables already hold.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "korvo_client/tolka/chat.h"
#include "korvo_client/tolka/store_test_support.h"
#include "testing/captured_log.h"
#include "testing/temp_dir.h"

namespace korvo_client::tolka::chat {
namespace {

namespace fs = std::filesystem;
using korvo_testing::CapturedLog;
using korvo_testing::read_file;
using korvo_testing::TempDir;
using korvo_testing::write_file;
using store_test::exec;
using store_test::open_db;
using store_test::query;

// One journal record with a line feed. Texts go into the JSON unescaped, so callers must pass none
// with quotes or backslashes.
std::string journal_line(std::string_view thread, std::uint64_t id, std::string_view text,
                         std::string_view request = "") {
  std::string out = R"({"thread":")" + std::string(thread) + R"(","op":"line","line":{"id":)" +
                    std::to_string(id) + R"(,"mine":false,"text":")" + std::string(text) +
                    R"(","at":5}})";
  // Inserts before the last brace, which closes the record. The request thus stands beside "line"
  // in the outer object and not inside the line.
  if (!request.empty()) out.insert(out.size() - 1, R"(,"request":")" + std::string(request) + "\"");
  return out + "\n";
}

std::string journal_read(std::string_view thread, std::uint64_t through) {
  return R"({"thread":")" + std::string(thread) + R"(","op":"read","through":)" +
         std::to_string(through) + "}\n";
}

// The tables' whole content, to compare before and after.
std::string all_rows(korvo_db::Db& db) {
  // The four parts are joined with slashes, so empty tables give "///".
  return query(db, "select * from chat_threads") + "/" +
         query(db, "select thread, id, text from chat_lines") + "/" +
         query(db, "select * from chat_requests") + "/" + query(db, "select * from chat_cursors");
}

// Thread a goes over both limits, thread b is forgotten at the end, and broken lines stand between
// them. The result must equal that of a store which had lived through the same changes.
TEST(ChatsImport, KeepsWhatTheStoreWouldHaveKeptAndSetsTheJournalAside) {
  TempDir dir;
  auto db = open_db(dir.path());
  std::string journal;
  // 600 lines exceed both the 500 kept lines and the 64 kept request ids, so the replay has to
  // trim each on its own.
  for (std::uint64_t id = 1; id <= 600; ++id) {
    journal += journal_line("a", id, "line " + std::to_string(id), "r" + std::to_string(id));
  }
  journal += journal_read("a", 550);
  journal += journal_read("a", 20);  // a read mark only grows
  journal += R"({"thread":"a","op":"cursor","daemon":"d","session":"s","through":590})"
             "\n";
  // Lines that do not read are skipped, each on its own.
  journal +=
      "\n   \nnot json\n"
      R"({"thread":"a","op":"shout"})"
      "\n";
  // A well-formed record but for two bytes that are not UTF-8. Were it accepted, the highest id
  // below would be 601 and not 600.
  journal += std::string(R"({"thread":"a","op":"line","line":{"id":601,"mine":false,"text":")") +
             "\xff\xfe" + R"(","at":5}})" + "\n";
  // Thread b gets lines, a request id and a cursor before its forget, so that each of the four
  // tables would show a leftover.
  journal += journal_line("b", 1, "gone") + journal_line("b", 2, "gone too", "rb");
  journal += R"({"thread":"b","op":"cursor","daemon":"d","session":"s","through":2})"
             "\n";
  journal += R"({"thread":"b","op":"forget"})";  // the last line needs no line feed
  const fs::path file = dir.path() / "chats.jsonl";
  write_file(file, journal);

  CapturedLog log;
  auto chats = Chats::open(db, dir.path());
  // Skipped lines are not reported: the log stays empty although several records did not read.
  EXPECT_EQ(log.text(), "");
  // The newest 500 of 600 begin at 600 - 500 + 1 = 101.
  EXPECT_EQ(query(db, "select count(*), min(id), max(id) from chat_lines"), "500|101|600");
  EXPECT_EQ(query(db, "select * from chat_threads"), "a|600|550");
  EXPECT_EQ(query(db, "select * from chat_cursors"), "a|d|s|590");
  EXPECT_EQ(query(db, "select count(*), min(line), max(line) from chat_requests"), "64|537|600");
  EXPECT_EQ(query(db, "select tag from imports"), "chats");
  for (const char* table : {"chat_threads", "chat_lines", "chat_requests", "chat_cursors"}) {
    EXPECT_EQ(query(db, std::string("select count(*) from ") + table + " where thread = 'b'"), "0")
        << table;
  }
  EXPECT_FALSE(fs::exists(file));
  // The file is moved as it was, skipped lines and forgotten thread included.
  EXPECT_EQ(read_file(dir.path() / "chats.jsonl.migrated"), journal);

  EXPECT_EQ(chats->lines("a").size(), 500u);
  EXPECT_EQ(chats->cursor("a", "d"), (Cursor{"s", 590}));
  // All lines are the peer's and the read mark is 550, so 551 to 600 are unread.
  EXPECT_EQ(chats->unread("a"), 50u);
  // r600 is among the imported request ids, so the line counts as a retry and is not stored.
  EXPECT_FALSE(
      *chats->add_replying("a", "retry", false, "r600", std::nullopt, std::nullopt, std::nullopt));

  // A journal put back is not read again: the tag says it was imported.
  const std::string before = all_rows(db);
  write_file(file, journal_line("c", 1, "late"));
  auto again = Chats::open(db, dir.path());
  EXPECT_EQ(all_rows(db), before);
  // The tag ends the import before the file is touched, so the late journal is neither read nor
  // moved.
  EXPECT_TRUE(fs::exists(file));
  EXPECT_TRUE(again->lines("c").empty());
}

// The tag is committed with the rows, before the rename. A rename that fails costs a warning but
// must not lead to a second import.
TEST(ChatsImport, ATaggedJournalIsNotReadAgainEvenWhenItCouldNotBeSetAside) {
  TempDir dir;
  auto db = open_db(dir.path());
  const fs::path file = dir.path() / "chats.jsonl";
  write_file(file, journal_line("a", 1, "first"));
  // A non-empty folder where the journal would go keeps the rename from happening.
  write_file(dir.path() / "chats.jsonl.migrated" / "x", "");
  CapturedLog log;
  Chats::open(db, dir.path());
  EXPECT_EQ(log.count("could not set " + file.string() + " aside: "), 1u);
  EXPECT_TRUE(fs::exists(file));

  // The second line is there to tell the runs apart: if the journal were read again, the thread
  // would hold two lines.
  write_file(file, journal_line("a", 1, "first") + journal_line("a", 2, "second"));
  auto chats = Chats::open(db, dir.path());
  EXPECT_EQ(chats->lines("a").size(), 1u);
  EXPECT_EQ(query(db, "select count(*) from chat_lines"), "1");
}

TEST(ChatsImport, ImportedLinesNeverLowerTheThreadsNextOrReadMark) {
  TempDir dir;
  auto db = open_db(dir.path());
  // The stored thread is behind the journal in `next` (3 against 10) and ahead of it in the read
  // mark (9 against 4), so each value has to be kept from a different side.
  exec(db,
       "INSERT INTO chat_threads VALUES ('a', 3, 9);"
       "INSERT INTO chat_lines (thread, id, mine, text, at) VALUES ('a', 3, 1, 'stored', 1);"
       "INSERT INTO chat_requests VALUES ('a', 3, 'stored');");
  std::string journal;
  for (std::uint64_t id = 1; id <= 10; ++id) journal += journal_line("a", id, "old");
  journal += journal_read("a", 4);
  write_file(dir.path() / "chats.jsonl", journal);

  auto chats = Chats::open(db, dir.path());
  EXPECT_EQ(query(db, "select next, read_through from chat_threads"), "10|9");
  // Id 3 is in both the table and the journal and is replaced, which gives 10 rows and not 11.
  EXPECT_EQ(query(db, "select count(*), max(id) from chat_lines"), "10|10");
  EXPECT_EQ(query(db, "select request from chat_requests"), "stored");
  // The new line must follow the imported ones. Had `next` stayed at 3, it would have taken id 4
  // and replaced an imported line.
  ASSERT_TRUE(chats->add_replying("a", "new", true, std::nullopt, std::nullopt, std::nullopt,
                                  std::nullopt));
  EXPECT_EQ(chats->last("a")->id, 11u);
  EXPECT_EQ(query(db, "select count(*), max(id) from chat_lines"), "11|11");
}

// Each case opens the store twice on one database: first with the journal spoiled, when nothing
// may be tagged or moved, then mended, when the import must go through as if for the first time.
TEST(ChatsImport, AJournalThatCannotBeReadIsKeptUntaggedAndImportedOnceItCanBe) {
  const struct {
    const char* what;
    // False for a case that relies on file permissions, which do not hold root back.
    bool runs_as_root;
    // Makes the journal unreadable; the warning's error text, or "" when nothing is said.
    std::function<std::string(const fs::path&)> spoil;
    std::function<void(const fs::path&)> mend;
  } kCases[] = {
      {"no read permission", false,
       [](const fs::path& file) {
         write_file(file, journal_line("a", 1, "hello"));
         ::chmod(file.c_str(), 0);
         return std::string("Permission denied (os error 13)");
       },
       [](const fs::path& file) { ::chmod(file.c_str(), 0600); }},
      {"a regular file whose read fails", true,
       [](const fs::path& file) {
         // The link's target passes the regular-file check and opens, so the failure comes from
         // the read itself and not from the open.
         fs::create_symlink("/proc/self/mem", file);  // offset 0 is never mapped
         return std::string("Input/output error (os error 5)");
       },
       [](const fs::path& file) {
         fs::remove(file);
         write_file(file, journal_line("a", 1, "hello"));
       }},
      {"a folder in its place is no journal", true,
       [](const fs::path& file) {
         // A folder fails the regular-file check, and the import returns without a word. This is
         // the case with an empty error text.
         fs::create_directories(file);
         return std::string();
       },
       [](const fs::path& file) {
         fs::remove(file);
         write_file(file, journal_line("a", 1, "hello"));
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    if (!c.runs_as_root && ::geteuid() == 0) {
      std::cout << "skipped as root, which file permissions do not stop: " << c.what << '\n';
      continue;
    }
    TempDir dir;
    auto db = open_db(dir.path());
    const fs::path file = dir.path() / "chats.jsonl";
    const std::string error = c.spoil(file);
    {
      CapturedLog log;
      auto chats = Chats::open(db, dir.path());
      // An empty error text means the log must be empty too; otherwise the one warning has to
      // match whole, prefix and line feed included.
      EXPECT_EQ(log.text(), error.empty() ? ""
                                          : "warning korvo_client::tolka::chat: could not import " +
                                                file.string() + ": " + error + "\n");
      EXPECT_EQ(query(db, "select count(*) from imports"), "0");
      // symlink_status looks at the entry itself, so the link of the second case is checked and
      // not its target.
      EXPECT_TRUE(fs::exists(fs::symlink_status(file)));
      EXPECT_FALSE(fs::exists(dir.path() / "chats.jsonl.migrated"));
    }
    c.mend(file);
    auto chats = Chats::open(db, dir.path());
    EXPECT_EQ(query(db, "select tag from imports"), "chats");
    EXPECT_EQ(query(db, "select thread, id, text from chat_lines"), "a|1|hello");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(chats->lines("a").size(), 1u);
  }
}

TEST(ChatsImport, AFailedWriteKeepsTheJournalForTheNextStart) {
  TempDir dir;
  auto db = open_db(dir.path());
  const fs::path file = dir.path() / "chats.jsonl";
  write_file(file, journal_line("a", 1, "hello") + journal_line("a", 2, "there"));
  exec(db,
       "CREATE TRIGGER refuse_second BEFORE INSERT ON chat_lines WHEN NEW.id = 2"
       " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  {
    CapturedLog log;
    auto chats = Chats::open(db, dir.path());
    EXPECT_EQ(log.text(), "warning korvo_client::tolka::chat: could not import " + file.string() +
                              ": database: refused\n");
    EXPECT_EQ(all_rows(db), "///");  // rolled back whole
    EXPECT_EQ(query(db, "select count(*) from imports"), "0");
    EXPECT_TRUE(fs::exists(file));
    // The store still opens after a failed import, just without the journal's lines.
    EXPECT_TRUE(chats->lines("a").empty());
  }
  exec(db, "DROP TRIGGER refuse_second");
  // The same journal, untouched by the failure, is imported in full once the writes succeed.
  auto chats = Chats::open(db, dir.path());
  EXPECT_EQ(chats->lines("a").size(), 2u);
  EXPECT_FALSE(fs::exists(file));
}

}  // namespace
}  // namespace korvo_client::tolka::chat
