// Tests of a channel owner's membership changes as the members' devices hear them: invitations,
// removals, who may make them, and answers posted for an agent. Local peers on QUIC over
// 127.0.0.1, each with its own stores and a log of what it answered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvo_client/tolka/peer/local.h"
#include "korvo_client/tolka/peer/sending_test_support.h"

namespace korvo_client::tolka::peer {
namespace {

using testing::Device;

// A, the owner of "ops" with B and C, each a contact of A and of each other; D a contact of A
// and of B.
struct OwnedChannel : ::testing::Test {
  Device a{"A"};
  Device b{"B"};
  Device c{"C"};
  Device d{"D"};
  std::string id;
  std::string thread;

  void SetUp() override {
    a.befriend(b);
    a.befriend(c);
    a.befriend(d);
    b.befriend(c);
    b.befriend(d);
    const auto channel = a.channels->create("ops", std::vector<std::string>{b.id(), c.id()});
    ASSERT_TRUE(channel.has_value());
    id = channel->id;
    thread = "#" + id;
    // The first line teaches B and C the channel, since a receiver learns an unknown channel from
    // its sender. Without it they would have no channel to change or attach an agent to.
    ASSERT_TRUE(a.peer->say_replying(*channel, "hello", "r0", std::nullopt, std::nullopt));
    // Empties the logs so that the tests see only the requests they cause themselves.
    for (Device* m : {&b, &c}) m->answered->take();
  }

  std::string texts(Device& m) {
    return m.query("select group_concat(text, ',') from chat_lines where thread = '" + thread +
                   "'");
  }
  // Taking empties the log, so a second call returns only what came in since, and an empty string
  // when nothing did.
  std::string last_params(Device& m) {
    const auto taken = m.answered->take();
    return taken.empty() ? "" : taken.back();
  }
};

TEST_F(OwnedChannel, InvitingAnnouncesTheNewMemberToEveryoneItIncluded) {
  const auto invited = a.peer->invite_to_channel(id, *a.directory->contact(d.id()), "r1");
  ASSERT_TRUE(invited.has_value()) << invited.error().message();
  // D is reached by its own invitation, because the announcement goes to the member list that
  // already includes it.
  EXPECT_EQ(invited->reached, (std::vector<std::string>{"B", "C", "D"}));
  for (Device* m : {&b, &c, &d}) {
    SCOPED_TRACE(m->name);
    EXPECT_TRUE(last_params(*m).ends_with(R"("content":"invited D","as":null,"reply":null,)"
                                          R"("added":[")" +
                                          d.id() + R"("],"removed":[]})"));
    // Only the end is compared, since D joined after "hello" and does not have that line, while B
    // and C do.
    EXPECT_TRUE(texts(*m).ends_with("invited D"));
  }
  ASSERT_TRUE(d.channels->get(id).has_value());
  // The receiver appends the sender to the members named in the request, so A stands last in D's
  // list.
  EXPECT_EQ(d.channels->get(id)->members.back(), a.id());
  EXPECT_EQ(texts(a), "hello,invited D");
}

TEST_F(OwnedChannel, TheRemovedMemberIsToldTooAndLeaves) {
  const auto removed = a.peer->remove_from_channel(id, c.id(), "r1");
  ASSERT_TRUE(removed.has_value()) << removed.error().message();
  // C is still sent the line that removes it; that is how its device learns to leave.
  EXPECT_EQ(removed->reached, (std::vector<std::string>{"B", "C"}));
  EXPECT_TRUE(last_params(b).ends_with(R"("content":"removed C","as":null,"reply":null,)"
                                       R"("added":[],"removed":[")" +
                                       c.id() + R"("]})"));
  EXPECT_TRUE(last_params(c).ends_with(R"("removed":[")" + c.id() + R"("]})"));
  EXPECT_EQ(texts(b), "hello,removed C");
  EXPECT_FALSE(c.channels->get(id).has_value());
  // On finding its own ID in "removed", C forgets the thread and stores no line, so even "hello"
  // is gone.
  EXPECT_EQ(c.query("select count(*) from chat_lines"), "0");
  // The owner's own list names the other members only, not A itself.
  EXPECT_EQ(a.channels->get(id)->members, std::vector<std::string>{b.id()});

  const std::string stranger = testing::new_device_id();
  // Changes A's list directly, without an announcement, to get a member that is not among A's
  // contacts. With no name to show, the line falls back on the first eight characters of the ID.
  ASSERT_TRUE(a.channels->invite(id, stranger));
  const auto unnamed = a.peer->remove_from_channel(id, stranger, "r2");
  ASSERT_TRUE(unnamed.has_value()) << unnamed.error().message();
  EXPECT_EQ(texts(a), "hello,removed C,removed " + stranger.substr(0, 8));
}

TEST_F(OwnedChannel, OnlyTheOwnerChangesMembersAndNothingIsSentOtherwise) {
  // B knows the channel from A's first line.
  const TolkaError not_owner =
      TolkaError::Refused{"not_owner", "Only the owner of a channel can add or remove members."};
  // D is a contact of B, so the refusal can only come from the ownership check.
  EXPECT_EQ(b.peer->invite_to_channel(id, *b.directory->contact(d.id()), "r1").error(), not_owner);
  EXPECT_EQ(b.peer->remove_from_channel(id, c.id(), "r2").error(), not_owner);
  const TolkaError gone = TolkaError::Message{"That channel is no longer in the list."};
  EXPECT_EQ(a.peer->remove_from_channel("00000000000000ff", c.id(), "r3").error(), gone);
  EXPECT_EQ(
      a.peer->invite_to_channel("00000000000000ff", *a.directory->contact(d.id()), "r4").error(),
      gone);
  // A is checked as well, because B's refused attempts must not reach the owner either.
  for (Device* m : {&a, &c, &d}) EXPECT_TRUE(m->answered->take().empty()) << m->name;
  // B's list still holds A and C, as learned from the first line.
  EXPECT_EQ(b.channels->get(id)->members.size(), 2u);
}

TEST_F(OwnedChannel, AnAnswerPostedForAnAgentCallsOnNoAgentOfTheMembers) {
  // B has an agent of its own named "bot", attached to the channel.
  const std::string bots_id = testing::new_device_id();
  b.peer->set_daemons({Daemon{.id = bots_id, .name = "bot", .handle = nullptr}});
  ASSERT_TRUE(b.channels->set_agent(id, bots_id, true));
  // Drops the events raised so far, such as the "hello" line from SetUp, so that the comparisons
  // below can be exact.
  b.events->take();
  const channels::Channel channel = *a.channels->get(id);

  // "bot" is passed as the speaker, which makes the shown name "A/bot". The text does mention B's
  // attached agent, yet only the Line event may appear.
  ASSERT_TRUE(a.peer->say_replying(channel, "@bot says: done", "r1", "bot", std::nullopt));
  EXPECT_EQ(b.events->take(),
            (std::vector<Event>{Line{thread, a.id(), "A/bot", "@bot says: done", "ops"}}));
  // The same mention without a speaker does call on the agent, which shows that the speaker alone
  // made the difference above.
  ASSERT_TRUE(a.peer->say_replying(channel, "@bot look", "r2", std::nullopt, std::nullopt));
  EXPECT_EQ(b.events->take(), (std::vector<Event>{Line{thread, a.id(), "A", "@bot look", "ops"},
                                                  Mention{thread, bots_id, "bot"}}));
}

}  // namespace
}  // namespace korvo_client::tolka::peer
