// Tests of the person side with other devices on 127.0.0.1: this device's peer started by the
// chat state's links, persons served by `tolka-cli serve` in their own homes (added by the
// tickets they print), and a fake tolka agent. The back-off runs on a clock moved by hand; every
// wait is for a condition. The process keeps the first peer that started, so each test needs a
// process of its own, as ctest gives it.
#include <gtest/gtest.h>

#include <asio/ip/address_v4.hpp>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "korvo/gui/session_view/contact_ops.h"
#include "korvo/gui/session_view/line_send.h"
#include "korvo/gui/session_view/person_reach.h"
#include "korvo/gui/session_view/person_test_support.h"
#include "korvo/gui/tolka_social/connect_target.h"
#include "korvo/gui/tolka_social/peer_start.h"
#include "korvo/gui/tolka_social/person_links.h"
#include "korvo/gui/tolka_social/social_agents.h"
#include "korvo_client/tolka/channels.h"
#include "korvo_client/tolka/chat.h"
#include "korvo_client/tolka/node/identity.h"
#include "korvo_client/tolka/peer/local.h"
#include "korvo_client/tolka/target.h"
#include "testing/fake_tolka/fake_tolka.h"
#include "tools/tolka_cli/served_peer_test_support.h"

namespace korvo::gui::session_view {
namespace {

using namespace std::chrono_literals;
using chat_rows::ChannelThread;
using chat_rows::PersonThread;
using korvo_client::Json;
using testing::eventually;
using tolka_social::Presence;
namespace peer = korvo_client::tolka::peer;
namespace tolka = korvo_client::tolka;

// This device: the person side on its own stores, with its peer started through the links.
struct PeerFixture {
  PeerFixture() {
    state->offline = stores.offline;
    chat = make_person_chat(
        state, stores, [c = clock] { return c->now(); }, [a = active] { return a->load(); });
    state->links = std::make_shared<tolka_social::PersonLinks>(
        *state, dir.path(), stores, chat,
        tolka_social::LocalLinks::NetworkForTesting{
            korvo_p2p::UdpEndpoint(asio::ip::address_v4::loopback(), 0),
            std::vector<std::string>{}});
  }
  ~PeerFixture() {
    EXPECT_TRUE(jobs::wait_for_jobs_for_testing(120s));
    state->links = std::make_shared<tolka_social::ChatLinks>();
  }

  // Starts this device's peer; false when the process already runs another one.
  bool start() {
    if (peer::local()) return false;
    auto started = tolka_social::ensure_peer(*state);
    EXPECT_TRUE(started) << started.error().message();
    return started.has_value();
  }
  std::string id() const { return peer::local()->id(); }
  std::shared_ptr<const tolka_social::SocialSnapshot> snap() const {
    return tolka_social::snapshot(*state);
  }
  void open(tolka_social::OpenThread thread) {
    tolka_social::publish(*state, [&](auto& s) { s.open = thread; });
  }
  void settle() { ASSERT_TRUE(jobs::wait_for_jobs_for_testing(120s)); }
  std::optional<Presence> presence(const std::string& id) {
    std::scoped_lock lock(state->mu);
    auto it = state->presence.find(id);
    return it == state->presence.end() ? std::nullopt : std::optional(it->second);
  }
  tolka_social::ContactRetry retry(const std::string& id) {
    std::scoped_lock lock(state->mu);
    return tolka_social::retry_for(*state, id);
  }
  std::vector<std::string> outbox(const std::string& id) {
    std::vector<std::string> out;
    for (const Queued& q : person_outbox(*chat, id)) out.push_back(q.text);
    return out;
  }

  korvo_testing::TempDir dir;
  tolka::Stores stores = tolka::open_stores(dir.path());
  std::shared_ptr<tolka_social::SocialState> state = std::make_shared<tolka_social::SocialState>();
  std::shared_ptr<testing::TestClock> clock = std::make_shared<testing::TestClock>();
  std::shared_ptr<std::atomic<bool>> active = std::make_shared<std::atomic<bool>>(true);
  std::shared_ptr<PersonChat> chat;
};

// A person's device served in `home`, which knows this device as "A".
struct Person {
  Person(const std::filesystem::path& home, const std::string& a_id)
      : served(std::make_unique<tolka_cli::testing::ServedPeer>(home.string())) {
    const Json hello = served->next();
    EXPECT_TRUE(hello.is_object()) << served->err();
    id = hello["id"].get<std::string>();
    ticket = hello["ticket"].get<std::string>();
    command(R"({"command":"add","id":")" + a_id + R"(","name":"A"})");
  }
  // Sends a command and skips printed lines up to its answer.
  void command(const std::string& line) {
    served->send(line);
    for (Json out = served->next(); !out.is_discarded(); out = served->next()) {
      if (out.contains("done") || out.contains("error")) {
        EXPECT_TRUE(out.contains("done")) << out.dump();
        return;
      }
    }
    ADD_FAILURE() << "the served peer ended";
  }
  // Ends the server; reading its output to the end lets it finish its writes.
  void stop() {
    std::thread drain([this] {
      while (!served->next().is_discarded()) {
      }
    });
    EXPECT_EQ(served->finish(), 0);
    drain.join();
  }

