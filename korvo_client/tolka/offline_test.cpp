// Tests of the offline state: the outbox and its immediate writes, the remembered agent, the
// cached conversations with their limits, and the deferred writes of `flush` on a test clock.
#include "korvo_client/tolka/offline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvo_client/tolka/store_test_support.h"
#include "testing/temp_dir.h"

namespace korvo_client::tolka::offline {
namespace {

using korvo_testing::TempDir;
using store_test::exec;
using store_test::open_db;
using store_test::query;
using store_test::row;

// Times the test sets by hand.
struct TestClock {
  std::chrono::steady_clock::time_point monotonic{};
  std::uint64_t wall = 1000;

  // Both lambdas capture this, so the TestClock must outlive the Offline that uses them, and a
  // field set later shows at the next reading.
  Clock clock() {
    return Clock{[this] { return monotonic; }, [this] { return wall; }};
  }
};

// Both ends are included: numbered_items(51, 250) gives 200 items, and a first greater than last
// gives none.
std::vector<TranscriptItem> numbered_items(std::uint64_t first, std::uint64_t last) {
  std::vector<TranscriptItem> items;
  for (std::uint64_t id = first; id <= last; ++id) {
    TranscriptItem item;
    item.id = id;
    item.text = "item " + std::to_string(id);
    items.push_back(std::move(item));
  }
  return items;
}

std::vector<std::string> requests_of(const std::vector<Queued>& items) {
  std::vector<std::string> out;
  for (const auto& q : items) out.push_back(q.request);
  return out;
}

// The IDs come out in ascending key order because the conversations are a std::map, not in the
// order they were cached. An unknown daemon makes at() throw, which fails the test.
std::vector<std::string> conversations_of(const Offline& offline, const std::string& daemon) {
  const File document = offline.document();
  std::vector<std::string> out;
  for (const auto& [id, snapshot] : document.daemons.at(daemon).conversations) {
    out.push_back(id);
  }
  return out;
}

// Tests set this column to 0 by hand first, so a later "0" shows that the row was not written in
// between.
std::string updated(korvo_db::Db& db) {
  return query(db, "select updated from docs where name = 'offline'");
}

TEST(OfflineOutbox, HoldsFiftyMessagesAndWritesEachChangeAtOnce) {
  TempDir dir;
  auto db = open_db(dir.path());
  TestClock clock;
  auto offline = Offline::open(db, dir.path(), clock.clock());
  // Odd numbers go to "odd" and even ones to "even", so each conversation gets 25 messages and the
  // first in "even" is r2. The limit of 50 counts the whole outbox of the daemon, not one
  // conversation.
  for (int i = 1; i <= 50; ++i) {
    const auto queued = offline->queue_replying("d", i % 2 ? "odd" : "even", "hi",
                                                "r" + std::to_string(i), std::nullopt);
    ASSERT_TRUE(queued) << i;
    EXPECT_EQ(queued->at, 1000u);
  }
  EXPECT_EQ(offline->queue_replying("d", "odd", "one too many", "r51", std::nullopt), std::nullopt);
  EXPECT_EQ(offline->outbox("d").size(), 50u);
  // A second Offline on the same database knows only what was stored, so it tells a written change
  // from one held in memory.
  EXPECT_EQ(Offline::open(db, dir.path())->outbox("d").size(), 50u);  // written at once
  EXPECT_EQ(requests_of(offline->queued("d", "even")).front(), "r2");
  EXPECT_EQ(offline->queued("d", "even").size(), 25u);
  EXPECT_TRUE(offline->outbox("unknown").empty());

  // Settling a request that is not queued writes nothing; a queued one is removed and written.
  exec(db, "UPDATE docs SET updated = 0 WHERE name = 'offline'");
  EXPECT_FALSE(offline->settle("d", "r99"));
  EXPECT_FALSE(offline->settle("unknown", "r1"));
  offline->flush();
  EXPECT_EQ(updated(db), "0");
  EXPECT_TRUE(offline->settle("d", "r2"));
  EXPECT_NE(updated(db), "0");
  EXPECT_EQ(requests_of(offline->queued("d", "even")).front(), "r4");
  EXPECT_EQ(Offline::open(db, dir.path())->outbox("d").size(), 49u);
  // Settling r2 left 49 messages, so the request refused above as the 51st now fits.
  EXPECT_TRUE(offline->queue_replying("d", "odd", "room again", "r51", std::nullopt));
}

TEST(OfflineOutbox, TheStoredDocumentHasItsMapsInKeyOrderAndAReplyOnlyWithAQuote) {
  TempDir dir;
  auto db = open_db(dir.path());
  TestClock clock;
  auto offline = Offline::open(db, dir.path(), clock.clock());
  // "b" is filled before "a", and "z" before "m", so the expected text can only match if the maps
  // are written by key and not by insertion.
  offline->queue_replying("b", "c2", "plain", "r1", std::nullopt);
  offline->remember_transcript("b", "z", numbered_items(1, 1), false);
  offline->remember_transcript("b", "m", numbered_items(2, 2), true);
  // This call has to come last: the transcripts above are deferred, and the immediate write of a
  // queued message stores the whole document, so no flush is needed before the row is read.
  offline->queue_replying("a", "c1", "answer", "r2", Quote{"Ann", "question"});
  // The full text is compared, so a change in key order, in the null agent or in the omitted reply
  // of r1 breaks this test, as it would change the stored form.
  EXPECT_EQ(
      row(db, "offline"),
      R"({"daemons":{"a":{"label":"","agent":null,"conversations":{},"outbox":[)"
      R"({"conversation":"c1","request":"r2","text":"answer","reply":{"who":"Ann","text":"question"},"at":1000}]},)"
      R"("b":{"label":"","agent":null,"conversations":{)"
      R"("m":{"items":[{"id":2,"role":"user","text":"item 2","tools":[],"error":null,"at":null}],"more":true,"seen":1000},)"
      R"("z":{"items":[{"id":1,"role":"user","text":"item 1","tools":[],"error":null,"at":null}],"more":false,"seen":1000}},)"
      R"("outbox":[{"conversation":"c2","request":"r1","text":"plain","at":1000}]}}})");
}

TEST(OfflineForget, DropsEverythingOfTheDaemonAndWritesAtOnce) {
  TempDir dir;
  auto db = open_db(dir.path());
  auto offline = Offline::open(db, dir.path());
  offline->queue_replying("d", "c", "hi", "r1", std::nullopt);
  offline->remember_agent("d", "Lab", RememberedAgent{"a1", "Builder"});
  offline->remember_transcript("d", "c", numbered_items(1, 3), false);
  offline->queue_replying("e", "c", "kept", "r2", std::nullopt);
  exec(db, "UPDATE docs SET updated = 0 WHERE name = 'offline'");
  // Forgetting a daemon that has no entry must leave the row alone, hence the stamp is still 0
  // afterwards.
  offline->forget("unknown");
  EXPECT_EQ(updated(db), "0");
  offline->forget("d");
  EXPECT_EQ(offline->agent("d"), std::nullopt);
  EXPECT_EQ(offline->transcript("d", "c"), std::nullopt);
  EXPECT_TRUE(offline->outbox("d").empty());
  // Reopening proves that the removal reached the database without a flush and that the entry of
  // "e" survived it.
  auto reopened = Offline::open(db, dir.path());
  EXPECT_EQ(reopened->document().daemons.count("d"), 0u);
  EXPECT_EQ(reopened->outbox("e").size(), 1u);
}

TEST(OfflineAgent, IsRememberedWithItsLabelAndOnlyWhenGiven) {
  TempDir dir;
  auto db = open_db(dir.path());
  auto offline = Offline::open(db, dir.path());
  offline->queue_replying("d", "c", "hi", "r1", std::nullopt);
  // Queuing created an entry for "d", but its agent is empty, so the answer is the same as for an
  // unknown daemon.
  EXPECT_EQ(offline->agent("d"), std::nullopt);  // queued messages only
  offline->remember_agent("d", "Lab", RememberedAgent{"a1", "Builder"});
  EXPECT_EQ(offline->agent("d"), (std::pair{std::string("Lab"), RememberedAgent{"a1", "Builder"}}));
  // Remembering the agent fills in the existing entry and keeps its outbox.
  EXPECT_EQ(offline->outbox("d").size(), 1u);
  EXPECT_EQ(offline->agent("unknown"), std::nullopt);
}

TEST(OfflineTranscripts, KeepTheNewestItemsAndEvictTheConversationCachedLongestAgo) {
  TempDir dir;
  auto db = open_db(dir.path());
  TestClock clock;
  auto offline = Offline::open(db, dir.path(), clock.clock());

  // Of 250 items the newest 200 stay, 51 to 250. The flag comes back true although false was
  // passed, because the cut left older items out.
  offline->remember_transcript("d", "long", numbered_items(1, 250), false);
  auto cached = offline->transcript("d", "long");
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->first, numbered_items(51, 250));
  EXPECT_TRUE(cached->second);
  // An empty page is not cached, so it takes up none of the eight places either.
  offline->remember_transcript("d", "empty", {}, true);
  EXPECT_EQ(offline->transcript("d", "empty"), std::nullopt);

