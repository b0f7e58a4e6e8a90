// The open agent conversation against fake tolka agents on 127.0.0.1 through a client node of
// the test's own: opening threads, a connect job's reload and older pages. The watch is in
// conversation_watch_test.cpp, sending, the agent outbox and stopping in
// conversation_send_test.cpp. Every wait is for a condition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/tolka_social/agent_connect.h"
#include "korvo/gui/tolka_social/conversation.h"
#include "korvo/gui/tolka_social/conversation_test_support.h"
#include "korvo/gui/tolka_social/person_links.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo/gui/tolka_social/social_agents.h"
#include "korvo_client/tolka/offline.h"

namespace korvo::gui::tolka_social {
namespace {

using namespace std::chrono_literals;
using session_view::testing::eventually;
using testing::ConversationFixture;
using testing::demo_with;
using testing::item;
using testing::LoggedAgent;
namespace tk = korvo_client::tolka;

TEST(AgentConversations, OpeningStartsAfreshAndShowsWhatTheOfflineStoreRemembers) {
  ConversationFixture f;
  const std::string agent = session_view::testing::hex_id('a');
  // The last argument is the stored "more" flag; it comes back as the snapshot's `more` once the
  // thread opens.
  f.stores.offline->remember_transcript(agent, "12", {item(4, "remembered")}, true);
  (void)add_agent(*f.state, agent, agent);  // no target: the poller connects first
  // Dirties the fields that opening must reset. On a fresh snapshot they would hold their
  // defaults, and the checks below would prove nothing.
  publish(*f.state, [](SocialSnapshot& s) {
    s.notice = "old notice";
    s.load_error = "old error";
    s.loading_older = true;
    s.live_text = "typing";
  });

  open_thread(f.state, chat_rows::AgentThread{agent, "12"});
  auto s = f.snap();
  EXPECT_TRUE(s->loaded);
  EXPECT_TRUE(s->more);
  ASSERT_EQ(s->lines.size(), 1u);
  EXPECT_EQ(s->lines[0].text, "remembered");
  EXPECT_FALSE(s->notice || s->load_error || s->loading_older);
  EXPECT_TRUE(s->live_text.empty());
  // A wait of zero succeeds only when no job is running at this moment, so it shows that the open
  // started none.
  EXPECT_TRUE(jobs::wait_for_jobs_for_testing(0ms)) << "no watch worker without a target";
  EXPECT_TRUE(f.links->calls().empty());

  // A person: its outbox shows, its lines load, its retry revives.
  const std::string person = session_view::testing::hex_id('b');
  // Queued before the thread opens, so the one outbox entry below has to come from the store.
  ASSERT_TRUE(f.stores.offline->queue_replying(person, person, "later", "r1", std::nullopt));
  open_thread(f.state, chat_rows::PersonThread{person});
  s = f.snap();
  EXPECT_FALSE(s->loaded);
  EXPECT_TRUE(s->lines.empty());
  ASSERT_EQ(s->outbox.size(), 1u);
  // The list is compared in order: the lines are asked for first, then the retry is revived. The
  // agent thread opened earlier added no call.
  EXPECT_EQ(f.links->calls(), (std::vector<std::string>{"load_thread", "revive " + person}));
}

TEST(AgentConversations, AConnectJobKeepsAnUnwatchedOpenConversationCurrent) {
  LoggedAgent logged("");  // the demo: its lists load, so the connection leaves it online
  ConversationFixture f;
  // Takes the place of the fixture's recording links, so the job works on real links over the same
  // stores.
  f.state->links = std::make_shared<PersonLinks>(*f.state, f.dir.path(), f.stores, f.chat);
  const auto token = f.follow(logged, true);
  // The conversation starts with no lines, so the two found afterwards come from the job's single
  // transcript request.
  f.show({}, false);
  // Runs on the test's thread, which is why the checks follow without a wait. The last argument
  // names the open conversation to reload.
  connect_agent(*f.state, f.agent_id, *f.target, token, std::string("12"));
  EXPECT_EQ(logged.of("transcript").size(), 1u);
  ASSERT_EQ(f.snap()->lines.size(), 2u);
  EXPECT_TRUE(f.snap()->loaded);
  EXPECT_TRUE(f.stores.offline->transcript(f.agent_id, "12").has_value());
}

TEST(AgentConversations, OlderPagesAreAskedForOnlyWhenThereIsOneToAskFor) {
  LoggedAgent logged(demo_with(""));
  ConversationFixture f;
  f.follow(logged, true);
  // Each row breaks one condition for asking. Without lines, for example, there is no oldest id to
  // ask before, though `more` is true.
  const struct {
    const char* name;
    std::vector<tk::TranscriptItem> lines;
    bool more;
    bool loading;
    bool person;
  } refused[] = {
      {"no lines", {}, true, false, false},
      {"nothing more", {item(5, "e")}, false, false, false},
      {"a page loads", {item(5, "e")}, true, true, false},
      {"a person thread", {item(5, "e")}, true, false, true},
  };
  for (const auto& c : refused) {
    f.show(c.lines, c.more);
    publish(*f.state, [&](SocialSnapshot& s) {
      s.loading_older = c.loading;
      if (c.person) s.open = chat_rows::PersonThread{"p"};
    });
    // The comparison is of snapshot pointers, not contents: a refused call must not publish even
    // an identical snapshot.
    const auto before = f.snap();
    load_older(f.state);
    EXPECT_EQ(f.snap(), before) << c.name;
  }
  // Jobs are waited out before the log is read; otherwise a page started by mistake could send its
  // request after the check.
  EXPECT_TRUE(jobs::wait_for_jobs_for_testing(60s));
  EXPECT_TRUE(logged.of("transcript").empty());

  // The oldest line shown is 5, so the request says before 5. The fake answers with 1 and 2 and no
  // more, and these go in front: 1, 2, 5, 6.
  f.show({item(5, "e"), item(6, "f")}, true);
  load_older(f.state);
  EXPECT_TRUE(f.snap()->loading_older);
  ASSERT_TRUE(eventually([&] { return !f.snap()->loading_older; }));
  const auto asked = logged.of("transcript");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].params.find(R"("before":5)"), std::string::npos) << asked[0].params;
  std::vector<std::uint64_t> ids;
  for (const auto& line : f.snap()->lines) ids.push_back(line.id);
  EXPECT_EQ(ids, (std::vector<std::uint64_t>{1, 2, 5, 6}));
  EXPECT_FALSE(f.snap()->more);

