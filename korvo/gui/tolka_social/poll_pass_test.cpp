/*
 * Drives poll_once with real stores in a temporary directory, a hand-fed peer and links that
 * record their calls, so the recorded list tells which steps a pass took. The PeerEvents tests
 * cover what is queued, what wakes the poller and which channel a mention finds. The wake signal
 * and the event queue are shared by the process, so the tests drain them before relying on them.
 */
#include "korvo/gui/tolka_social/poll_pass.h"

#include <gtest/gtest.h>

#include <mutex>

#include "korvo/gui/tolka_social/peer_events.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo/gui/tolka_social/signals.h"
#include "korvo/gui/tolka_social/social_agents.h"
#include "korvo/gui/tolka_social/social_test_links.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo_client/tolka/channels.h"
#include "korvo_client/tolka/chat.h"
#include "korvo_client/tolka/contacts.h"
#include "korvo_client/tolka/stores.h"
#include "testing/temp_dir.h"

namespace korvo::gui::tolka_social {
namespace {

using Calls = std::vector<std::string>;

class FakePolledPeer final : public PolledPeer {
 public:
  std::vector<std::string> take_heard() override {
    std::scoped_lock lock(mu);
    // Hands each ID out once, so a second pass does not repeat the first one's calls.
    return std::exchange(heard, {});
  }
  std::string device_id() const override { return "dev-own"; }
  bool online() const override { return true; }

  std::mutex mu;
  std::vector<std::string> heard;  // guarded by mu
};

struct PollFixture {
  PollFixture() : stores(korvo_client::tolka::open_stores(dir.path())) {
    state.links = links;
    // Reads the fixture's peer at each pass, so a test can set it after the fixture is built.
    sources = {stores.contacts, stores.chats, stores.channels, [this] { return peer; }};
  }
  void pass() { poll_once(state, sources, Instant{}, true); }

