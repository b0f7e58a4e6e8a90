// Tests of the peer service's "health" and "pair.request": who this is, whether the caller is a
// person contact, and pair requests, which come only from agents and keep only their own ticket.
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

TEST(PeerService, HealthSaysWhoThisIsAndWhetherTheCallerIsAPersonContact) {
  PeerFixture b;
  const std::string person = new_device_id();
  const std::string agent = new_device_id();
  ASSERT_TRUE(b.directory->add(person, "A", std::nullopt).has_value());
  (void)b.directory->pair(agent, "build box", std::nullopt);
  // The agent is fully accepted, so its `allowed` of false below comes from its being an agent and
  // not from a pending request.
  ASSERT_EQ(b.directory->accept(agent), contacts::Accepted::Agent);

  // Gives the answer as JSON text, or the error code if refused. Comparing text pins the order of
  // the keys as well as their values. The params are an empty array, which health does not read.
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
  // Even a contact gets this refusal, since the method name is looked up only after the
  // taking-calls check and apart from who is calling.
  EXPECT_EQ(b.call(person, "sessions"),
            refused("unknown_method",
                    "This is a korvo, not a tolka agent: it only takes chat messages."));
}

TEST(PeerService, PairRequestsComeOnlyFromAgentsAndKeepOnlyTheirOwnTicket) {
  PeerFixture b;
  const std::string agent = new_device_id();
  const auto bad = refused("bad_request", "Only a tolka agent can ask to be connected.");
  EXPECT_EQ(b.call(agent, "pair.request", {{"kind", "person"}}), bad);
  // The word "daemon" as an array element is not a `kind` key, so it does not count.
  EXPECT_EQ(b.call(agent, "pair.request", Json::array({"daemon"})), bad);
  EXPECT_EQ(b.call(agent, "pair.request", {{"kind", 1}}), bad);
  // A refused request leaves nothing in the directory for the user to accept.
  EXPECT_TRUE(b.directory->requests().empty());

  // A well-formed ticket that names some other device, so only the comparison with the caller's ID
  // can reject it.
  const std::string other_ticket =
      korvo_p2p::to_ticket({korvo_p2p::EndpointId::parse(new_device_id()).value(), {}, {}});
  const Json pending{{"status", "pending"}, {"nickname", "B"}};
  EXPECT_EQ(b.call(agent, "pair.request",
                   {{"kind", "daemon"}, {"label", "box"}, {"ticket", other_ticket}}),
            pending);
  ASSERT_EQ(b.directory->requests().size(), 1u);
  // The foreign ticket is dropped but the request itself stands, label included.
  EXPECT_EQ(b.directory->requests()[0].ticket, std::nullopt);
  EXPECT_EQ(b.directory->requests()[0].label, "box");
  EXPECT_EQ(b.events->take(), (std::vector<Event>{Knock{agent}}));

  const std::string own_ticket =
      korvo_p2p::to_ticket({korvo_p2p::EndpointId::parse(agent).value(), {}, {}});
  // The same agent asks again with a ticket that names itself: the pending request takes the
  // ticket over.
  EXPECT_EQ(b.call(agent, "pair.request", {{"kind", "daemon"}, {"ticket", own_ticket}}), pending);
  EXPECT_EQ(b.directory->requests()[0].ticket, own_ticket);
  EXPECT_TRUE(b.events->take().empty()) << "a renewed request is not new";

  ASSERT_EQ(b.directory->accept(agent), contacts::Accepted::Agent);
  // Asking again after acceptance reports the new state, which is how the agent learns of it.
  EXPECT_EQ(b.call(agent, "pair.request", {{"kind", "daemon"}}),
            (Json{{"status", "accepted"}, {"nickname", "B"}}));
  const std::string declined = new_device_id();
  (void)b.call(declined, "pair.request", {{"kind", "daemon"}});
  // Dismissing is remembered: the next request from this device is answered "declined" and does
  // not become pending again.
  ASSERT_TRUE(b.directory->dismiss(declined).has_value());
  EXPECT_EQ(b.call(declined, "pair.request", {{"kind", "daemon"}}),
            (Json{{"status", "declined"}, {"nickname", "B"}}));
}

}  // namespace
}  // namespace korvo_client::tolka::peer
