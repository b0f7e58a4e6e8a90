// Tests of a mention's prompt and answer: the prompt's exact text, the cursor and the line window
// against the fake agent, and the wait's outcomes on a stepped clock.
#include "korvo_client/tolka/mention/answer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "korvo_client/json.h"
#include "korvo_client/tolka/agent_test_support.h"
#include "korvo_client/tolka/chat.h"
#include "korvo_client/tolka/store_test_support.h"
#include "testing/temp_dir.h"

namespace korvo_client::tolka::mention {
namespace {

using std::chrono::seconds;
using std::chrono::steady_clock;

// A clock that moves only when the answer sleeps.
struct SteppedClock {
  steady_clock::time_point at{};
  steady_clock::time_point start = at;
  Pacing pacing() {
    return Pacing{.now = [this] { return at; },
                  .sleep = [this](steady_clock::duration d) { at += d; }};
  }
  long long elapsed() const { return std::chrono::duration_cast<seconds>(at - start).count(); }
};

std::string speaker_of(const chat::Line& line) { return line.who.value_or("me"); }

struct ChatFixture {
  korvo_testing::TempDir tmp;
  korvo_db::Db db = store_test::open_db(tmp.path());
  std::shared_ptr<chat::Chats> chats = chat::Chats::open(db, tmp.path());

  void say(const std::string& thread, const std::string& who, const std::string& text) {
    ASSERT_TRUE(
        chats->add_replying(thread, text, false, std::nullopt, who, std::nullopt, std::nullopt));
  }
  std::string query(const std::string& sql) { return store_test::query(db, sql); }
};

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

std::vector<std::string> methods_of(const korvo_testing::fake_tolka::FakeTolka& fake) {
  std::vector<std::string> out;
  for (const auto& r : fake.requests()) out.push_back(r.method.value_or("?"));
  return out;
}

std::string sent_prompt(const korvo_testing::fake_tolka::FakeTolka& fake) {
  for (const auto& r : fake.requests()) {
    if (r.method == "message") return parse_json(r.params).value()["content"];
  }
  return "";
}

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
  Job first = job;
  first.agent = agent_of(net.agent(*first_fake));
  EXPECT_EQ(answer(first, speaker_of, clock.pacing()).error().message(),
            "bot did not answer in time.");
  const auto first_methods = methods_of(*first_fake);
  ASSERT_GE(first_methods.size(), 3u);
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
  EXPECT_EQ(store.chats->cursor(thread, "agent-key"), (chat::Cursor{"2", 100}));
  EXPECT_EQ(store.query("select thread, daemon, session, through from chat_cursors"),
            thread + "|agent-key|2|100");

  store.say(thread, "Bo", "@bot again");
  auto second_fake = net.fake();
  Job second = job;
  second.agent = agent_of(net.agent(*second_fake));
  EXPECT_FALSE(answer(second, speaker_of, clock.pacing()));
  const auto second_methods = methods_of(*second_fake);
  EXPECT_EQ(std::ranges::count(second_methods, "sessions.create"), 0);
  EXPECT_TRUE(sent_prompt(*second_fake).ends_with("briefly.\n\nBo: @bot again\n"));
  EXPECT_EQ(store.chats->cursor(thread, "agent-key"), (chat::Cursor{"2", 101}));
}

TranscriptItem item(std::uint64_t id, ItemRole role, std::string text,
                    std::optional<std::string> error = std::nullopt) {
  TranscriptItem out;
  out.id = id;
  out.role = role;
  out.text = std::move(text);
  out.error = std::move(error);
  return out;
}

Session session_of(std::string id, Activity status) {
  Session out;
  out.id = std::move(id);
  out.status = status;
  return out;
}

// An agent whose transcript after the prompt and whose working state the case gives by poll.
class ScriptedAgent final : public Agent {
 public:
  using Fresh = std::function<std::vector<TranscriptItem>(int poll)>;
  using Working = std::function<bool(int poll)>;
  ScriptedAgent(Fresh fresh, Working working)
      : fresh_(std::move(fresh)), working_(std::move(working)) {}

  std::expected<Session, TolkaError> create_session() const override {
    return session_of("c1", Activity::Idle);
  }
  std::expected<std::vector<TranscriptItem>, TolkaError> transcript(
      std::string_view) const override {
    std::vector<TranscriptItem> items = {item(7, ItemRole::Assistant, "an older answer")};
    if (polls_ > 0) {
      for (TranscriptItem& item : fresh_(polls_)) items.push_back(std::move(item));
    }
    ++polls_;
    return items;
  }
  std::expected<void, TolkaError> send_message(std::string_view, std::string_view,
                                               std::string_view) const override {
    return {};
  }
  std::expected<std::vector<Session>, TolkaError> sessions() const override {
    return std::vector<Session>{
        session_of("other", Activity::Working),
        session_of("c1", working_(polls_ - 1) ? Activity::Working : Activity::Idle)};
  }

 private:
  Fresh fresh_;
  Working working_;
  mutable int polls_ = 0;  // transcript reads; the first is the mark's
};

struct WaitCase {
  const char* name;
  ScriptedAgent::Fresh fresh;
  ScriptedAgent::Working working;
  std::expected<std::string, TolkaError> outcome;
  long long seconds;  // on the clock when it ended
};

TEST(MentionAnswer, TheWaitEndsByTheAgentsTranscriptAndWorkingState) {
  const auto none = [](int) { return std::vector<TranscriptItem>{}; };
  const auto never = [](int) { return false; };
  const auto timeout = std::unexpected(
      TolkaError(TolkaError::Refused{"agent_timeout", "bot did not answer in time."}));
  const std::vector<WaitCase> cases = {
      {"silent and never working", none, never, timeout, 46},
      {"working throughout", none, [](int) { return true; }, timeout, 601},
      {"stops with blank assistant items",
       [](int) {
         return std::vector{item(8, ItemRole::Assistant, " \n "), item(9, ItemRole::Assistant, "")};
       },
       never,
       std::unexpected(TolkaError(
           TolkaError::Refused{"agent_silent", "bot finished without saying anything."})),
       1},
      {"only tool items", [](int) { return std::vector{item(8, ItemRole::Tool, "ls output")}; },
       never, timeout, 46},
      {"a fresh item carries an error",
       [](int) {
         return std::vector{item(8, ItemRole::Tool, "", "disk full"),
                            item(9, ItemRole::Assistant, "partial", "later error")};
       },
       never,
       std::unexpected(
           TolkaError(TolkaError::Refused{"agent_failed", "bot could not answer: disk full"})),
       1},
      {"answers once it stops working",
       [](int poll) {
         std::vector<TranscriptItem> out{item(8, ItemRole::Assistant, "  the answer \n")};
         if (poll >= 2) out.push_back(item(9, ItemRole::Tool, "checked"));
         return out;
       },
       [](int poll) { return poll < 4; }, std::string("the answer"), 4},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    ChatFixture store;
    store.say("#00000000000000aa", "Ann", "@bot help");
    SteppedClock clock;
    const Job job{.chats = store.chats,
                  .agent = std::make_shared<ScriptedAgent>(c.fresh, c.working),
                  .key = "k",
                  .name = "bot",
                  .thread = "#00000000000000aa",
                  .place = "the channel #ops",
                  .request = "q1"};
    EXPECT_EQ(answer(job, speaker_of, clock.pacing()), c.outcome);
    EXPECT_EQ(clock.elapsed(), c.seconds);
    EXPECT_EQ(store.chats->cursor(job.thread, "k"), (chat::Cursor{"c1", 1}));
  }
}

}  // namespace
}  // namespace korvo_client::tolka::mention