  // A refused thread leaves nothing loading.
  f.show({item(5, "e")}, true);
  {
    // The inner scope limits the refusal to this one call. No worker exists afterwards to clear
    // the flag, so it is checked at once.
    jobs::RefuseThreadsForTesting refuse;
    load_older(f.state);
  }
  EXPECT_FALSE(f.snap()->loading_older);
  EXPECT_EQ(f.snap()->notice, std::string(jobs::kSpawnFailed));
}

TEST(AgentConversations, APageThatArrivesAfterAnotherThreadOpenedIsDropped) {
  // The pause holds the answer back for 300 ms, so the page is still on its way when the other
  // thread opens.
  LoggedAgent logged(demo_with(R"("transcript": {"steps": [{"pause_ms": 300},
      {"result": {"items": [{"id": 1, "role": "user", "text": "old", "tools": []}],
                  "more": false}}]})"));
  ConversationFixture f;
  f.follow(logged, true);
  f.show({item(5, "e")}, true);
  load_older(f.state);
  open_thread(f.state, chat_rows::PersonThread{"p"});
  // Opening clears the flag itself rather than leaving it to the page that is still under way.
  EXPECT_FALSE(f.snap()->loading_older);
  // Seeing the request logged and then the jobs ended proves that the page was asked for and dealt
  // with. Without both waits, empty lines could just mean that it had not arrived yet.
  ASSERT_TRUE(eventually([&] { return logged.of("transcript").size() == 1; }));
  EXPECT_TRUE(jobs::wait_for_jobs_for_testing(60s));
  EXPECT_TRUE(f.snap()->lines.empty());
}

}  // namespace
}  // namespace korvo::gui::tolka_social
