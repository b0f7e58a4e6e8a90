// Tests of the mentions that "chan.send" raises for this device's agents attached to a channel.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "korvo_client/tolka/peer/channel_test_support.h"
#include "korvo_client/tolka/peer/peer_test_support.h"

namespace korvo_client::tolka::peer {
namespace {

using testing::ChannelFixture;
using testing::empty_answer;
using testing::kChannel;
using testing::kThread;
using testing::new_device_id;

// Sends lines to a device with one attached agent and one that is only listed, and checks which of
// them raise a Mention after the Line. The first line teaches the device the channel, and its
// events are discarded before the cases run.
TEST(ChannelSend, AMentionOfAnAttachedListedAgentIsRaisedOnlyForPlainLines) {
  ChannelFixture b;
  ASSERT_EQ(b.call(b.a, "chan.send", b.line("setup")), empty_answer());
  const std::string bot = new_device_id();
  const std::string other = new_device_id();
  ASSERT_TRUE(b.channels->set_agent(kChannel, bot, true));
  b.daemons->set({{.id = other, .name = "other", .handle = nullptr},
                  {.id = bot, .name = "bot", .handle = nullptr}});
  (void)b.events->take();

  const struct {
    const char* label;
    Json params;
    bool mention;
  } kCases[] = {
      {"a plain line", b.line("@Bot, hi @other @bot"), true},
      {"spoken for someone", b.line("@Bot, hi", {{"as", "helper"}}), false},
      {"inside a word", b.line("mail me@bot"), false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(b.call(b.c, "chan.send", c.params), empty_answer());
    const auto events = b.events->take();
    // The Line always comes first; a Mention, where expected, makes the count two.
    ASSERT_EQ(events.size(), c.mention ? 2u : 1u);
    EXPECT_TRUE(std::holds_alternative<Line>(events[0]));
    if (c.mention) {
      EXPECT_EQ(events[1], Event(Mention{kThread, bot, "bot"}));
    }
  }

  // The agent stays listed after this, so attachment alone decides the last check.
  ASSERT_TRUE(b.channels->set_agent(kChannel, bot, false));
  ASSERT_EQ(b.call(b.c, "chan.send", b.line("@bot are you there")), empty_answer());
  EXPECT_EQ(b.events->take().size(), 1u) << "a detached agent is not called on";
}

}  // namespace
}  // namespace korvo_client::tolka::peer