  std::unique_ptr<tolka_cli::testing::ServedPeer> served;
  std::string id;
  std::string ticket;
};

std::vector<std::string> texts_of(const std::vector<Line>& lines) {
  std::vector<std::string> out;
  for (const Line& l : lines) out.push_back(l.text);
  return out;
}

TEST(PersonPeers, LinesForAStoppedPersonWaitAndGoOutInOrderOnceItIsBack) {
  PeerFixture f;
  if (!f.start()) GTEST_SKIP() << "a peer already runs in this process";
  korvo_testing::TempDir homes;
  Person b(homes.path() / "b", f.id());
  ASSERT_TRUE(f.stores.contacts->add(b.id, "B", b.ticket));
  b.stop();
  const PersonThread to_b{b.id};
  f.open(to_b);

  spawn_send(f.chat, to_b, "first", std::nullopt);
  f.settle();
  EXPECT_EQ(f.outbox(b.id), std::vector<std::string>{"first"});
  EXPECT_EQ(f.snap()->sent, 1u);
  EXPECT_EQ(f.snap()->notice, std::nullopt);
  EXPECT_EQ(f.presence(b.id), Presence::Unreachable);
  EXPECT_EQ(f.retry(b.id).backoff.failures, 1u);

  spawn_send(f.chat, to_b, "second", std::nullopt);
  f.settle();
  EXPECT_EQ(f.outbox(b.id), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(f.retry(b.id).backoff.failures, 1u) << "queued without a try";
  EXPECT_EQ(f.snap()->outbox.size(), 2u);

  // B is back, at a new address.
  Person b_again(homes.path() / "b", f.id());
  ASSERT_EQ(b_again.id, b.id);
  ASSERT_TRUE(f.stores.contacts->add(b.id, "B", b_again.ticket));
  f.clock->advance(29s);
  spawn_presence_check(f.chat, f.clock->now(), true);
  f.settle();
  EXPECT_EQ(f.presence(b.id), Presence::Unreachable) << "not due before 30 s";
  f.clock->advance(1s);
  spawn_presence_check(f.chat, f.clock->now(), true);
  ASSERT_TRUE(eventually([&] { return f.outbox(b.id).empty(); }));
  f.settle();
  EXPECT_EQ(f.presence(b.id), Presence::Allowed);
  EXPECT_TRUE(f.snap()->outbox.empty());

  spawn_send(f.chat, to_b, "third", std::nullopt);
  f.settle();
  EXPECT_TRUE(f.outbox(b.id).empty()) << "sent at once";
  EXPECT_EQ(f.snap()->sent, 3u);
  ASSERT_EQ(f.snap()->lines.size(), 3u);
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
  EXPECT_EQ(f.presence(b.id), std::nullopt);

  ASSERT_TRUE(create_channel(*f.chat, "ops", {}));
  const std::string channel = f.stores.channels->list().front().id;
  invite_to_channel(f.chat, channel, b.id);
  ASSERT_TRUE(eventually([&] { return f.presence(b.id).has_value(); }));
  f.settle();
  EXPECT_EQ(f.presence(b.id), Presence::Allowed);
  EXPECT_EQ(f.snap()->notice, std::nullopt);
  ASSERT_EQ(f.snap()->channel_rows.size(), 1u);
  EXPECT_EQ(f.snap()->channel_rows[0].channel.members, std::vector<std::string>{b.id});
}

TEST(PersonPeers, TheOperationsTexts) {
  PeerFixture f;
  if (!f.start()) GTEST_SKIP() << "a peer already runs in this process";
  korvo_testing::TempDir homes;

  EXPECT_EQ(submit_tolka_input(f.chat, f.id(), "me"), "That is this device's own ID.");

  auto fake = korvo_testing::fake_tolka::FakeTolka::start(korvo_testing::fake_tolka::demo_script());
  ASSERT_TRUE(fake) << fake.error();
  EXPECT_EQ(submit_tolka_input(f.chat, (*fake)->ticket(), "agent"), std::nullopt);
  f.settle();
  EXPECT_EQ(f.snap()->panel_notice, std::string(tolka_social::kAgentNotPerson));
  EXPECT_FALSE(f.stores.contacts->contact((*fake)->id()));

  const auto ghost = tolka::node::device_id(homes.path() / "ghost");
  ASSERT_TRUE(ghost);
  EXPECT_EQ(submit_tolka_input(f.chat, *ghost, "Ghost"), std::nullopt);
  f.settle();
  EXPECT_TRUE(f.stores.contacts->contact(*ghost)) << "added though out of reach";
  EXPECT_EQ(f.snap()->panel_notice, std::nullopt);

  Person b(homes.path() / "b", f.id());
  Person c(homes.path() / "c", f.id());
  Person d(homes.path() / "d", f.id());
  for (const Person* p : {&b, &c, &d}) {
    const std::string name = p == &b ? "B" : p == &c ? "C" : "D";
    ASSERT_TRUE(f.stores.contacts->add(p->id, name, p->ticket));
  }
  b.command(R"({"command":"taking_calls","on":false})");
  c.command(R"({"command":"taking_calls","on":false})");
  ASSERT_TRUE(create_channel(*f.chat, "ops", {b.id, c.id, d.id}));
  const std::string channel = f.stores.channels->list().front().id;
  f.open(ChannelThread{channel});
  spawn_send(f.chat, ChannelThread{channel}, "hello all", std::nullopt);
  f.settle();
  EXPECT_EQ(f.snap()->notice, "Not delivered to B, C.");
  EXPECT_EQ(f.snap()->sent, 1u);

  ASSERT_TRUE(f.stores.contacts->remove(d.id));
  invite_to_channel(f.chat, channel, d.id);
  f.settle();
  EXPECT_EQ(f.snap()->notice, "That contact is no longer in the list.");
}

// A connected agent that answers `answer` once `release` is set.
class HeldAgent final : public tolka::mention::Agent {
 public:
  std::expected<tolka::Session, TolkaError> create_session() const override {
    tolka::Session s;
    s.id = "5";
    return s;
  }
  std::expected<std::vector<TranscriptItem>, TolkaError> transcript(
      std::string_view) const override {
    std::scoped_lock lock(mu);
    std::vector<TranscriptItem> items;
    if (asked) {
      TranscriptItem reply;
      reply.id = 1;
      reply.role = tolka::ItemRole::Assistant;
      reply.text = "forty-two";
      items.push_back(reply);
    }
    return items;
  }
  std::expected<void, TolkaError> send_message(std::string_view, std::string_view,
                                               std::string_view) const override {
    std::unique_lock lock(mu);
    cv.wait(lock, [&] { return release; });
    asked = true;
    return {};
  }
  std::expected<std::vector<tolka::Session>, TolkaError> sessions() const override {
    return std::vector<tolka::Session>{};
  }
  void let_go() {
    {
      std::scoped_lock lock(mu);
      release = true;
    }
    cv.notify_all();
  }

  mutable std::mutex mu;
  mutable std::condition_variable cv;
  bool release = false;
  mutable bool asked = false;
};

// The mention's wait on a clock of its own that moves only when the answer sleeps.
tolka::mention::Pacing stepped_pacing() {
  auto at = std::make_shared<std::atomic<std::int64_t>>(0);
  return tolka::mention::Pacing{
      .now =
          [at] {
            return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(at->load()));
          },
      .sleep =
          [at](std::chrono::steady_clock::duration d) {
            at->fetch_add(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count());
          }};
}

struct MentionFixture : PeerFixture {
  // "bot", followed, and attached to the empty channel "ops", which is open.
  void set_up(const korvo_testing::fake_tolka::FakeTolka& fake, bool attach) {
    stores.offline->remember_agent(fake.id(), "bot", {});
    tolka_social::add_agent(*state, fake.id(), fake.ticket());
    ASSERT_TRUE(create_channel(*chat, "ops", {}));
    channel = stores.channels->list().front().id;
    if (attach) {
      ASSERT_TRUE(stores.channels->set_agent(channel, fake.id(), true));
    }
    open(ChannelThread{channel});
    chat->pacing = stepped_pacing();
  }
  void connect(const korvo_testing::fake_tolka::FakeTolka& fake) {
    auto target = tolka::parse_target(fake.ticket());
    ASSERT_TRUE(target);
    auto connected = std::make_shared<const tolka_social::ConnectTarget>(
        tolka_social::ConnectTarget{tolka::Tolka{*target, peer::local()->node()}});
    std::scoped_lock lock(state->mu);
    for (auto& entry : state->watched) {
      if (entry.id == fake.id()) entry.target = connected;
    }
  }
  std::vector<Line> lines() { return stores.chats->lines("#" + channel); }
  std::string channel;
};

TEST(PersonPeers, AnAttachedConnectedAgentAnswersAMentionAsThisDevicesLineInItsName) {
  MentionFixture f;
  if (!f.start()) GTEST_SKIP() << "a peer already runs in this process";
  auto fake = korvo_testing::fake_tolka::FakeTolka::start(korvo_testing::fake_tolka::demo_script());
  ASSERT_TRUE(fake) << fake.error();
  f.set_up(**fake, /*attach=*/true);
  f.connect(**fake);
  auto agent = std::make_shared<HeldAgent>();
  f.chat->agent_client = [agent](const tolka_social::ConnectTarget&) { return agent; };

  spawn_send(f.chat, ChannelThread{f.channel}, "@bot what?", std::nullopt);
  ASSERT_TRUE(eventually([&] { return !tolka_social::answering_here(*f.snap()).empty(); }));
  EXPECT_EQ(tolka_social::answering_here(*f.snap()), std::vector<std::string>{"bot"});
  agent->let_go();
  f.settle();
  EXPECT_TRUE(f.snap()->answering.empty());
  EXPECT_EQ(f.snap()->notice, std::nullopt);
  const auto lines = f.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].text, "forty-two");
  EXPECT_TRUE(lines[1].mine);
  EXPECT_EQ(lines[1].agent, "bot");
  ASSERT_EQ(f.snap()->lines.size(), 2u);
  EXPECT_EQ(f.snap()->lines[1].speaker, "bot");
}