  // "long" was cached at 1000; c1 … c7 later, one second apart.
  for (int i = 1; i <= 7; ++i) {
    clock.wall = 1000 + i;
    offline->remember_transcript("d", "c" + std::to_string(i), numbered_items(1, 2), false);
  }
  // The same items again keep their stamp, so "long" still goes first.
  clock.wall = 2000;
  // These are exactly the items left after the cut, so the call counts as unchanged although the
  // clock has moved to 2000.
  offline->remember_transcript("d", "long", numbered_items(51, 250), true);
  EXPECT_EQ(offline->document().daemons.at("d").conversations.at("long").seen, 1000u);
  // The ninth conversation forces one out, and "long" has the lowest stamp, 1000.
  offline->remember_transcript("d", "c8", numbered_items(1, 2), false);
  EXPECT_EQ(conversations_of(*offline, "d"),
            (std::vector<std::string>{"c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8"}));

  // Changed items are stored again, with a new stamp.
  clock.wall = 3000;
  offline->remember_transcript("d", "c1", numbered_items(1, 3), false);
  EXPECT_EQ(offline->document().daemons.at("d").conversations.at("c1").seen, 3000u);

  // Among equal stamps the conversation first in key order goes.
  clock.wall = 5;
  // "y" is cached before "x" at the same stamp, so evicting by insertion order would drop "y" and
  // be noticed.
  offline->remember_transcript("t", "y", numbered_items(1, 1), false);
  offline->remember_transcript("t", "x", numbered_items(1, 1), false);
  clock.wall = 10;
  // With "x" and "y" present, "f" is the eighth conversation and "g" the ninth, so the single
  // eviction happens at "g".
  for (const char* id : {"a", "b", "c", "d", "e", "f", "g"}) {
    offline->remember_transcript("t", id, numbered_items(1, 1), false);
  }
  EXPECT_EQ(conversations_of(*offline, "t"),
            (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "y"}));
}

