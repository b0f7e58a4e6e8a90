// Tests of the peer service's direct side: who may call, presence, "health", "pair.request" and
// "chat.send", on real stores.
#include "korvo_client/tolka/peer/service.h"

#include <gtest/gtest.h>

#include <string>

#include "korvo_client/tolka/peer/peer_test_support.h"
#include "korvo_p2p/ticket.h"

namespace korvo_client::tolka::peer {
namespace {

using testing::empty_answer;
using testing::new_device_id;
using testing::PeerFixture;
using testing::refused;

const auto kUnauthorized = refused(
    "unauthorized",
    "That korvo has not added this device as a contact, so it does not take your messages yet.");
const auto kUnavailable = refused("unavailable", "That korvo is not taking calls.");

TEST(PeerService, AStrangersLinesAreRefusedAndKnockOnce) {
  PeerFixture b;
  const std::string a = new_device_id();
  EXPECT_EQ(b.call(a, "chat.send", {{"content", "hi"}}), kUnauthorized);
  const auto requests = b.directory->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].id, a);
  EXPECT_FALSE(requests[0].daemon);
  const auto stored = store_test::row(b.db, "contacts");
  ASSERT_TRUE(stored.has_value());
  EXPECT_NE(stored->find(a), std::string::npos);
  EXPECT_EQ(stored->find("daemon"), std::string::npos) << *stored;
  EXPECT_EQ(b.events->take(), (std::vector<Event>{Knock{a}}));

  EXPECT_EQ(b.call(a, "chat.send", {{"content", "again"}}), kUnauthorized);
  EXPECT_EQ(b.call(a, "chan.send", {{"content", "hi"}, {"channel", "0123456789abcdef"}}),
            kUnauthorized);
  EXPECT_TRUE(b.events->take().empty());
  EXPECT_EQ(b.query("select count(*) from chat_lines"), "0");
  EXPECT_TRUE(b.presence->take().empty());
}

TEST(PeerService, AContactsLinesAreStoredOnceWithTheirSpeaker) {
  PeerFixture b;
  const std::string a = new_device_id();
  ASSERT_TRUE(b.directory->add(a, "A", std::nullopt).has_value());
  const std::string big(16384, 'x');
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
  std::string rows = "0";
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(b.call(a, "chat.send", c.params), c.answer);
    const std::string count = b.query("select count(*) from chat_lines");
    if (c.row) {
      EXPECT_EQ(count, std::to_string(std::stoi(rows) + 1));
      if (*c.row) {
        EXPECT_EQ(b.query("select mine, who, agent, text from chat_lines order by id desc limit 1"),
                  c.row);
      }
    } else {
      EXPECT_EQ(count, rows);
    }
    rows = count;
    const auto events = b.events->take();
    if (c.who) {
      ASSERT_EQ(events.size(), 1u);
      const Line& got = std::get<Line>(events[0]);
      EXPECT_EQ(got.who, c.who);
      EXPECT_EQ(got.thread, a);
      EXPECT_EQ(got.from, a);
      EXPECT_EQ(got.channel, std::nullopt);
    } else {
      EXPECT_TRUE(events.empty());
    }
  }
  EXPECT_EQ(b.query("select length(text) from chat_lines where length(text) > 100"), "16384");
  EXPECT_EQ(b.query("select distinct thread from chat_lines"), a);
}

