/*
 * Checks which line is chosen as the newest and how its title and author are filled in. The
 * fixture supplies one contact, one channel and one agent conversation. A test then puts person
 * and channel lines into the fake threads and agent answers into a real offline store, and asks
 * latest() again after each change.
 */
#include "korvo/gui/tolka_social/latest_line.h"

#include <gtest/gtest.h>

#include "korvo/gui/session_view/chat_test_fakes.h"
#include "korvo_client/tolka/offline.h"
#include "korvo_client/tolka/store_test_support.h"
#include "testing/temp_dir.h"

namespace korvo::gui::tolka_social {
namespace {

using korvo_client::tolka::ItemRole;
using korvo_client::tolka::TranscriptItem;
using session_view::ChatSummary;

// The sender is "p1", the fixture's contact, so a line that is not one's own can be shown under
// the name Ann.
session_view::Line stored(bool mine, std::string text, std::uint64_t at) {
  session_view::Line line;
  line.mine = mine;
  line.text = std::move(text);
  line.at = at;
  line.who = "p1";
  return line;
}

TranscriptItem answer(ItemRole role, std::string text, std::uint64_t at) {
  TranscriptItem item;
  item.role = role;
  item.text = std::move(text);
  item.at = at;
  return item;
}

// The ids here are the keys the tests store under: "p1" for the person, "#g" for channel "g", and
// "a1" with "c1" for the agent's transcript.
struct LatestFixture {
  LatestFixture()
      : offline(korvo_client::tolka::offline::Offline::open(
            korvo_client::tolka::store_test::open_db(dir.path()), dir.path())) {
    chat_rows::ContactRow ann;
    ann.contact.id = "p1";
    ann.contact.name = "Ann";
    snapshot.contacts.push_back(ann);
    chat_rows::ChannelRow general;
    general.channel.id = "g";
    general.channel.name = "general";
    snapshot.channel_rows.push_back(general);
    AgentRow agent;
    agent.id = "a1";
    agent.name = "Builder";
    korvo_client::tolka::Agent conversation;
    conversation.id = "c1";
    conversation.name = "main";
    agent.agents.push_back(conversation);
    snapshot.agents.push_back(agent);
  }
  std::optional<ChatSummary> latest() const {
    return latest_chat_line(snapshot, threads, offline.get());
  }

  // Must stay above `offline`: the store is opened inside this directory during construction and,
  // as members are destroyed in reverse, is released before the directory.
  korvo_testing::TempDir dir;
  std::shared_ptr<korvo_client::tolka::offline::Offline> offline;
  SocialSnapshot snapshot;
  session_view::testing::FakeThreads threads;
};

TEST(LatestChatLine, NothingGivesNoneAndAnOwnNewestLineIsYours) {
  LatestFixture f;
  EXPECT_EQ(f.latest(), std::nullopt);
  f.threads.lasts["p1"] = stored(true, "see you", 100);
  const auto newest = f.latest();
  ASSERT_TRUE(newest);
  EXPECT_EQ(newest->author, "you");
  EXPECT_EQ(newest->title, "Ann");
}

TEST(LatestChatLine, AnAgentsNewestNonBlankAnswerCountsAndEqualTimesGoToTheLaterOne) {
  LatestFixture f;
  // Read from the end, the item at 80 is blank, the one at 70 has an error and the one at 60 is
  // the user's, so the answer at 50 is taken.
  f.offline->remember_transcript(
      "a1", "c1",
      {answer(ItemRole::Assistant, "the answer", 50), answer(ItemRole::User, "and?", 60),
       [] {
         auto failed = answer(ItemRole::Assistant, "partial", 70);
         failed.error = "stopped";
         return failed;
       }(),
       answer(ItemRole::Assistant, " \n ", 80)},
      false);
  auto newest = f.latest();
  ASSERT_TRUE(newest);
  EXPECT_EQ(newest->kind, ChatSummary::Kind::Agent);
  EXPECT_EQ(newest->text, "the answer");
  EXPECT_EQ(newest->at, 50u);
  EXPECT_EQ(newest->title, "Builder");
  EXPECT_EQ(newest->author, "main");

  // Person, channel and agent now all stand at 50, so only their order in the candidate list
  // decides.
  f.threads.lasts["p1"] = stored(false, "person", 50);
  f.threads.lasts["#g"] = stored(false, "channel", 50);
  newest = f.latest();
  ASSERT_TRUE(newest);
  EXPECT_EQ(newest->text, "the answer") << "the agent's came last among equal times";
  // A time of 51 against 50 is enough for the channel to win over the agent's later place in the
  // list.
  f.threads.lasts["#g"] = stored(false, "channel", 51);
  EXPECT_EQ(f.latest()->text, "channel");
  EXPECT_EQ(f.latest()->author, "Ann") << "the sender's contact name";
}

}  // namespace
}  // namespace korvo::gui::tolka_social
