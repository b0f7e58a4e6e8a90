// Tests of mentions of tolka agents in a channel of the person side, with this device's peer on
// 127.0.0.1 and fake tolka agents: the answer of an attached, connected agent as this device's
// line, the notices when it cannot answer, and the channel's notes when an agent joins or
// leaves. The process keeps the first peer that started, so each test needs a process of its
// own, as ctest gives it.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/session_view/channel_ops.h"
#include "korvo/gui/session_view/line_send.h"
#include "korvo/gui/session_view/mention_test_support.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo/gui/tolka_social/social_agents.h"
#include "korvo_client/tolka/channels.h"
#include "korvo_client/tolka/chat.h"
#include "testing/fake_tolka/fake_tolka.h"

namespace korvo::gui::session_view {
namespace {

using chat_rows::ChannelThread;
using testing::eventually;
using testing::MentionFixture;
using testing::texts_of;
namespace tolka = korvo_client::tolka;

// A connected agent that answers `answer` once `release` is set.
class HeldAgent final : public tolka::mention::Agent {
 public:
  std::expected<tolka::Session, TolkaError> create_session() const override {
    tolka::Session s;
    s.id = "5";
    return s;
  }
  // Empty until the question has been sent, so "forty-two" can only appear as something new after
  // it.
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
  // Holds the answer open until let_go, giving the test time to see the answering mark. The wait
  // releases `mu`, so transcript can still be read meanwhile.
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
  // The flag is set under the mutex so that a waiter cannot miss it between checking the predicate
  // and going to sleep.
  void let_go() {
    {
      std::scoped_lock lock(mu);
      release = true;
    }
    cv.notify_all();
  }

  // Mutable because the Agent overrides are const yet must lock, wait and set `asked`; `release`
  // is written by the non-const let_go alone and needs no such mark.
  mutable std::mutex mu;
  mutable std::condition_variable cv;
  bool release = false;
  mutable bool asked = false;
};

TEST(PersonPeers, AnAttachedConnectedAgentAnswersAMentionAsThisDevicesLineInItsName) {
  MentionFixture f;
  if (!f.start()) GTEST_SKIP() << "a peer already runs in this process";
  auto fake = korvo_testing::fake_tolka::FakeTolka::start(korvo_testing::fake_tolka::demo_script());
  ASSERT_TRUE(fake) << fake.error();
  // set_up must precede connect: it adds the watched entry whose target connect fills in.
  f.set_up(**fake, /*attach=*/true);
  f.connect(**fake);
  auto agent = std::make_shared<HeldAgent>();
  // Replaces the client but not the connection: answer_mention still needs a target before it
  // calls agent_client, which is why connect is called above.
  f.chat->agent_client = [agent](const tolka_social::ConnectTarget&) { return agent; };

  spawn_send(f.chat, ChannelThread{f.channel}, "@bot what?", std::nullopt);
  // The mark is set on a worker thread, so it is polled for. The agent is still held, so the mark
  // cannot vanish before the next check.
  ASSERT_TRUE(eventually([&] { return !tolka_social::answering_here(*f.snap()).empty(); }));
  EXPECT_EQ(tolka_social::answering_here(*f.snap()), std::vector<std::string>{"bot"});
  // Without this the agent would wait forever, and the checks below need a finished answer.
  agent->let_go();
  f.settle();
  EXPECT_TRUE(f.snap()->answering.empty());
  EXPECT_EQ(f.snap()->notice, std::nullopt);
  const auto lines = f.lines();
  // The question and its answer, checked first in the store and then in the published snapshot,
  // where the agent's name must appear as the speaker.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].text, "forty-two");
  EXPECT_TRUE(lines[1].mine);
  EXPECT_EQ(lines[1].agent, "bot");
  ASSERT_EQ(f.snap()->lines.size(), 2u);
  EXPECT_EQ(f.snap()->lines[1].speaker, "bot");
}

// `attach` and `connect` choose the agent's state; `notice` and `asked_the_fake` are what must
// follow from it.
struct MentionCase {
  const char* name;
  bool attach;
  bool connect;
  std::optional<std::string> notice;
  bool asked_the_fake;
};

// Runs the cases on one peer, since the process keeps just one, with a new fake agent and a new
// channel for each. The stepped clock from set_up lets the silent case reach its time limit
// without waiting it out.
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
    // Empty only before the first case. Later cases leave the old channel first, because set_up
    // takes the front of the channel list as the one it created.
    if (!f.channel.empty()) leave_channel(*f.chat, f.channel);
    f.set_up(**fake, c.attach);
    if (c.connect) {
      f.connect(**fake);
    }
    // Clears the last case's notice, so that "bot is not connected." from the second case cannot
    // be mistaken for a result of the third.
    tolka_social::publish(*f.state, [](auto& s) { s.notice.reset(); });
    spawn_send(f.chat, ChannelThread{f.channel}, "@bot what?", std::nullopt);
    f.settle();
    EXPECT_EQ(f.snap()->notice, c.notice);
    EXPECT_TRUE(f.snap()->answering.empty());
    // The question is stored in all three cases, and no answer line may join it.
    EXPECT_EQ(texts_of(f.lines()), std::vector<std::string>{"@bot what?"});
    bool asked = false;
    // Shows how far the mention got: the unconnected agent is turned down before a client is made,
    // so its fake sees no "message" request, while the silent one does.
    for (const auto& r : (*fake)->requests()) asked = asked || r.method == "message";
    EXPECT_EQ(asked, c.asked_the_fake);
  }
}

TEST(PersonPeers, AttachingAndDetachingAnAgentIsAnnouncedInTheChannel) {
  MentionFixture f;
  if (!f.start()) GTEST_SKIP() << "a peer already runs in this process";
  auto fake = korvo_testing::fake_tolka::FakeTolka::start(korvo_testing::fake_tolka::demo_script());
  ASSERT_TRUE(fake) << fake.error();
  // Starts unattached, so the join below is a real change made by set_channel_agent and not by the
  // fixture.
  f.set_up(**fake, /*attach=*/false);

  set_channel_agent(f.chat, f.channel, (*fake)->id(), true);
  // Letting the join finish before the leave starts fixes the order of the two notes compared
  // below.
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

  // Attaching to a channel already left must do nothing visible: no line under its old thread key
  // and no notice.
  const std::string gone = f.channel;
  leave_channel(*f.chat, gone);
  set_channel_agent(f.chat, gone, (*fake)->id(), true);
  f.settle();
  EXPECT_TRUE(f.stores.chats->lines("#" + gone).empty());
  EXPECT_EQ(f.snap()->notice, std::nullopt);
}

}  // namespace
}  // namespace korvo::gui::session_view