TEST(OfflineFlush, WritesDeferredChangesAtOnceThenAtMostEveryThreeSeconds) {
  TempDir dir;
  auto db = open_db(dir.path());
  TestClock clock;
  auto offline = Offline::open(db, dir.path(), clock.clock());
  // Opens the database afresh on each call and so reports the stored label, with "-" when no agent
  // is stored.
  const auto stored_label = [&] {
    auto opened = Offline::open(db, dir.path())->agent("d");
    return opened ? opened->first : std::string("-");
  };
  offline->flush();
  EXPECT_EQ(row(db, "offline"), std::nullopt);  // nothing to write

  offline->remember_agent("d", "one", RememberedAgent{"a", "A"});
  EXPECT_EQ(stored_label(), "-");  // deferred
  offline->flush();
  EXPECT_EQ(stored_label(), "one");  // nothing written before: at once

  offline->remember_agent("d", "one", RememberedAgent{"a", "A"});  // the same: nothing pending
  // Ten seconds rule out the three-second wait as the reason why the flush writes nothing; only
  // the lack of a change is left.
  clock.monotonic += std::chrono::seconds(10);
  exec(db, "UPDATE docs SET updated = 0 WHERE name = 'offline'");
  offline->flush();
  EXPECT_EQ(updated(db), "0");

  offline->remember_agent("d", "two", RememberedAgent{"a", "A"});
  // The last write was ten seconds ago, so "two" is stored at once and the wait starts again from
  // here.
  offline->flush();
  EXPECT_EQ(stored_label(), "two");
  clock.monotonic += std::chrono::seconds(1);
  offline->remember_agent("d", "three", RememberedAgent{"a", "A"});
  offline->flush();
  // 1 s and 1.999 s add up to 2.999 s since "two" was written, just short of the interval; the
  // next millisecond reaches 3 s exactly, which is enough.
  clock.monotonic += std::chrono::milliseconds(1999);
  offline->flush();
  EXPECT_EQ(stored_label(), "two");
  clock.monotonic += std::chrono::milliseconds(1);
  offline->flush();
  EXPECT_EQ(stored_label(), "three");

  // An immediate write counts as the last write too.
  offline->remember_transcript("d", "c", numbered_items(1, 1), false);
  clock.monotonic += std::chrono::seconds(3);
  // The deferred transcript goes out with this write, though no flush was called, and the three
  // seconds now count from here.
  offline->queue_replying("d", "c", "hi", "r1", std::nullopt);
  EXPECT_TRUE(Offline::open(db, dir.path())->transcript("d", "c"));  // the whole document
  offline->remember_agent("d", "four", RememberedAgent{"a", "A"});
  // Only two seconds have passed since the immediate write, so "four" stays pending. Counted from
  // the flush that stored "three" it would be five, and the label would have been written.
  clock.monotonic += std::chrono::seconds(2);
  offline->flush();
  EXPECT_EQ(stored_label(), "three");
}

TEST(OfflineFlush, AFailedWriteStaysPendingForTheNextFlush) {
  TempDir dir;
  auto db = open_db(dir.path());
  TestClock clock;
  auto offline = Offline::open(db, dir.path(), clock.clock());
  store_test::refuse_writes(db, "offline");
  // The caller gets the queued message even though the save failed; only a full outbox gives
  // nullopt in these tests.
  const auto queued = offline->queue_replying("d", "c", "hi", "r1", std::nullopt);
  ASSERT_TRUE(queued);  // kept in memory
  EXPECT_EQ(offline->outbox("d").size(), 1u);
  EXPECT_EQ(row(db, "offline"), std::nullopt);

  store_test::allow_writes(db, "offline");
  // The clock has not moved since the failed attempt, so this passes only if a failure does not
  // start the three-second wait.
  offline->flush();  // no write succeeded yet, so no wait
  EXPECT_EQ(Offline::open(db, dir.path())->outbox("d"), std::vector<Queued>{*queued});
}

}  // namespace
}  // namespace korvo_client::tolka::offline
