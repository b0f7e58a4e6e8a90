// Tests of folding watch events into the live picture of a conversation.
#include "korvo_client/tolka/watched.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvo_client::tolka::watch {
namespace {

using E = WatchEvent;

// Without a call id the item ends no running tool, so most cases leave it out.
TranscriptItem item(std::uint64_t id, ItemRole role, std::string text,
                    std::optional<std::string> call_id = std::nullopt) {
  TranscriptItem i;
  i.id = id;
  i.role = role;
  i.text = std::move(text);
  i.call_id = std::move(call_id);
  return i;
}

// Only the status varies, because it is the one conversation field the fold looks at.
ConversationInfo conversation(Activity status) {
  return {"1", "Main", ConversationRole::Primary, status, {}, {}, {}};
}

// Each case states the whole resulting picture, so an event that disturbs a field it should leave
// alone fails too. Items 9, 3 and 1 folded into the held 2 and 4, for instance, must give 1, 2, 3,
// 4, 9 with the live text and the tool untouched.
TEST(TolkaWatched, EventsFoldInOrder) {
  const auto user = ItemRole::User;
  const auto assistant = ItemRole::Assistant;
  const auto tool = ItemRole::Tool;
  // What the cases start from: two items, text being written, one tool running.
  Watched busy;
  // The gap between 2 and 4 leaves room to insert before, between and after the held items, and 2
  // itself serves for the replacement case.
  busy.items = {item(2, user, "b"), item(4, user, "d")};
  busy.live = "writing";
  busy.tools = {{"c1", "bash", "out"}};
  busy.conversation = conversation(Activity::Working);
  // Starts as true so that a snapshot carrying false visibly changes it.
  busy.more = true;

  const struct {
    std::string name;
    std::vector<WatchEvent> events;
    // Runs parallel to `texts`: the text at each position belongs to the id at the same position.
    std::vector<std::uint64_t> ids;  // of the items, in order
    std::vector<std::string> texts;  // of the items, in order
    std::string live;
    std::vector<RunningTool> tools;
    std::optional<Activity> status;  // of the conversation; none: no conversation
    // The default matches the starting picture, so only a case whose snapshot clears the flag has
    // to spell it out.
    bool more = true;
  } kCases[] = {
      {"two deltas append, a live replaces",
       {{E::Delta{" one"}}, {E::Delta{" two"}}},
       {2, 4},
       {"b", "d"},
       "writing one two",
       {{"c1", "bash", "out"}},
       Activity::Working},
      {"a live replaces the whole text",
       {{E::Delta{" one"}}, {E::Live{"fresh"}}},
       {2, 4},
       {"b", "d"},
       "fresh",
       {{"c1", "bash", "out"}},
       Activity::Working},
      {"an assistant item ends the live text",
       {{E::Item{item(5, assistant, "e")}}},
       {2, 4, 5},
       {"b", "d", "e"},
       "",
       {{"c1", "bash", "out"}},
       Activity::Working},
      {"a tool item keeps it",
       {{E::Item{item(5, tool, "e")}}},
       {2, 4, 5},
       {"b", "d", "e"},
       "writing",
       {{"c1", "bash", "out"}},
       Activity::Working},
      {"falling ids end ascending, between and before the held ones",
       {{E::Item{item(9, user, "i")}},
        {E::Item{item(3, user, "c")}},
        {E::Item{item(1, user, "a")}}},
       {1, 2, 3, 4, 9},
       {"a", "b", "c", "d", "i"},
       "writing",
       {{"c1", "bash", "out"}},
       Activity::Working},
      {"an equal id replaces in place",
       {{E::Item{item(2, user, "B")}}},
       {2, 4},
       {"B", "d"},
       "writing",
       {{"c1", "bash", "out"}},
       Activity::Working},
      {"outputs of one call leave one tool with the last text; the first name stays",
       {{E::Output{"c2", "grep", "x"}}, {E::Output{"c2", "other", "xy"}}},
       {2, 4},
       {"b", "d"},
       "writing",
       {{"c1", "bash", "out"}, {"c2", "grep", "xy"}},
       Activity::Working},
      {"an item with the call id ends that tool only",
       {{E::Output{"c2", "grep", "x"}}, {E::Item{item(5, tool, "done", "c1")}}},
       {2, 4, 5},
       {"b", "d", "done"},
       "writing",
       {{"c2", "grep", "x"}},
       Activity::Working},
      {"working keeps the live text and the tools",
       {{E::Status{conversation(Activity::Working)}}},
       {2, 4},
       {"b", "d"},
       "writing",
       {{"c1", "bash", "out"}},
       Activity::Working},
      {"idle empties both",
       {{E::Status{conversation(Activity::Idle)}}},
       {2, 4},
       {"b", "d"},
       "",
       {},
       Activity::Idle},
      {"a snapshot without live and conversation leaves them empty and none",
       {{E::Snapshot{{item(7, user, "g")}, false, std::nullopt, std::nullopt, {}}}},
       {7},
       {"g"},
       "",
       {},
       std::nullopt,
       false},
      {"a snapshot sets all it has",
       {{E::Snapshot{{}, true, conversation(Activity::Idle), "so far", {{"c3", "ls", ""}}}}},
       {},
       {},
       "so far",
       {{"c3", "ls", ""}},
       Activity::Idle},
      {"pings and unknown events change nothing",
       {{E::Ping{}}, {E::Unknown{}}},
       {2, 4},
       {"b", "d"},
       "writing",
       {{"c1", "bash", "out"}},
       Activity::Working},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case keeps one case's events from leaking into the next.
    Watched watched = busy;
    // The table is const and `apply` takes its event by value, so the moves inside it empty a copy
    // and leave the table whole.
    for (const auto& event : c.events) watched.apply(event);
    std::vector<std::uint64_t> ids;
    std::vector<std::string> texts;
    // Split into two plain vectors, so that a wrong order, a missing item and a duplicate all show
    // up as a mismatch.
    for (const auto& i : watched.items) {
      ids.push_back(i.id);
      texts.push_back(i.text);
    }
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(watched.live, c.live);
    EXPECT_EQ(watched.tools, c.tools);
    // Checks presence apart from the value, since a case may expect no conversation at all.
    EXPECT_EQ(watched.conversation.has_value(), c.status.has_value());
    // The EXPECT above does not stop the test on a mismatch, so both sides must hold a value
    // before they are dereferenced.
    if (watched.conversation && c.status) {
      EXPECT_EQ(watched.conversation->status, *c.status);
    }
    EXPECT_EQ(watched.more, c.more);
  }
}

}  // namespace
}  // namespace korvo_client::tolka::watch
