// Tests of "chan.send": where channel lines land, who may send them and the owner's membership
// changes (the mentions of this device's agents are in channel_mention_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "korvo_client/tolka/peer/channel_test_support.h"
#include "korvo_client/tolka/peer/peer_test_support.h"
#include "korvo_client/tolka/peer/service.h"

namespace korvo_client::tolka::peer {
namespace {

using testing::ChannelFixture;
using testing::empty_answer;
using testing::kChannel;
using testing::kThread;
using testing::refused;

TEST(ChannelSend, LinesLandInTheLowerCaseThreadOfAKnownOrLearnedChannel) {
  ChannelFixture b;
  const auto unnamed = refused("missing_field", "A channel message names its channel.");
  const struct {
    const char* label;
    Json channel;
  } kBadIds[] = {{"15 characters", "0123456789ABCDE"},
                 {"17 characters", "0123456789ABCDEF0"},
                 {"not hex", "0123456789abcdeg"},
                 {"not a string", 12}};
  for (const auto& bad : kBadIds) {
    SCOPED_TRACE(bad.label);
    EXPECT_EQ(b.call(b.a, "chan.send", b.line("hi", {{"channel", bad.channel}})), unnamed);
  }
  EXPECT_EQ(b.call(b.a, "chan.send", {{"content", "hi"}}), unnamed);
  EXPECT_EQ(b.call(b.a, "chan.send", b.line(" ", {{"channel", "x"}})),
            refused("missing_field", "A message needs content."));
  EXPECT_TRUE(b.channels->list().empty());

  // An unknown channel is learned from whoever sends first, its ID in lower case.
  EXPECT_EQ(b.call(b.a, "chan.send", b.line("hi", {{"channel", "0123456789ABCDEF"}})),
            empty_answer());
  const auto learned = b.channels->get(kChannel);
  ASSERT_TRUE(learned.has_value());
  EXPECT_EQ(learned->owner, b.a);
  EXPECT_EQ(learned->name, "crew");
  EXPECT_EQ(learned->members, (std::vector<std::string>{b.c, b.a}));
  EXPECT_EQ(b.query("select thread, mine, who, agent, text from chat_lines"),
            std::string(kThread) + "|0|" + b.a + "||hi");
  EXPECT_EQ(b.events->take(), (std::vector<Event>{Line{kThread, b.a, "A", "hi", "crew"}}));

  EXPECT_EQ(b.call(b.d, "chan.send", b.line("let me in")),
            refused("not_member", "You are not in that channel."));
  EXPECT_EQ(b.call(b.c, "chan.send", b.line("me too", {{"as", "bot"}, {"requestId", "r"}})),
            empty_answer());
  EXPECT_EQ(b.call(b.c, "chan.send", b.line("me too", {{"requestId", "r"}})), empty_answer());
  EXPECT_EQ(b.events->take(), (std::vector<Event>{Line{kThread, b.c, "C/bot", "me too", "crew"}}));
  EXPECT_EQ(b.thread_texts(), "hi\nme too");
}

TEST(ChannelSend, OnlyTheOwnerChangesMembershipAndItsRemovalOfThisDeviceLeavesTheChannel) {
  ChannelFixture b;
  ASSERT_EQ(b.call(b.a, "chan.send", b.line("welcome")), empty_answer());
  std::string upper_self = b.self;
  std::ranges::transform(upper_self, upper_self.begin(), ::toupper);

  // From a member, "removed" and "added" change nothing; the line is stored.
  EXPECT_EQ(b.call(b.c, "chan.send", b.line("bye B", {{"removed", {upper_self, b.a}}})),
            empty_answer());
  ASSERT_TRUE(b.channels->get(kChannel).has_value());
  EXPECT_EQ(b.channels->get(kChannel)->members.size(), 2u);
  EXPECT_EQ(b.thread_texts(), "welcome\nbye B");

  // The owner removes another member, who is then not in the channel here.
  EXPECT_EQ(b.call(b.a, "chan.send", b.line("C goes", {{"removed", {b.c}}})), empty_answer());
  EXPECT_EQ(b.channels->get(kChannel)->members, std::vector<std::string>{b.a});
  EXPECT_EQ(b.call(b.c, "chan.send", b.line("still here?")),
            refused("not_member", "You are not in that channel."));

  // The owner removes this device: the channel and its thread go, and it is recorded as left.
  (void)b.events->take();
  EXPECT_EQ(b.call(b.a, "chan.send", b.line("B goes", {{"removed", {upper_self}}})),
            empty_answer());
  EXPECT_FALSE(b.channels->get(kChannel).has_value());
  EXPECT_EQ(b.channels->document().left, std::vector<std::string>{kChannel});
  EXPECT_EQ(b.query("select count(*) from chat_lines"), "0");
  EXPECT_EQ(b.query("select count(*) from chat_threads"), "0");
  EXPECT_TRUE(b.events->take().empty());

  // A left channel's lines are not stored, until an announcement adds this device again.
  EXPECT_EQ(b.call(b.a, "chan.send", b.line("anyone?")), empty_answer());
  EXPECT_EQ(b.query("select count(*) from chat_lines"), "0");
  EXPECT_EQ(b.call(b.a, "chan.send", b.line("back", {{"added", {upper_self}}})), empty_answer());
  EXPECT_TRUE(b.channels->get(kChannel).has_value());
  EXPECT_TRUE(b.channels->document().left.empty());
  EXPECT_EQ(b.thread_texts(), "back");
  EXPECT_EQ(b.events->take().size(), 1u);
}

}  // namespace
}  // namespace korvo_client::tolka::peer
