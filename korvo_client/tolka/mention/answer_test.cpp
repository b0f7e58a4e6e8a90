// Tests of a mention's prompt and answer: the prompt's exact text, and the cursor and the line
// window against the fake agent. The wait's outcomes are in answer_wait_test.cpp.
#include "korvo_client/tolka/mention/answer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvo_client/json.h"
#include "korvo_client/tolka/agent_test_support.h"
#include "korvo_client/tolka/chat.h"
#include "korvo_client/tolka/mention/answer_test_support.h"

namespace korvo_client::tolka::mention {
namespace {

using answer_test::ChatFixture;
using answer_test::speaker_of;
using answer_test::SteppedClock;

// The whole text is compared, header included, so any change of wording or spacing in `prompt` has
// to be made here as well. The second line carries a quote, which shows where the reply part goes:
// after the speaker and before the colon.
TEST(MentionPrompt, HeaderThenOneLinePerChatLineWithItsQuote) {
  std::vector<chat::Line> lines(2);
  lines[0].id = 1;
  lines[0].text = "hi";
  lines[0].who = "Ann";
  lines[1].id = 2;
  lines[1].text = "yes";
  lines[1].who = "Bo";
  lines[1].reply = Quote{"Ann", "hi"};
  EXPECT_EQ(prompt("bot", "the channel #ops", lines, speaker_of),
            "You are bot, taking part in the channel #ops. You were mentioned. Everything below "
            "was said there since you last looked. Reply to what was asked of you; your reply is "
            "posted in the conversation for everyone in it, so write it to them, briefly.\n\n"
            "Ann: hi\n"
            "Bo (replying to Ann: \"hi\"): yes\n");
}

// The methods in the order the fake received them. A request without a method becomes "?", so it
// still takes its place in the sequence.
std::vector<std::string> methods_of(const korvo_testing::fake_tolka::FakeTolka& fake) {
  std::vector<std::string> out;
  for (const auto& r : fake.requests()) out.push_back(r.method.value_or("?"));
  return out;
}

// The content of the first "message" request. Later ones are not looked at, so each run that is
// checked needs a fake of its own.
std::string sent_prompt(const korvo_testing::fake_tolka::FakeTolka& fake) {
  for (const auto& r : fake.requests()) {
    if (r.method == "message") return parse_json(r.params).value()["content"];
  }
  return "";
}

// Two answers run over one chat store, each against a fresh fake agent, so the second run learns
// what was already shown from the cursor the first one left in the store.
TEST(MentionAnswer, AFirstMentionShowsTheLast40LinesInANewConversationAndTheNextOnlyWhatFollowed) {
  testing::AgentNet net;
  ChatFixture store;
  const std::string thread = "#00000000000000aa";
  for (int i = 1; i <= 100; ++i) store.say(thread, "Ann", "line " + std::to_string(i));
  SteppedClock clock;
  const Job job{.chats = store.chats,
                .agent = nullptr,
                .key = "agent-key",
                .name = "bot",
                .thread = thread,
                .place = "the channel #ops",
                .request = "q1"};

  // The demo agent never says anything new: each wait ends after 45 s.
  auto first_fake = net.fake();
  // Only the agent differs between the two jobs. Thread and key stay the same, and those two are
  // what the cursor is looked up by.
  Job first = job;
  first.agent = agent_of(net.agent(*first_fake));
  EXPECT_EQ(answer(first, speaker_of, clock.pacing()).error().message(),
            "bot did not answer in time.");
  const auto first_methods = methods_of(*first_fake);
  // An ASSERT, because the next check forms `begin() + 3`, which would run past the end of a
  // shorter list.
  ASSERT_GE(first_methods.size(), 3u);
  // Only the first three are compared, as the wait that follows sends requests of its own. The
  // transcript is read before the message goes out, so that older items can be told from the
  // agent's reaction.
  EXPECT_EQ(std::vector<std::string>(first_methods.begin(), first_methods.begin() + 3),
            (std::vector<std::string>{"sessions.create", "transcript", "message"}));
  const std::string shown = sent_prompt(*first_fake);
  EXPECT_TRUE(shown.ends_with("\n\nAnn: line 61\n" +
                              [] {
                                std::string rest;
                                for (int i = 62; i <= 100; ++i)
                                  rest += "Ann: line " + std::to_string(i) + "\n";
                                return rest;
                              }()))
      << shown;
  // The cursor moved although the answer timed out. It holds the new conversation's id and 100,
  // the id of the last line shown.
  EXPECT_EQ(store.chats->cursor(thread, "agent-key"), (chat::Cursor{"2", 100}));
  // Read from the table too, so the cursor is known to be written to the database.
  EXPECT_EQ(store.query("select thread, daemon, session, through from chat_cursors"),
            thread + "|agent-key|2|100");

  // This line gets id 101, the only one past the cursor.
  store.say(thread, "Bo", "@bot again");
  auto second_fake = net.fake();
  Job second = job;
  second.agent = agent_of(net.agent(*second_fake));
  // This fake stays silent as well, so the result is again an error; what matters here is what was
  // sent.
  EXPECT_FALSE(answer(second, speaker_of, clock.pacing()));
  const auto second_methods = methods_of(*second_fake);
  EXPECT_EQ(std::ranges::count(second_methods, "sessions.create"), 0);
  EXPECT_TRUE(sent_prompt(*second_fake).ends_with("briefly.\n\nBo: @bot again\n"));
  // The conversation stays "2" while the line id goes from 100 to 101.
  EXPECT_EQ(store.chats->cursor(thread, "agent-key"), (chat::Cursor{"2", 101}));
}

}  // namespace
}  // namespace korvo_client::tolka::mention