struct MentionCase {
  const char* name;
  bool attach;
  bool connect;
  std::optional<std::string> notice;
  bool asked_the_fake;
};

TEST(PersonPeers, AMentionOfAnAgentNotAttachedNotConnectedOrSilent) {
  MentionFixture f;
  if (!f.start()) GTEST_SKIP() << "a peer already runs in this process";
  const std::vector<MentionCase> cases = {
      {"not attached", false, true, std::nullopt, false},
      {"attached, not connected", true, false, "bot is not connected.", false},
      // The demo agent never says anything new: the real client reaches it and gives up.
      {"attached, connected, silent", true, true, "bot did not answer in time.", true},
  };
  for (const MentionCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto fake =
        korvo_testing::fake_tolka::FakeTolka::start(korvo_testing::fake_tolka::demo_script());
    ASSERT_TRUE(fake) << fake.error();
    if (!f.channel.empty()) leave_channel(*f.chat, f.channel);
    f.set_up(**fake, c.attach);
    if (c.connect) {
      f.connect(**fake);
    }
    tolka_social::publish(*f.state, [](auto& s) { s.notice.reset(); });
    spawn_send(f.chat, ChannelThread{f.channel}, "@bot what?", std::nullopt);
    f.settle();
    EXPECT_EQ(f.snap()->notice, c.notice);
    EXPECT_TRUE(f.snap()->answering.empty());
    EXPECT_EQ(texts_of(f.lines()), std::vector<std::string>{"@bot what?"});
    bool asked = false;
    for (const auto& r : (*fake)->requests()) asked = asked || r.method == "message";
    EXPECT_EQ(asked, c.asked_the_fake);
  }
}

