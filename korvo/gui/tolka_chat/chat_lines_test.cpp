// The chat page's decisions on a snapshot's lines: reply splits and quotes, a gone thread, and
// threads by key text.
#include "korvo/gui/tolka_chat/chat_lines.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvo::gui::tolka_chat {
namespace {

using korvo_client::tolka::ItemRole;

// Leaves reply, speaker and the other fields at their defaults, so a test sets just what its case
// is about.
TranscriptItem line(std::uint64_t id, ItemRole role, std::string text) {
  TranscriptItem item;
  item.id = id;
  item.role = role;
  item.text = std::move(text);
  return item;
}

TEST(SplitReply, TakesAStructuredReplyOrTheInlineFormOfAUserLineInAnAgentConversation) {
  // Its text "sure" has no inline form, so the split can only come from the reply field; the case
  // also runs with agent_thread false, which must not matter here.
  TranscriptItem structured = line(1, ItemRole::Peer, "sure");
  structured.reply = Quote{"Bo", "lunch?"};
  const std::string inline_form = "> Ann: hi\n\nthanks";
  // The peer and person-thread cases reuse the accepted text, so role and thread kind alone turn
  // them down. An empty who is accepted because only the quoted part has to be non-empty: in "> :
  // hi" the separator is found at 0 and "hi" follows it.
  const struct {
    const char* name;
    TranscriptItem item;
    bool agent_thread;
    std::optional<ReplySplit> split;
  } kCases[] = {
      {"structured reply", structured, false, ReplySplit{"Bo", "lunch?", "sure"}},
      {"inline, user line, agent conversation", line(2, ItemRole::User, inline_form), true,
       ReplySplit{"Ann", "hi", "thanks"}},
      {"inline on a peer line", line(3, ItemRole::Peer, inline_form), true, std::nullopt},
      {"inline in a person thread", line(4, ItemRole::User, inline_form), false, std::nullopt},
      {"a line break in the head", line(5, ItemRole::User, "> Ann: hi\nthere\n\nthanks"), true,
       std::nullopt},
      {"nothing after \": \"", line(6, ItemRole::User, "> Ann: \n\nthanks"), true, std::nullopt},
      {"an empty who", line(7, ItemRole::User, "> : hi\n\nok"), true, ReplySplit{"", "hi", "ok"}},
      {"no blank line", line(8, ItemRole::User, "> Ann: hi"), true, std::nullopt},
      {"only the mark", line(9, ItemRole::User, "> "), true, std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(split_reply(c.item, c.agent_thread), c.split);
  }
}

TEST(QuoteLine, QuotesALinesOwnWordsUnderItsAuthorAndNothingForAnUnknownId) {
  // Holds both an inline quote and a speaker, so one line shows the body coming from the split and
  // the author from the speaker.
  TranscriptItem agent_user = line(1, ItemRole::User, "> Ann: hi\n\nthanks");
  agent_user.speaker = "scout";
  // 300 characters are there to be shortened. The expected value comes from Quote::of itself, so
  // the test does not fix the limit.
  TranscriptItem long_words = line(3, ItemRole::Peer, std::string(300, 'w'));
  const std::vector<TranscriptItem> lines{agent_user, line(2, ItemRole::Assistant, "done"),
                                          long_words};
  const struct {
    const char* name;
    std::uint64_t id;
    bool agent_thread;
    std::optional<Quote> quote;
  } kCases[] = {
      {"a split line gives its body, the speaker its author", 1, true, Quote{"scout", "thanks"}},
      {"an assistant's line under the peer label", 2, true, Quote{"Bea", "done"}},
      {"outside an agent conversation the whole text", 1, false,
       Quote::of("scout", "> Ann: hi\n\nthanks")},
      {"shortened", 3, false, Quote::of("Bea", std::string(300, 'w'))},
      {"an unknown id", 9, true, std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // "you" appears in no expected quote: the user line has a speaker, and the speaker has to win
    // over the own label.
    EXPECT_EQ(quote_line(lines, c.id, "you", "Bea", c.agent_thread), c.quote);
  }
}

TEST(OpenThreadGone, AChannelOrAnAgentLeftTheChatAPersonNever) {
  // No contacts are added, so the person case shows that a missing contact does not make the
  // thread gone.
  ChatSocial s;
  s.channel_rows.push_back({});
  s.channel_rows.back().channel.id = "c1";
  s.agents.push_back({});
  s.agents.back().id = "d1";
  // The conversation "a1" is listed nowhere; under "d1" the thread still has to count as present,
  // since the agent's row decides.
  const struct {
    const char* name;
    OpenThread open;
    bool gone;
  } kCases[] = {
      {"nothing open", chat_rows::NoThread{}, true},
      {"a listed channel", chat_rows::ChannelThread{"c1"}, false},
      {"a channel left", chat_rows::ChannelThread{"c2"}, true},
      {"a listed agent", chat_rows::AgentThread{"d1", "a1"}, false},
      {"an agent gone", chat_rows::AgentThread{"d2", "a1"}, true},
      {"a person not listed", chat_rows::PersonThread{"p9"}, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    s.open = c.open;
    EXPECT_EQ(open_thread_gone(s), c.gone);
  }
}

TEST(ThreadOfKey, AHashNamesAChannelAnythingElseAPerson) {
  EXPECT_EQ(thread_of_key("#c1"), OpenThread(chat_rows::ChannelThread{"c1"}));
  // The mark alone still names a channel, with an empty id, and must not fall through to a person.
  EXPECT_EQ(thread_of_key("#"), OpenThread(chat_rows::ChannelThread{""}));
  const std::string device(64, 'b');
  EXPECT_EQ(thread_of_key(device), OpenThread(chat_rows::PersonThread{device}));
}

}  // namespace
}  // namespace korvo::gui::tolka_chat