  // Must stay above stores, which are opened in this directory while the members are initialized
  // in order.
  korvo_testing::TempDir dir;
  korvo_client::tolka::Stores stores;
  std::shared_ptr<RecordingLinks> links = std::make_shared<RecordingLinks>();
  std::shared_ptr<FakePolledPeer> peer;  // none until "started"
  SocialState state;
  PollSources sources;
};

// Without a peer both the heard list and the presence check are skipped, which leaves load_thread
// as the only recorded call.
TEST(PollPass, BeforeThePeerStartsRowsAreBuiltButNobodyIsChecked) {
  PollFixture f;
  ASSERT_TRUE(f.stores.contacts->add("p1", "Ann", std::nullopt));
  f.pass();
  const auto s = snapshot(f.state);
  ASSERT_EQ(s->contacts.size(), 1u);
  EXPECT_EQ(s->contacts[0].contact.name, "Ann");
  EXPECT_FALSE(s->peer_running);
  EXPECT_EQ(f.links->calls(), Calls{"load_thread"});
}

TEST(PollPass, AnUnchangedPassPublishesNothingAndAnotherOpenThreadRebuilds) {
  PollFixture f;
  f.peer = std::make_shared<FakePolledPeer>();
  ASSERT_TRUE(f.stores.contacts->add("p1", "Ann", std::nullopt));
  f.pass();
  const auto first = snapshot(f.state);
  EXPECT_TRUE(first->peer_running);
  EXPECT_EQ(first->device_id, "dev-own");
  f.links->clear();

  f.pass();
  // Compares the snapshot pointers, not their contents: the same pointer means nothing was
  // published in between.
  EXPECT_EQ(snapshot(f.state), first);
  EXPECT_EQ(f.links->calls(), Calls{"presence active"}) << "checks run in every pass";

  f.links->clear();
  // No store changes here; the open thread alone makes the fingerprint differ.
  publish(f.state, [](SocialSnapshot& s) { s.open = chat_rows::PersonThread{"p1"}; });
  f.pass();
  EXPECT_EQ(f.links->calls(), (Calls{"presence active", "load_thread"}));

  f.links->clear();
  // Moves the chats' change counter. The line counts as unread although p1 is the open thread.
  ASSERT_TRUE(f.stores.chats->add_replying("p1", "hi", false, std::nullopt, std::nullopt,
                                           std::nullopt, std::nullopt));
  f.pass();
  EXPECT_EQ(snapshot(f.state)->contacts[0].unread, 1u) << "a new line is a store change";
}

TEST(PollPass, AHeardAgentIsWokenAndAHeardPersonRetriedAndDelivered) {
  PollFixture f;
  f.peer = std::make_shared<FakePolledPeer>();
  ASSERT_TRUE(f.stores.contacts->add("p1", "Ann", std::nullopt));
  add_agent(f.state, "a1", "a1");
  // Drops a wake left by the setup, so the one seen after the pass comes from the heard agent.
  take_wake();
  // One ID per route: a1 is watched and only woken, p1 is a contact and is revived and delivered
  // to, and the stranger is only revived.
  f.peer->heard = {"a1", "p1", "stranger"};
  f.pass();
  EXPECT_TRUE(take_wake());
  EXPECT_EQ(f.links->calls(), (Calls{"revive p1", "deliver p1", "revive stranger",
                                     "presence active", "load_thread"}));
}

TEST(PeerEvents, LinesQueueAndWakeAMentionThatCannotStartShowsTheNotice) {
  SocialState state;
  take_peer_events();
  take_wake();
  on_peer_event(state, korvo_client::tolka::peer::Knock{"x"});
  on_peer_event(state, korvo_client::tolka::peer::Line{"p1", "p1", "Ann", "hi", std::nullopt});
  EXPECT_TRUE(take_wake());
  const auto events = take_peer_events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<korvo_client::tolka::peer::Knock>(events[0]));
  EXPECT_TRUE(take_peer_events().empty());
  {
    // Thread starts are refused until this goes out of scope, so the mention after the block can
    // get its job.
    jobs::RefuseThreadsForTesting refuse;
    on_peer_event(state, korvo_client::tolka::peer::Mention{"#c", "a1", "helper"});
  }
  EXPECT_EQ(snapshot(state)->notice, "failed to spawn thread");
  EXPECT_TRUE(take_peer_events().empty()) << "a mention is no window event";
  on_peer_event(state, korvo_client::tolka::peer::Mention{"#c", "a1", "helper"});
  // The job refers to the local state, so it has to end before the test returns.
  EXPECT_TRUE(jobs::wait_for_jobs_for_testing(std::chrono::seconds(60))) << "the next one runs";
}

TEST(PeerEvents, AMentionIsAnsweredOnlyInAKnownChannelWithTheAgentAttached) {
  korvo_testing::TempDir dir;
  auto stores = korvo_client::tolka::open_stores(dir.path());
  auto made = stores.channels->create("general", {});
  ASSERT_TRUE(made) << made.error().message();
  ASSERT_TRUE(stores.channels->set_agent(made->id, "a1", true));
  using korvo_client::tolka::peer::Mention;
  const auto channel = "#" + made->id;
  // The first mention passes; the others fail one check each: a2 is not attached, "nope" is
  // unknown, and the last thread lacks the "#".
  EXPECT_EQ(mention_channel(*stores.channels, Mention{channel, "a1", "x"}), made->id);
  EXPECT_EQ(mention_channel(*stores.channels, Mention{channel, "a2", "x"}), std::nullopt);
  EXPECT_EQ(mention_channel(*stores.channels, Mention{"#nope", "a1", "x"}), std::nullopt);
  EXPECT_EQ(mention_channel(*stores.channels, Mention{made->id, "a1", "x"}), std::nullopt)
      << "a person's thread";
}

}  // namespace
}  // namespace korvo::gui::tolka_social