TEST(PersonPeers, AttachingAndDetachingAnAgentIsAnnouncedInTheChannel) {
  MentionFixture f;
  if (!f.start()) GTEST_SKIP() << "a peer already runs in this process";
  auto fake = korvo_testing::fake_tolka::FakeTolka::start(korvo_testing::fake_tolka::demo_script());
  ASSERT_TRUE(fake) << fake.error();
  f.set_up(**fake, /*attach=*/false);

  set_channel_agent(f.chat, f.channel, (*fake)->id(), true);
  f.settle();
  set_channel_agent(f.chat, f.channel, (*fake)->id(), false);
  f.settle();
  EXPECT_EQ(
      texts_of(f.lines()),
      (std::vector<std::string>{"bot joined the channel. Name it with @bot to ask it something.",
                                "bot left the channel."}));
  EXPECT_EQ(f.lines()[0].agent, "bot");
  EXPECT_TRUE(f.stores.channels->agents(f.channel).empty());
  EXPECT_EQ(f.snap()->lines.size(), 2u);

  const std::string gone = f.channel;
  leave_channel(*f.chat, gone);
  set_channel_agent(f.chat, gone, (*fake)->id(), true);
  f.settle();
  EXPECT_TRUE(f.stores.chats->lines("#" + gone).empty());
  EXPECT_EQ(f.snap()->notice, std::nullopt);
}

}  // namespace
}  // namespace korvo::gui::session_view