TEST(PeerService, ALineTheStoreCannotWriteIsRefusedSoItsRetryIsStored) {
  PeerFixture b;
  const std::string a = new_device_id();
  ASSERT_TRUE(b.directory->add(a, "A", std::nullopt).has_value());
  store_test::exec(b.db,
                   "CREATE TRIGGER refuse_lines BEFORE INSERT ON chat_lines"
                   " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  const Json params{{"content", "hi"}, {"requestId", "r1"}};
  EXPECT_EQ(b.call(a, "chat.send", params), refused("internal", "Something went wrong."));
  EXPECT_TRUE(b.events->take().empty());

  store_test::exec(b.db, "DROP TRIGGER refuse_lines");
  EXPECT_EQ(b.call(a, "chat.send", params), empty_answer());
  EXPECT_EQ(b.events->take().size(), 1u);
  EXPECT_EQ(b.query("select text from chat_lines"), "hi");
}

TEST(PeerService, NotTakingCallsRefusesEveryMethodButStillHearsContacts) {
  PeerFixture b;
  const std::string a = new_device_id();
  const std::string stranger = new_device_id();
  ASSERT_TRUE(b.directory->add(a, "A", std::nullopt).has_value());
  b.taking_calls->store(false);
  for (const char* method : {"health", "pair.request", "chat.send", "chan.send", "nope"}) {
    SCOPED_TRACE(method);
    EXPECT_EQ(b.call(a, method, {{"kind", "daemon"}, {"content", "hi"}}), kUnavailable);
    EXPECT_EQ(b.call(stranger, method, {{"kind", "daemon"}, {"content", "hi"}}), kUnavailable);
  }
  EXPECT_EQ(b.presence->take(), std::vector<std::string>{a});
  EXPECT_TRUE(b.directory->requests().empty());
  EXPECT_TRUE(b.events->take().empty());
}

TEST(PeerService, ContactsWakeTheWakerOncePerTakeAndComeBackSorted) {
  PeerFixture b;
  std::vector<std::string> ids{new_device_id(), new_device_id()};
  for (const auto& id : ids) ASSERT_TRUE(b.directory->add(id, "X", std::nullopt).has_value());
  std::ranges::sort(ids);
  int first_wakes = 0;
  int wakes = 0;
  b.presence->set_waker([&] { ++first_wakes; });
  b.presence->set_waker([&] { ++wakes; });  // replaces the first

  for (int i = 0; i < 3; ++i) (void)b.call(ids[1], "health");
  EXPECT_EQ(wakes, 1);
  (void)b.call(new_device_id(), "health");  // a stranger is never heard
  (void)b.call(ids[0], "health");
  EXPECT_EQ(wakes, 2);
  EXPECT_EQ(b.presence->take(), ids);
  EXPECT_TRUE(b.presence->take().empty());
  (void)b.call(ids[1], "health");
  EXPECT_EQ(wakes, 3);
  EXPECT_EQ(first_wakes, 0);
}

TEST(PeerService, HealthSaysWhoThisIsAndWhetherTheCallerIsAPersonContact) {
  PeerFixture b;
  const std::string person = new_device_id();
  const std::string agent = new_device_id();
  ASSERT_TRUE(b.directory->add(person, "A", std::nullopt).has_value());
  (void)b.directory->pair(agent, "build box", std::nullopt);
  ASSERT_EQ(b.directory->accept(agent), contacts::Accepted::Agent);

  const auto text = [&](const std::string& caller) {
    auto answer = b.call(caller, "health", Json::array());
    return answer ? answer->dump() : answer.error().code;
  };
  const auto answer = [](const char* allowed) {
    return std::string(R"({"name":"tolka","kind":"korvo","version":"2026.11.2","api":3,)") +
           R"("allowed":)" + allowed + R"(,"nickname":"B"})";
  };
  EXPECT_EQ(text(person), answer("true"));
  EXPECT_EQ(text(agent), answer("false"));
  EXPECT_EQ(text(new_device_id()), answer("false"));
  EXPECT_EQ(b.call(person, "sessions"),
            refused("unknown_method",
                    "This is a korvo, not a tolka agent: it only takes chat messages."));
}

TEST(PeerService, PairRequestsComeOnlyFromAgentsAndKeepOnlyTheirOwnTicket) {
  PeerFixture b;
  const std::string agent = new_device_id();
  const auto bad = refused("bad_request", "Only a tolka agent can ask to be connected.");
  EXPECT_EQ(b.call(agent, "pair.request", {{"kind", "person"}}), bad);
  EXPECT_EQ(b.call(agent, "pair.request", Json::array({"daemon"})), bad);
  EXPECT_EQ(b.call(agent, "pair.request", {{"kind", 1}}), bad);
  EXPECT_TRUE(b.directory->requests().empty());

  const std::string other_ticket =
      korvo_p2p::to_ticket({korvo_p2p::EndpointId::parse(new_device_id()).value(), {}, {}});
  const Json pending{{"status", "pending"}, {"nickname", "B"}};
  EXPECT_EQ(b.call(agent, "pair.request",
                   {{"kind", "daemon"}, {"label", "box"}, {"ticket", other_ticket}}),
            pending);
  ASSERT_EQ(b.directory->requests().size(), 1u);
  EXPECT_EQ(b.directory->requests()[0].ticket, std::nullopt);
  EXPECT_EQ(b.directory->requests()[0].label, "box");
  EXPECT_EQ(b.events->take(), (std::vector<Event>{Knock{agent}}));

  const std::string own_ticket =
      korvo_p2p::to_ticket({korvo_p2p::EndpointId::parse(agent).value(), {}, {}});
  EXPECT_EQ(b.call(agent, "pair.request", {{"kind", "daemon"}, {"ticket", own_ticket}}), pending);
  EXPECT_EQ(b.directory->requests()[0].ticket, own_ticket);
  EXPECT_TRUE(b.events->take().empty()) << "a renewed request is not new";

  ASSERT_EQ(b.directory->accept(agent), contacts::Accepted::Agent);
  EXPECT_EQ(b.call(agent, "pair.request", {{"kind", "daemon"}}),
            (Json{{"status", "accepted"}, {"nickname", "B"}}));
  const std::string declined = new_device_id();
  (void)b.call(declined, "pair.request", {{"kind", "daemon"}});
  ASSERT_TRUE(b.directory->dismiss(declined).has_value());
  EXPECT_EQ(b.call(declined, "pair.request", {{"kind", "daemon"}}),
            (Json{{"status", "declined"}, {"nickname", "B"}}));
}

}  // namespace
}  // namespace korvo_client::tolka::peer
