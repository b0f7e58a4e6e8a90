// Tests of how a mention's answer waits for the agent: the outcome and the time on a stepped clock
// for each way the agent's transcript and working state can go.
#include "korvo_client/tolka/mention/answer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "korvo_client/tolka/mention/answer_test_support.h"

namespace korvo_client::tolka::mention {
namespace {

using answer_test::ChatFixture;
using answer_test::speaker_of;
using answer_test::SteppedClock;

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
  // Both functions are given a poll number that starts at 1 with the first transcript read after
  // the mark.
  ScriptedAgent(Fresh fresh, Working working)
      : fresh_(std::move(fresh)), working_(std::move(working)) {}

  std::expected<Session, TolkaError> create_session() const override {
    return session_of("c1", Activity::Idle);
  }
  // The first read returns the older item alone and so sets the mark. Each later read adds what
  // the case gives for that poll.
  std::expected<std::vector<TranscriptItem>, TolkaError> transcript(
      std::string_view) const override {
    // This item is in every read, so an answer that ignored the mark would pick up "an older
    // answer".
    std::vector<TranscriptItem> items = {item(7, ItemRole::Assistant, "an older answer")};
    if (polls_ > 0) {
      for (TranscriptItem& item : fresh_(polls_)) items.push_back(std::move(item));
    }
    // Raised after the items are built: the second read sees 1 and leaves 2 behind.
    ++polls_;
    return items;
  }
  std::expected<void, TolkaError> send_message(std::string_view, std::string_view,
                                               std::string_view) const override {
    return {};
  }
  std::expected<std::vector<Session>, TolkaError> sessions() const override {
    // `polls_ - 1` is the number of the latest transcript read, so both functions speak of the
    // same poll. The other session is always working, so a wait that did not look for "c1" by its
    // id would never see the agent stop.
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

// Every case runs the full answer on a store and clock of its own, then checks the outcome, the
// time taken and the cursor.
TEST(MentionAnswer, TheWaitEndsByTheAgentsTranscriptAndWorkingState) {
  const auto none = [](int) { return std::vector<TranscriptItem>{}; };
  const auto never = [](int) { return false; };
  const auto timeout = std::unexpected(
      TolkaError(TolkaError::Refused{"agent_timeout", "bot did not answer in time."}));
  // The times fit one poll a second: poll 4 is the first to find the last case's agent idle, and
  // its clock reads 4. An agent that shows no work is given up at 46 s, one that keeps working
  // only at 601 s.
  const std::vector<WaitCase> cases = {
      {"silent and never working", none, never, timeout, 46},
      {"working throughout", none, [](int) { return true; }, timeout, 601},
      {"stops with blank assistant items",
       [](int) {
         // Blank assistant items still show that the agent had its turn, so the wait ends at the
         // first poll with "agent_silent". Tool items alone, in the next case, do not count as
         // that and run into the timeout.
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
         // The first error in transcript order is the one reported, even on a tool item, and the
         // partial text beside the later error is not taken as an answer.
         return std::vector{item(8, ItemRole::Tool, "", "disk full"),
                            item(9, ItemRole::Assistant, "partial", "later error")};
       },
       never,
       std::unexpected(
           TolkaError(TolkaError::Refused{"agent_failed", "bot could not answer: disk full"})),
       1},
      {"answers once it stops working",
       [](int poll) {
         // The text is there from poll 1 but is returned only at poll 4, when the agent is idle.
         // It comes back trimmed, and the tool item that follows it from poll 2 on does not hide
         // it.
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
    // Compares value or error as a whole, so a refusal's code and message must both match.
    EXPECT_EQ(answer(job, speaker_of, clock.pacing()), c.outcome);
    EXPECT_EQ(clock.elapsed(), c.seconds);
    // The same in all cases, failures included: the line counts as shown once the prompt was sent,
    // however the wait ends.
    EXPECT_EQ(store.chats->cursor(job.thread, "k"), (chat::Cursor{"c1", 1}));
  }
}

}  // namespace
}  // namespace korvo_client::tolka::mention
