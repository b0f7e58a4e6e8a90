// Tests of the local peer on QUIC over 127.0.0.1: peers built side by side serving their stores
// to each other, presence, the contact probe, and the process's one peer.
#include "korvo_client/tolka/peer/local.h"

#include <gtest/gtest.h>

#include <asio/ip/address_v4.hpp>
#include <future>
#include <string>
#include <vector>

#include "korvo_client/tolka/node/node_test_support.h"
#include "korvo_client/tolka/peer/peer_test_support.h"
#include "korvo_client/tolka/target.h"

namespace korvo_client::tolka::peer {
namespace {

using testing::EventLog;
using testing::hook_into;

korvo_p2p::UdpEndpoint loopback_any_port() {
  return {asio::ip::address_v4::loopback(), 0};
}

// One device's configuration directory: its stores, and the options of a peer on them.
struct Home {
  korvo_testing::TempDir tmp;
  korvo_db::Db db = store_test::open_db(tmp.path());
  std::shared_ptr<contacts::Directory> directory = contacts::Directory::open(db, tmp.path());
  std::shared_ptr<chat::Chats> chats = chat::Chats::open(db, tmp.path());
  std::shared_ptr<channels::Channels> channels = channels::Channels::open(db, tmp.path());
  std::shared_ptr<EventLog> events = std::make_shared<EventLog>();

  Options options(std::string nickname) const {
    return Options{.dir = tmp.path() / "tolka",
                   .nickname = std::move(nickname),
                   .relays = std::vector<std::string>{},
                   .directory = directory,
                   .chats = chats,
                   .channels = channels,
                   .on_event = hook_into(events),
                   .on_answered = {},
                   .taking_calls = true,
                   .bind_addr = loopback_any_port()};
  }

  std::shared_ptr<Local> build(std::string nickname) const {
    auto built = Local::build(options(std::move(nickname)));
    EXPECT_TRUE(built.has_value()) << built.error().message();
    return built ? *built : nullptr;
  }
};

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

TEST(LocalPeer, TheProcessKeepsTheFirstPeerThatStarts) {
  Home failing;
  std::filesystem::create_directories(failing.tmp.path() / "tolka");
  korvo_testing::write_file(failing.tmp.path() / "tolka" / "identity.key", std::string(31, 'k'));
  const auto failed = Local::start(failing.options("broken"));
  ASSERT_FALSE(failed.has_value());
  const auto* start_error = failed.error().get_if<TolkaError::Start>();
  ASSERT_NE(start_error, nullptr);
  EXPECT_TRUE(start_error->text.starts_with("could not use the identity key: ")) << start_error->text;
  EXPECT_TRUE(start_error->text.ends_with("is not 32 bytes")) << start_error->text;
  EXPECT_EQ(local(), nullptr);

  // Concurrent starts build one peer between them.
  std::vector<Home> homes(4);
  std::vector<std::future<std::shared_ptr<Local>>> starting;
  for (auto& home : homes) {
    starting.push_back(std::async(std::launch::async, [&home] {
      auto started = Local::start(home.options("first"));
      return started ? *started : nullptr;
    }));
  }
  std::vector<std::shared_ptr<Local>> started;
  for (auto& f : starting) started.push_back(f.get());
  ASSERT_NE(started[0], nullptr);
  for (const auto& s : started) EXPECT_EQ(s, started[0]);
  EXPECT_EQ(local(), started[0]);

  Home other;
  const auto again = Local::start(other.options("second"));
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, started[0]);
  Home caller;
  const auto probe = caller.build("caller");
  ASSERT_TRUE(probe);
  const auto health = probe->node().call(started[0]->node().addr(), "health", Json::object());
  ASSERT_TRUE(health.has_value());
  EXPECT_EQ((*health)["nickname"], "first");
}

}  // namespace
}  // namespace korvo_client::tolka::peer
