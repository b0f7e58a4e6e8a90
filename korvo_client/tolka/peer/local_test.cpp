// Tests of the local peer on QUIC over 127.0.0.1: peers built side by side serving their stores
// to each other, presence and the contact probe.
#include "korvo_client/tolka/peer/local.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvo_client/tolka/node/node_test_support.h"
#include "korvo_client/tolka/peer/home_test_support.h"
#include "korvo_client/tolka/target.h"

namespace korvo_client::tolka::peer {
namespace {

using testing::Home;

std::optional<wire::WireError> refusal_of(const std::expected<Json, node::CallError>& answer) {
  if (answer || !answer.error().refusal()) return std::nullopt;
  return *answer.error().refusal();
}

TEST(LocalPeer, PeersServeTheirStoresToEachOtherAndHearTheirContacts) {
  Home home_a;
  Home home_b;
  const auto a = home_a.build("A");
  const auto b = home_b.build("B");
  ASSERT_TRUE(a && b);
  std::atomic<int> wakes = 0;
  b->on_heard([&] { ++wakes; });
  const auto to_b = b->node().addr();

  EXPECT_EQ(refusal_of(a->node().call(to_b, "chat.send", {{"content", "hi"}}))->code,
            "unauthorized");
  EXPECT_EQ(home_b.events->take(), (std::vector<Event>{Knock{a->id()}}));
  EXPECT_TRUE(b->take_heard().empty());

  ASSERT_TRUE(home_b.directory->add(a->id(), "A", std::nullopt).has_value());
  EXPECT_EQ(a->node().call(to_b, "chat.send", {{"content", "hi"}, {"requestId", "r1"}}),
            Json::object());
  EXPECT_EQ(store_test::query(home_b.db, "select thread, mine, who, agent, text from chat_lines"),
            a->id() + "|0|||hi");
  EXPECT_EQ(home_b.events->take(),
            (std::vector<Event>{Line{a->id(), a->id(), "A", "hi", std::nullopt}}));
  const auto health = a->node().call(to_b, "health", Json::object());
  ASSERT_TRUE(health.has_value());
  EXPECT_EQ(health->dump(),
            R"({"name":"tolka","kind":"korvo","version":"2026.11.2","api":3,"allowed":true,)"
            R"("nickname":"B"})");
  EXPECT_EQ(wakes.load(), 1);
  EXPECT_EQ(b->take_heard(), std::vector<std::string>{a->id()});

  // B probes A by its ticket: A has not added B.
  const auto checked =
      b->check(contacts::Contact{.id = a->id(), .name = "A", .ticket = a->node().ticket()});
  ASSERT_TRUE(checked.has_value()) << checked.error().message();
  EXPECT_EQ(checked->nickname, "A");
  EXPECT_FALSE(checked->allowed);
  const auto unreadable = b->check(contacts::Contact{.id = "not an id", .name = "X", .ticket = {}});
  ASSERT_FALSE(unreadable.has_value());
  EXPECT_EQ(unreadable.error(), parse_target("not an id").error());

  b->taking_calls->store(false);
  EXPECT_EQ(refusal_of(a->node().call(to_b, "health", Json::object())),
            wire::WireError("unavailable", "That korvo is not taking calls."));
  EXPECT_EQ(b->take_heard(), std::vector<std::string>{a->id()});
}

}  // namespace
}  // namespace korvo_client::tolka::peer
