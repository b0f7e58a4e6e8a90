// The chat list's rows: what folds where, the row keys, and the name column's width.
#include "korvo/gui/tolka_chat/chat_list.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace korvo::gui::tolka_chat {
namespace {

namespace tk = korvo_client::tolka;
using tk::ItemRole;

// No id is set here; thread_of numbers the lines by their position.
TranscriptItem line(ItemRole role, std::string text) {
  TranscriptItem item;
  item.role = role;
  item.text = std::move(text);
  return item;
}
TranscriptItem user(std::string text) { return line(ItemRole::User, std::move(text)); }
TranscriptItem peer(std::string text) { return line(ItemRole::Peer, std::move(text)); }
TranscriptItem assistant(std::string text, std::vector<tk::ToolCall> calls = {}) {
  TranscriptItem item = line(ItemRole::Assistant, std::move(text));
  item.calls = std::move(calls);
  return item;
}
// The call_id ties the line to the assistant's ToolCall with the same id. An id that no call has,
// or none at all, leaves the line a row of its own.
TranscriptItem tool(std::optional<std::string> call_id, std::string text) {
  TranscriptItem item = line(ItemRole::Tool, std::move(text));
  item.call_id = std::move(call_id);
  return item;
}
// In person threads the quote travels in this field; the agent case below writes it into the text
// instead, as "> studio: answer". who is the label of the quoted line's author: "Bea" for a peer's
// line, "you" for a user's.
TranscriptItem replying(TranscriptItem item, std::string who, std::string quoted) {
  item.reply = tk::Quote{std::move(who), std::move(quoted)};
  return item;
}
// Gives the line a speaker of its own, as a sub-agent's line has, and optionally the pane it
// speaks from.
TranscriptItem spoken(TranscriptItem item, std::string speaker,
                      std::optional<std::string> pane = std::nullopt) {
  item.speaker = std::move(speaker);
  item.pane = std::move(pane);
  return item;
}
tk::ToolCall call(std::string id, std::string name = "bash", std::string summary = "") {
  return {std::move(id), std::move(name), std::move(summary), ""};
}

// Ids start at 100 while rows, parents and results are expected as indexes from 0, so code that
// took an id for an index would fail these cases.
ChatSocial thread_of(std::vector<TranscriptItem> lines, bool agent) {
  ChatSocial s;
  if (agent) {
    s.open = chat_rows::AgentThread{"d1", "a1"};
  } else {
    s.open = chat_rows::PersonThread{"p1"};
  }
  for (std::size_t i = 0; i < lines.size(); ++i) lines[i].id = 100 + i;
  s.lines = std::move(lines);
  return s;
}

// The index of each row's head line, in row order.
std::vector<std::size_t> heads(const ListFold& fold) {
  std::vector<std::size_t> out;
  for (const auto& row : fold.rows) out.push_back(row.line);
  return out;
}

TEST(FoldLines, WhichLinesHeadRowsAndWhereTheOthersFold) {
  const struct {
    const char* name;
    bool agent;
    std::vector<TranscriptItem> lines;
    std::vector<std::size_t> rows;
    std::map<std::size_t, std::size_t> parent;
  } kCases[] = {
      {"a tool result of a call has no row; one of no call and one without an id have",
       true,
       {assistant("", {call("c1")}), tool("c1", "ok"), tool("zz", "orphan"), tool(std::nullopt, "x")},
       {0, 2, 3},
       {}},
      {"of two tool lines with one call id the later is the result",
       true,
       {assistant("", {call("c1")}), tool("c1", "first"), tool("c1", "second")},
       {0},
       {}},
      {"an agent's answer to a folded reply folds with it until the next user line",
       true,
       {user("question"), assistant("answer"), user("> studio: answer\n\nthanks"),
        assistant("welcome"), tool(std::nullopt, "log"), user("next"), assistant("sure")},
       {0, 1, 5, 6},
       {{2, 1}, {3, 1}, {4, 1}}},
      {"in a person thread a reply folds only itself",
       false,
       {peer("lunch?"), replying(user("sure"), "Bea", "lunch?"), peer("great")},
       {0, 2},
       {{1, 0}}},
      {"a reply to a folded line goes under its head",
       false,
       {peer("a"), replying(user("b"), "Bea", "a"), replying(peer("c"), "you", "b")},
       {0},
       {{1, 0}, {2, 0}}},
      {"a reply that quotes no earlier line heads its own row",
       false,
       {peer("a"), replying(user("b"), "Bea", "zzz")},
       {0, 1},
       {}},
      {"a sub-agent with a pane matches only the start call naming that pane",
       true,
       {assistant("", {call("s1", "korvo_start_agent")}), tool("s1", "up [pane %3]"),
        assistant("", {call("s2", "korvo_start_agent")}), tool("s2", "scout up [pane %9]"),
        spoken(user("found it"), "scout", "%3")},
       {0, 2},
       {{4, 0}}},
      {"without a start call a summary naming the speaker takes it, in any case",
       true,
       {assistant("", {call("x1", "bash", "ask Scout to check")}), user("go on"),
        spoken(user("checked"), "scout")},
       {0, 1},
       {{2, 0}}},
      {"an empty speaker never matches",
       true,
       {assistant("", {call("x1", "bash", "anything")}), spoken(user("hm"), "")},
       {0, 1},
       {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const ListFold fold = fold_lines(thread_of(c.lines, c.agent), "you", "Bea", 0);
    EXPECT_EQ(heads(fold), c.rows);
    // Copied into an ordered map so that the comparison does not depend on the container or the
    // order of fold.parent.
    const std::map<std::size_t, std::size_t> parent(fold.parent.begin(), fold.parent.end());
    EXPECT_EQ(parent, c.parent);
  }
}

// Both tool lines carry "c1"; result_of holds line indexes, so 2 is "second" and 1 would be
// "first".
TEST(FoldLines, TheLaterResultOfACallIsTheOneRecorded) {
  const ListFold fold = fold_lines(
      thread_of({assistant("", {call("c1")}), tool("c1", "first"), tool("c1", "second")}, true),
      "you", "Bea", 0);
  EXPECT_EQ(fold.result_of.at("c1"), 2u);
}

TEST(LineKey, ARunningToolsOutputAndItsResultChangeOnlyTheirRowsKey) {
  ChatSocial s = thread_of({assistant("", {call("c1", "bash", "build")}), user("hi")}, true);
  s.running_tools = {{"c1", "bash", "compiling"}};
  // Folds s afresh on each call, so a change made to s between two calls shows in the keys. Index
  // 0 is the assistant line with its call, index 1 the user line "hi" that must stay unaffected.
  auto keys = [&](std::uint8_t activity = 1) {
    std::vector<std::uint64_t> out;
    for (const auto& row : fold_lines(s, "you", "Bea", activity).rows) out.push_back(row.key);
    return out;
  };
  const auto first = keys();
  // Only the output of the running tool changes; the transcript lines stay as they were.
  s.running_tools[0].output = "compiling\nlinking";
  const auto running = keys();
  EXPECT_NE(running[0], first[0]) << "new output";
  EXPECT_EQ(running[1], first[1]);
  EXPECT_NE(keys(0)[0], running[0]) << "the activity counts while the call is unanswered";

  s.lines.push_back(tool("c1", "built"));
  // The line was added after thread_of ran and needs its own id; 200 cannot meet the 100 and 101
  // given there.
  s.lines.back().id = 200;
  const auto answered = keys();
  ASSERT_EQ(answered.size(), 2u) << "the result is drawn with its call";
  EXPECT_NE(answered[0], running[0]) << "the result arrived";
  EXPECT_EQ(answered[1], first[1]);
  // The running entry is still in s although its result has arrived, so this checks that the
  // result takes precedence over it.
  s.running_tools[0].output = "more";
  EXPECT_EQ(keys()[0], answered[0]) << "answered: its output no longer counts";
  EXPECT_EQ(keys(0)[0], answered[0]) << "nor the activity";
}

// The expected widths are one more than the characters of the widest name, held between 4 and 24:
// "Annabelle" has 9 and takes 10, "Zoë Ångström" has 12 characters in 15 bytes and takes 13, while
// 30 would give 31 and stops at 24.
TEST(NameWidth, TheWidestNameWithinFourAndTwentyFour) {
  const std::string long_name(30, 'n');
  const struct {
    const char* name;
    std::vector<TranscriptItem> lines;
    bool agent;
    // A view, so the strings behind it must outlive kCases; long_name is declared before the table
    // for that.
    std::string_view peer;
    std::size_t width;
  } kCases[] = {
      {"no lines", {}, false, "Bea", 4},
      {"a short name still takes 4", {peer("x")}, false, "Al", 4},
      {"a 30-character name prefix takes 24", {peer("x")}, false, long_name, 24},
      {"a speaker's line of an agent conversation counts as \"--\"",
       {spoken(user("x"), long_name)}, true, "Bea", 4},
      {"the same line in a person thread counts its speaker", {spoken(user("x"), "Annabelle")},
       false, "Bea", 10},
      {"characters, not bytes", {peer("x")}, false, "Zoë Ångström", 13},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(name_width(c.lines, c.agent, "you", c.peer), c.width);
  }
}

}  // namespace
}  // namespace korvo::gui::tolka_chat
