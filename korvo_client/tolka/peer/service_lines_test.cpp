// Tests of the peer service's "chat.send": a stranger's lines knock, a contact's are stored once
// with their speaker, and a line the store cannot write is refused so that its retry is stored.
#include "korvo_client/tolka/peer/service.h"

#include <gtest/gtest.h>

#include <string>

#include "korvo_client/tolka/peer/peer_test_support.h"

namespace korvo_client::tolka::peer {
namespace {

using testing::empty_answer;
using testing::new_device_id;
using testing::PeerFixture;
using testing::refused;

// Compared whole, code and text, so a change of wording in contact_or_knock() has to be made here
// as well.
const auto kUnauthorized = refused(
    "unauthorized",
    "That korvo has not added this device as a contact, so it does not take your messages yet.");

TEST(PeerService, AStrangersLinesAreRefusedAndKnockOnce) {
  PeerFixture b;
  const std::string a = new_device_id();
  EXPECT_EQ(b.call(a, "chat.send", {{"content", "hi"}}), kUnauthorized);
  const auto requests = b.directory->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].id, a);
  EXPECT_FALSE(requests[0].daemon);
  // The request must reach the database too, and its stored text must not mark a stranger who
  // merely wrote a line as a daemon.
  const auto stored = store_test::row(b.db, "contacts");
  ASSERT_TRUE(stored.has_value());
  EXPECT_NE(stored->find(a), std::string::npos);
  EXPECT_EQ(stored->find("daemon"), std::string::npos) << *stored;
  EXPECT_EQ(b.events->take(), (std::vector<Event>{Knock{a}}));

  // The knock is already recorded, so further lines, direct or for a channel, are refused in the
  // same words but raise no event.
  EXPECT_EQ(b.call(a, "chat.send", {{"content", "again"}}), kUnauthorized);
  EXPECT_EQ(b.call(a, "chan.send", {{"content", "hi"}, {"channel", "0123456789abcdef"}}),
            kUnauthorized);
  EXPECT_TRUE(b.events->take().empty());
  EXPECT_EQ(b.query("select count(*) from chat_lines"), "0");
  // A stranger's calls never count as presence.
  EXPECT_TRUE(b.presence->take().empty());
}

TEST(PeerService, AContactsLinesAreStoredOnceWithTheirSpeaker) {
  PeerFixture b;
  const std::string a = new_device_id();
  ASSERT_TRUE(b.directory->add(a, "A", std::nullopt).has_value());
  const std::string big(16384, 'x');
  // The cases share one fixture and run in order: "the same request again" is a repeat only
  // because the first case stored "r1". The size limit applies after trimming: two spaces, 16384
  // bytes and a newline make 16387 bytes and are accepted, while 16385 bytes with nothing to trim
  // are refused. An overlong `as` is shortened, and one with nothing printable counts as none.
  const struct {
    const char* label;
    Json params;
    std::expected<Json, wire::WireError> answer;
    const char* row;  // the newest row's mine|who|agent|text; null when no row is added
    const char* who;  // the Line event's `who`; null when none is raised
  } kCases[] = {
      {"a line", {{"content", " hi "}, {"requestId", "r1"}}, empty_answer(), "0|||hi", "A"},
      {"the same request again",
       {{"content", "hi"}, {"requestId", "r1"}},
       empty_answer(),
       nullptr,
       nullptr},
      {"spoken for a bot",
       {{"content", "yo"}, {"requestId", "r2"}, {"as", "bot"}},
       empty_answer(),
       "0||bot|yo",
       "A/bot"},
      {"only spaces",
       {{"content", " \t\u3000 "}},
       refused("missing_field", "A message needs content."),
       nullptr,
       nullptr},
      {"no content",
       {{"content", 5}},
       refused("missing_field", "A message needs content."),
       nullptr,
       nullptr},
      {"16384 bytes", {{"content", "  " + big + "\n"}}, empty_answer(), "", "A"},
      {"16385 bytes",
       {{"content", big + "y"}},
       refused("too_large", "A message can be at most 16 KB."),
       nullptr,
       nullptr},
      {"a long as",
       {{"content", "long"}, {"as", std::string(10, 'z') + std::string(40, 'q')}},
       empty_answer(),
       "",
       "A/zzzzzzzzzzqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq"},
      {"an as of controls and spaces",
       {{"content", "plain"}, {"as", "\x01 \x1f\t\u0085 "}},
       empty_answer(),
       "0|||plain",
       "A"},
  };
  // The row count so far, kept as the text that query() returns; each case is measured against the
  // one before it.
  std::string rows = "0";
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(b.call(a, "chat.send", c.params), c.answer);
    const std::string count = b.query("select count(*) from chat_lines");
    if (c.row) {
      EXPECT_EQ(count, std::to_string(std::stoi(rows) + 1));
      // An empty `row` still demands one more line but skips comparing its columns; the 16384-byte
      // text is checked by its length after the loop.
      if (*c.row) {
        EXPECT_EQ(b.query("select mine, who, agent, text from chat_lines order by id desc limit 1"),
                  c.row);
      }
    } else {
      // A refused line and a repeated request both leave the count alone, though the repeat is
      // answered with success.
      EXPECT_EQ(count, rows);
    }
    rows = count;
    const auto events = b.events->take();
    if (c.who) {
      // Fatal on purpose, since the next line reads the first event.
      ASSERT_EQ(events.size(), 1u);
      const Line& got = std::get<Line>(events[0]);
      EXPECT_EQ(got.who, c.who);
      // In a direct chat the thread is the sender's own ID, so `thread` and `from` are equal and
      // `channel` stays unset.
      EXPECT_EQ(got.thread, a);
      EXPECT_EQ(got.from, a);
      EXPECT_EQ(got.channel, std::nullopt);
    } else {
      EXPECT_TRUE(events.empty());
    }
  }
  // One case alone stores a text over 100 characters, so a single value comes back; it shows that
  // the surrounding blanks were trimmed before storing.
  EXPECT_EQ(b.query("select length(text) from chat_lines where length(text) > 100"), "16384");
  EXPECT_EQ(b.query("select distinct thread from chat_lines"), a);
}

TEST(PeerService, ALineTheStoreCannotWriteIsRefusedSoItsRetryIsStored) {
  PeerFixture b;
  const std::string a = new_device_id();
  ASSERT_TRUE(b.directory->add(a, "A", std::nullopt).has_value());
  // The trigger makes inserts into this one table fail while the directory goes on working, so the
  // call passes the contact check and fails only at the store.
  store_test::exec(b.db,
                   "CREATE TRIGGER refuse_lines BEFORE INSERT ON chat_lines"
                   " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // Both attempts use the same request id. If the failed one left "r1" marked as seen, the retry
  // would be answered as a repeat and the line would be lost.
  const Json params{{"content", "hi"}, {"requestId", "r1"}};
  EXPECT_EQ(b.call(a, "chat.send", params), refused("internal", "Something went wrong."));
  // No event may announce a line that was not stored.
  EXPECT_TRUE(b.events->take().empty());

  store_test::exec(b.db, "DROP TRIGGER refuse_lines");
  EXPECT_EQ(b.call(a, "chat.send", params), empty_answer());
  // The retry counts as a first delivery: it raises the event that the failed attempt did not.
  EXPECT_EQ(b.events->take().size(), 1u);
  EXPECT_EQ(b.query("select text from chat_lines"), "hi");
}

}  // namespace
}  // namespace korvo_client::tolka::peer
