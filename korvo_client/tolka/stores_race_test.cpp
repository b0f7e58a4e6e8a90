// The stores under load from many threads: every change is saved under the store's lock, so what
// is stored ends equal to what is in memory. Run under ThreadSanitizer to show that nothing
// races.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "korvo_client/tolka/chat.h"
#include "korvo_client/tolka/contacts.h"
#include "korvo_client/tolka/offline.h"
#include "korvo_client/tolka/store_test_support.h"
#include "testing/temp_dir.h"

namespace korvo_client::tolka::contacts {
namespace {

// Threads work on one store opened on a temporary database, are joined, and then memory is
// compared with what was stored. Wrong results inside a thread only set an atomic flag, which the
// main thread checks after the join. The first test runs for a fixed time and reads the document's
// row back; the second runs a fixed number of rounds and opens a second chat store on the same
// tables, while an offline store shares the database.
TEST(DirectoryUnderLoad, ManyThreadsKnockingAddingAndRenamingLeaveTheStoredDocumentInStep) {
  korvo_testing::TempDir tmp;
  auto db = store_test::open_db(tmp.path());
  auto dir = Directory::open(db, tmp.path() / "tolka");

  constexpr int kThreads = 8;
  constexpr auto kRunFor = std::chrono::seconds(2);
  // Few IDs, so that the threads keep meeting on the same contacts and requests.
  const std::vector<std::string> ids = {std::string(64, '1'), std::string(64, '2'),
                                        std::string(64, '3'), std::string(64, '4')};
  std::atomic<bool> failed{false};
  std::atomic<std::uint64_t> operations{0};
  const auto until = std::chrono::steady_clock::now() + kRunFor;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Starting at its own number sets each thread off at a different step. With 3 operations and
      // 4 IDs, 12 steps in a row meet every pairing once.
      for (std::size_t n = t; std::chrono::steady_clock::now() < until; ++n) {
        const std::string& id = ids[n % ids.size()];
        switch (n % 3) {
          case 0:
            dir->knock(id);
            break;
          case 1:
            if (!dir->add(id, "thread " + std::to_string(t), std::nullopt)) failed = true;
            break;
          default:
            if (!dir->rename(id, "renamed by " + std::to_string(t))) failed = true;
            break;
        }
        (void)dir->requests();
        (void)dir->changes();
        operations.fetch_add(1);
      }
    });
  }
  for (auto& t : threads) t.join();

  EXPECT_FALSE(failed.load());
  // This holds only if every knock, add and rename counts as exactly one change, repeats included,
  // and the two reads count as none.
  EXPECT_EQ(dir->changes(), operations.load());
  auto stored = db.get<File>("contacts");
  ASSERT_TRUE(stored.has_value()) << stored.error().message();
  // The outer result says whether the read worked, the inner one whether there is a row, hence the
  // double dereference below.
  ASSERT_TRUE(stored->has_value());
  EXPECT_EQ(**stored, dir->document());
}

}  // namespace
}  // namespace korvo_client::tolka::contacts

namespace korvo_client::tolka::chat {
namespace {

TEST(ChatsUnderLoad, ThreadsAddingReadingAndForgettingLeaveTheTablesAsTheMemory) {
  korvo_testing::TempDir tmp;
  auto db = store_test::open_db(tmp.path());
  auto chats = Chats::open(db, tmp.path());
  auto offline = offline::Offline::open(db, tmp.path());

  constexpr int kThreads = 8;
  constexpr int kRounds = 150;
  const std::vector<std::string> keys = {"a", "b", "#c"};
  std::atomic<bool> failed{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int n = 0; n < kRounds; ++n) {
        const std::string& key = keys[(t + n) % keys.size()];
        // Names repeat every 40 rounds and keys every 3, so a thread meets the same pair again
        // after 120. Thread 1 adds "1-0" to "b" in rounds 0 and 120, and the repeat must still
        // give a result.
        const std::string request = std::to_string(t) + "-" + std::to_string(n % 40);
        auto added = chats->add_replying(key, "line", t % 2 == 0, request, std::nullopt,
                                         std::nullopt, std::nullopt);
        if (!added) failed = true;
        switch (n % 7) {
          case 0:
            chats->mark_read(key);
            break;
          case 1:
            // The count is read before the cursor is set, so a thread may store a lower value
            // after a higher one. Whichever lands last, memory and table must agree on it.
            chats->set_cursor(key, "d" + std::to_string(t % 2), Cursor{"s", chats->changes()});
            break;
          case 2:
            // Only thread 0 forgets, in every seventh round, so lines build up again in between.
            if (t == 0) chats->forget(key);
            break;
          default:
            (void)chats->lines(key);
            (void)chats->unread(key);
            (void)chats->last(key);
            break;
        }
        // Another store on the same connection, taking its own lock before the database's.
        offline->queue_replying(key, "c", "hi", request, std::nullopt);
        // Request names start with the thread's number, so a thread settles only what it queued
        // itself. That is why the outboxes must be empty at the end.
        offline->settle(key, request);
        offline->remember_transcript(key, "c", {TranscriptItem{}}, n % 2 == 0);
        offline->flush();
      }
    });
  }
  for (auto& t : threads) t.join();

  EXPECT_FALSE(failed.load());
  // Opened after the join, this store takes its state from the tables, so a change that reached
  // only memory shows up as a difference.
  auto reopened = Chats::open(db, tmp.path());
  for (const auto& key : keys) {
    EXPECT_EQ(reopened->lines(key), chats->lines(key)) << key;
    EXPECT_EQ(reopened->unread(key), chats->unread(key)) << key;
    EXPECT_EQ(reopened->cursor(key, "d0"), chats->cursor(key, "d0")) << key;
  }
  for (const auto& key : keys) EXPECT_TRUE(offline->outbox(key).empty()) << key;
}

}  // namespace
}  // namespace korvo_client::tolka::chat
