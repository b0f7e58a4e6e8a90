// Tests of the person side with other devices on 127.0.0.1: this device's peer started by the
// chat state's links, and persons served by `tolka-cli serve` in their own homes (added by the
// tickets they print). The back-off runs on a clock moved by hand; every wait is for a
// condition. The process keeps the first peer that started, so each test needs a process of its
// own, as ctest gives it. The mentions of agents are in mention_peers_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvo/gui/session_view/channel_ops.h"
#include "korvo/gui/session_view/contact_ops.h"
#include "korvo/gui/session_view/line_send.h"
#include "korvo/gui/session_view/person_peers_test_support.h"
#include "korvo/gui/session_view/person_reach.h"
#include "korvo/gui/session_view/served_person_test_support.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo_client/tolka/channels.h"
#include "korvo_client/tolka/chat.h"
#include "korvo_client/tolka/node/identity.h"
#include "testing/fake_tolka/fake_tolka.h"

namespace korvo::gui::session_view {
namespace {

using namespace std::chrono_literals;
using chat_rows::ChannelThread;
using chat_rows::PersonThread;
using testing::eventually;
using testing::PeerFixture;
using testing::Person;
using testing::texts_of;
using tolka_social::Presence;
namespace tolka = korvo_client::tolka;

// The first line is tried and fails, which records one failure and the presence Unreachable. The
// second is queued on the strength of that presence alone. The retry falls due 30 s after the
// failure, so a check at 29 s does nothing and one at 30 s finds B and starts the delivery.
TEST(PersonPeers, LinesForAStoppedPersonWaitAndGoOutInOrderOnceItIsBack) {
  PeerFixture f;
  if (!f.start()) GTEST_SKIP() << "a peer already runs in this process";
  korvo_testing::TempDir homes;
  Person b(homes.path() / "b", f.id());
  ASSERT_TRUE(f.stores.contacts->add(b.id, "B", b.ticket));
  // B is stopped after its ticket was stored, so the contact points at an address where nobody
  // answers.
  b.stop();
  const PersonThread to_b{b.id};
  f.open(to_b);

  spawn_send(f.chat, to_b, "first", std::nullopt);
  f.settle();
  EXPECT_EQ(f.outbox(b.id), std::vector<std::string>{"first"});
  EXPECT_EQ(f.snap()->sent, 1u);
  EXPECT_EQ(f.snap()->notice, std::nullopt);
  EXPECT_EQ(f.presence(b.id), Presence::Unreachable);
  // B's presence was still unknown for the first line, so that line was really tried, and this is
  // the failure it left.
  EXPECT_EQ(f.retry(b.id).backoff.failures, 1u);

  spawn_send(f.chat, to_b, "second", std::nullopt);
  f.settle();
  EXPECT_EQ(f.outbox(b.id), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(f.retry(b.id).backoff.failures, 1u) << "queued without a try";
  EXPECT_EQ(f.snap()->outbox.size(), 2u);

  // B is back, at a new address.
  Person b_again(homes.path() / "b", f.id());
  // The identity lives in the home directory, so starting again from the same home gives the same
  // ID, and the queued lines still belong to it.
  ASSERT_EQ(b_again.id, b.id);
  // The new ticket carries the new address. With the old one the check at 30 s would look for B
  // where it no longer is.
  ASSERT_TRUE(f.stores.contacts->add(b.id, "B", b_again.ticket));
  f.clock->advance(29s);
  spawn_presence_check(f.chat, f.clock->now(), true);
  f.settle();
  EXPECT_EQ(f.presence(b.id), Presence::Unreachable) << "not due before 30 s";
  f.clock->advance(1s);
  spawn_presence_check(f.chat, f.clock->now(), true);
  ASSERT_TRUE(eventually([&] { return f.outbox(b.id).empty(); }));
  // The outbox is empty as soon as the last line is settled, but the worker still refreshes the
  // snapshot and reloads the thread after that.
  f.settle();
  EXPECT_EQ(f.presence(b.id), Presence::Allowed);
  EXPECT_TRUE(f.snap()->outbox.empty());

  spawn_send(f.chat, to_b, "third", std::nullopt);
  f.settle();
  EXPECT_TRUE(f.outbox(b.id).empty()) << "sent at once";
  // "first" and "second" were counted when they were queued and "third" when it was sent.
  // Delivering a queued line does not count it again.
  EXPECT_EQ(f.snap()->sent, 3u);
  ASSERT_EQ(f.snap()->lines.size(), 3u);
  // B is stopped before its stores are opened from the same directory, so they are not read beside
  // the process that serves them. In B's stores the thread is keyed by this device's ID.
  b_again.stop();
  EXPECT_EQ(texts_of(tolka::open_stores(homes.path() / "b").chats->lines(f.id())),
            (std::vector<std::string>{"first", "second", "third"}));
}

TEST(PersonPeers, WhileInactiveOnlyAMemberChangesPassChecks) {
  PeerFixture f;
  if (!f.start()) GTEST_SKIP() << "a peer already runs in this process";
  korvo_testing::TempDir homes;
  Person b(homes.path() / "b", f.id());
  ASSERT_TRUE(f.stores.contacts->add(b.id, "B", b.ticket));
  f.active->store(false);
  spawn_presence_check(f.chat, f.clock->now(), f.chat->active());
  f.settle();
  // No presence at all, rather than Unreachable, shows that B was not even tried.
  EXPECT_EQ(f.presence(b.id), std::nullopt);

  ASSERT_TRUE(create_channel(*f.chat, "ops", {}));
  const std::string channel = f.stores.channels->list().front().id;
  // The chat is still inactive here, so a presence that appears now can only come from the
  // invitation.
  invite_to_channel(f.chat, channel, b.id);
  ASSERT_TRUE(eventually([&] { return f.presence(b.id).has_value(); }));
  f.settle();
  EXPECT_EQ(f.presence(b.id), Presence::Allowed);
  EXPECT_EQ(f.snap()->notice, std::nullopt);
  ASSERT_EQ(f.snap()->channel_rows.size(), 1u);
  EXPECT_EQ(f.snap()->channel_rows[0].channel.members, std::vector<std::string>{b.id});
}

// Some refusals are returned at once by submit_tolka_input. Others are found by a job, in which
// case the call returns nullopt and the text arrives later in the snapshot, so those are read
// after settle.
TEST(PersonPeers, TheOperationsTexts) {
  PeerFixture f;
  if (!f.start()) GTEST_SKIP() << "a peer already runs in this process";
  korvo_testing::TempDir homes;

  EXPECT_EQ(submit_tolka_input(f.chat, f.id(), "me"), "That is this device's own ID.");

  auto fake = korvo_testing::fake_tolka::FakeTolka::start(korvo_testing::fake_tolka::demo_script());
  ASSERT_TRUE(fake) << fake.error();
  // The ticket is well formed, so it is accepted first. That an agent and not a person answers is
  // learned only by asking it.
  EXPECT_EQ(submit_tolka_input(f.chat, (*fake)->ticket(), "agent"), std::nullopt);
  f.settle();
  EXPECT_EQ(f.snap()->panel_notice, std::string(tolka_social::kAgentNotPerson));
  EXPECT_FALSE(f.stores.contacts->contact((*fake)->id()));

  // This makes an identity in a home that nobody serves: a valid ID that cannot be reached.
  const auto ghost = tolka::node::device_id(homes.path() / "ghost");
  ASSERT_TRUE(ghost);
  EXPECT_EQ(submit_tolka_input(f.chat, *ghost, "Ghost"), std::nullopt);
  f.settle();
  EXPECT_TRUE(f.stores.contacts->contact(*ghost)) << "added though out of reach";
  // The successful addition also clears the notice that the agent left behind.
  EXPECT_EQ(f.snap()->panel_notice, std::nullopt);

  Person b(homes.path() / "b", f.id());
  Person c(homes.path() / "c", f.id());
  Person d(homes.path() / "d", f.id());
  for (const Person* p : {&b, &c, &d}) {
    const std::string name = p == &b ? "B" : p == &c ? "C" : "D";
    ASSERT_TRUE(f.stores.contacts->add(p->id, name, p->ticket));
  }
  // B and C keep running but take no calls, while D does, so the notice has to name exactly the
  // two that missed the line.
  b.command(R"({"command":"taking_calls","on":false})");
  c.command(R"({"command":"taking_calls","on":false})");
  ASSERT_TRUE(create_channel(*f.chat, "ops", {b.id, c.id, d.id}));
  const std::string channel = f.stores.channels->list().front().id;
  f.open(ChannelThread{channel});
  spawn_send(f.chat, ChannelThread{channel}, "hello all", std::nullopt);
  f.settle();
  EXPECT_EQ(f.snap()->notice, "Not delivered to B, C.");
  // The line counts as sent although two of the three members missed it.
  EXPECT_EQ(f.snap()->sent, 1u);

  // D is taken out of the contact store directly, so the invitation meets an ID that no longer has
  // a contact. invite_to_channel returns nothing, and its refusal shows up as a notice.
  ASSERT_TRUE(f.stores.contacts->remove(d.id));
  invite_to_channel(f.chat, channel, d.id);
  f.settle();
  EXPECT_EQ(f.snap()->notice, "That contact is no longer in the list.");
}

}  // namespace
}  // namespace korvo::gui::session_view
