// Tests of sending: direct lines and channel fan-outs, between local peers on QUIC over
// 127.0.0.1, each with its own stores and a log of what it answered (the owner's membership
// changes are in channel_members_test.cpp).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "korvo_client/tolka/peer/local.h"
#include "korvo_client/tolka/peer/sending_test_support.h"

namespace korvo_client::tolka::peer {
namespace {

using testing::Device;

// Runs whole local peers against each other and checks a send from both ends: the result the
// sender gets, the rows in its store, and what the receiver stored and logged. One test follows a
// direct line through success, a quoted reply and a stopped receiver; the other runs a table of
// channel cases, building fresh devices for each. The helper reduces failures to their names, as
// the errors differ in text from run to run.
std::vector<std::string> failed_names(const Delivery& d) {
  std::vector<std::string> out;
  for (const auto& [name, error] : d.failed) out.push_back(name);
  return out;
}

TEST(Sending, ALineToAContactCarriesItsParamsInOrderAndIsStoredOnlyOnceTaken) {
  Device a("A");
  // Held by pointer so that the test can destroy B midway and then send to it again.
  auto b = std::make_unique<Device>("B");
  a.befriend(*b);
  // A copy taken while B is up; it keeps the ID and ticket needed for the later send, when B is
  // gone.
  const contacts::Contact to_b = *a.directory->contact(b->id());

  const auto sent = a.peer->say_replying(to_b, "hi", "r1", std::nullopt, std::nullopt);
  ASSERT_TRUE(sent.has_value()) << sent.error().message();
  EXPECT_EQ(*sent, (Delivery{.reached = {"B"}, .failed = {}}));
  const auto quoted = a.peer->say_replying(to_b, "yes", "r2", "bot", Quote{"Ann", "x"});
  ASSERT_TRUE(quoted.has_value()) << quoted.error().message();
  EXPECT_EQ(
      b->answered->take(),
      (std::vector<std::string>{
          R"(chat.send {"requestId":"r1","content":"hi","as":null,"reply":null})",
          R"(chat.send {"requestId":"r2","content":"yes","as":"bot","reply":{"who":"Ann","text":"x"}})"}));
  // Columns are joined by "|" and a null prints as nothing, so "|1|||hi|" reads: mine is 1, no
  // who, no agent, the text, no reply.
  EXPECT_EQ(a.query("select thread, mine, who, agent, text, reply from chat_lines order by id"),
            b->id() + "|1|||hi|\n" + b->id() + R"(|1||bot|yes|{"who":"Ann","text":"x"})");

  // Copied before the reset, since the ID is read through B's running peer.
  const std::string b_id = b->id();
  b.reset();  // B stops serving
  const auto unreached = a.peer->send_replying(to_b, "anyone?", "r3", std::nullopt, std::nullopt);
  ASSERT_FALSE(unreached.has_value());
  EXPECT_TRUE(
      unreached.error().message().starts_with("Could not reach " + b_id.substr(0, 8) + ": "))
      << unreached.error().message();
  // Still the two lines from before: the failed send stored nothing.
  EXPECT_EQ(a.query("select count(*) from chat_lines"), "2");
}

// How a channel member answers A's channel line.
enum class Member { Takes, Stopped, NotMember };

// One row of the table: how the members behave and what must hold at A afterwards. `reached` and
// `failed` are compared only when the send succeeds, so rows with an error leave them empty.
struct FanOutCase {
  const char* name;
  std::vector<Member> members;  // B, then C
  std::vector<std::string> reached;
  std::vector<std::string> failed;
  // Empty when the send succeeds; else how A's error begins.
  std::string error;
  bool channel_kept;
  bool line_stored;
};

TEST(Sending, AChannelLineFansOutToEveryMemberContact) {
  const std::vector<FanOutCase> cases = {
      {"everyone takes it", {Member::Takes, Member::Takes}, {"B", "C"}, {}, "", true, true},
      {"one stopped", {Member::Takes, Member::Stopped}, {"B"}, {"C"}, "", true, true},
      {"every member says A left",
       {Member::NotMember, Member::NotMember},
       {},
       {},
       "You are no longer in that channel.",
       false,
       false},
      {"one says A left, one unreachable",
       {Member::NotMember, Member::Stopped},
       {},
       {},
       "Could not reach ",
       true,
       false},
      {"no member contacts", {}, {}, {}, "", true, true},
  };
  for (const FanOutCase& c : cases) {
    SCOPED_TRACE(c.name);
    Device a("A");
    std::vector<std::unique_ptr<Device>> members;
    std::vector<std::string> member_ids;
    const char* names[] = {"B", "C"};
    for (std::size_t i = 0; i < c.members.size(); ++i) {
      members.push_back(std::make_unique<Device>(names[i]));
      a.befriend(*members.back());
      member_ids.push_back(members.back()->id());
    }
    // Fresh IDs that A's directory does not hold: the channel has two members but no member
    // contacts, so no call is made and the line is still stored.
    if (c.members.empty()) member_ids = {testing::new_device_id(), testing::new_device_id()};
    const auto channel = a.channels->create("ops", member_ids);
    ASSERT_TRUE(channel.has_value());
    // The earlier line tells three endings apart: "earlier,hi" when the new line was stored,
    // "earlier" when it was not, and nothing when the thread was forgotten with its channel.
    const std::string thread = "#" + channel->id;
    (void)a.chats->add_replying(thread, "earlier", true, std::nullopt, std::nullopt, std::nullopt,
                                std::nullopt);
    for (std::size_t i = 0; i < c.members.size(); ++i) {
      Device& m = *members[i];
      // Only the peer goes; the device and its stores stay, so A still holds a contact and ticket
      // that lead nowhere.
      if (c.members[i] == Member::Stopped) m.peer.reset();
      if (c.members[i] == Member::NotMember) {
        // It knows the channel from someone else, without A among the members.
        const std::string other = testing::new_device_id();
        // The members given are this device and a fresh ID, which is also the owner, so A's line
        // is refused as not_member.
        m.channels->learn(channel->id, "ops", {}, m.id(), other, other);
      }
    }

    const auto sent = a.peer->say_replying(*channel, "hi", "r1", std::nullopt, std::nullopt);
    if (c.error.empty()) {
      ASSERT_TRUE(sent.has_value()) << sent.error().message();
      EXPECT_EQ(sent->reached, c.reached);
      EXPECT_EQ(failed_names(*sent), c.failed);
      for (const auto& [name, error] : sent->failed) {
        EXPECT_TRUE(error.message().starts_with("Could not reach ")) << error.message();
      }
    } else {
      ASSERT_FALSE(sent.has_value());
      EXPECT_TRUE(sent.error().message().starts_with(c.error)) << sent.error().message();
      if (!c.channel_kept) {
        EXPECT_EQ(sent.error(), TolkaError(TolkaError::Refused{
                                    "not_member", "You are no longer in that channel."}));
      }
    }
    EXPECT_EQ(a.channels->get(channel->id).has_value(), c.channel_kept);
    // With no rows left group_concat gives null, which prints as an empty string.
    EXPECT_EQ(
        a.query("select group_concat(text, ',') from chat_lines where thread = '" + thread + "'"),
        c.line_stored ? "earlier,hi" : (c.channel_kept ? "earlier" : ""));
    for (std::size_t i = 0; i < c.members.size(); ++i) {
      if (c.members[i] != Member::Takes) continue;
      Device& m = *members[i];
      // Stored under the same "#" thread key as at A, but with mine as 0, because here the line
      // came from someone else.
      EXPECT_EQ(m.query("select thread, mine, text from chat_lines"), thread + "|0|hi");
      std::string members_json;
      // Each ID leaves a trailing comma, so A's own ID can follow as the last member. A stopped
      // member is listed too: the params name the whole channel, not just those reached.
      for (const std::string& id : member_ids) members_json += "\"" + id + "\",";
      EXPECT_EQ(
          m.answered->take(),
          std::vector<std::string>{
              R"(chan.send {"channel":")" + channel->id + R"(","name":"ops","members":[)" +
              members_json + "\"" + a.id() + R"("],"owner":")" + a.id() +
              R"(","requestId":"r1","content":"hi","as":null,"reply":null,"added":[],"removed":[]})"});
    }
  }
}

}  // namespace
}  // namespace korvo_client::tolka::peer
