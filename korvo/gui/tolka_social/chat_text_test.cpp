/*
 * Pins down the chat's text helpers and list selections by comparing exact results. The tests
 * share no state: each builds its own rows or a table of cases, calls the helpers directly and
 * compares what they return. Most cases sit on a boundary, such as one character over a limit or
 * one millisecond short of a minute, so a change in rounding, counting or trimming shows up as a
 * changed string. The tables print a case's name or input when it fails.
 */
#include "korvo/gui/tolka_social/chat_text.h"

#include <gtest/gtest.h>

namespace korvo::gui::tolka_chat {
namespace {

using korvo_client::tolka::ItemRole;

// Sets just role and text. Error and speaker keep their defaults until a test fills them, and both
// change the expected prefix.
TranscriptItem item(ItemRole role, std::string text) {
  TranscriptItem line;
  line.role = role;
  line.text = std::move(text);
  return line;
}

std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(ChatText, CutsCountLinesAndCharacters) {
  // Three lines cut to two: the mark takes a line of its own after the kept ones, and "\r\n" comes
  // out as "\n".
  EXPECT_EQ(first_lines("a\r\nb\nc", 2), "a\nb\n…");
  // Exactly at the limit nothing is cut, so no mark appears.
  EXPECT_EQ(first_lines("a\nb\nc", 3), "a\nb\nc");
  EXPECT_EQ(first_lines("a", 0), "…");
  EXPECT_EQ(first_lines("", 2), "");
  EXPECT_EQ(last_lines("a\nb\nc", 2), "…\nb\nc");
  // The final newline opens no further line. Trailing blanks go at the very end only: "a  " keeps
  // its two.
  EXPECT_EQ(last_lines("a  \nb  \n", 5), "a  \nb");
  // "€" takes three bytes in UTF-8, so this is 3600 bytes but 1200 characters, and it must come
  // back whole.
  const std::string wide = repeated("€", 1200);
  EXPECT_EQ(tail_chars(wide), wide) << "characters, not bytes";
  // With 1201 characters the first one goes: 1199 "€" and the "x" make 1200, and the mark in front
  // isn't counted among them.
  EXPECT_EQ(tail_chars(wide + "x"), repeated("€", 1199).insert(0, "…") + "x");
}

TEST(ChatText, LinePrefixAndAuthorName) {
  // The text is not empty, so this case shows that an error outranks the peer's name.
  TranscriptItem failed = item(ItemRole::Assistant, "x");
  failed.error = "boom";
  // A speaker replaces "you" even on a line with the User role.
  TranscriptItem spoken = item(ItemRole::User, "hi");
  spoken.speaker = "pane-3";
  const struct {
    const char* name;
    TranscriptItem line;
    std::string prefix;
    std::string author;  // in a person's thread
  } kCases[] = {
      {"tool", item(ItemRole::Tool, "ls"), "-", "-"},
      {"failed answer", failed, "!!", "!!"},
      {"empty answer", item(ItemRole::Assistant, ""), "*", "*"},
      {"answer", item(ItemRole::Assistant, "ok"), "Ann:", "Ann"},
      {"own line", item(ItemRole::User, "hi"), "you:", "you"},
      {"peer line", item(ItemRole::Peer, "hi"), "Ann:", "Ann"},
      {"with a speaker", spoken, "pane-3:", "pane-3"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(line_prefix(c.line, "you", "Ann"), c.prefix) << c.name;
    // In a person's thread the name is the prefix without its closing colon; markers such as "-"
    // have none to lose.
    EXPECT_EQ(author_name(c.line, "you", "Ann", false), c.author) << c.name;
  }
  spoken.speaker = "Bo:";
  EXPECT_EQ(author_name(spoken, "you", "Ann", true), "Bo:") << "an agent thread keeps it whole";
  EXPECT_EQ(author_name(spoken, "you", "Ann", false), "Bo");
}

TEST(ChatText, WorkPartiesAndMarkdown) {
  std::vector<korvo_client::tolka::WorkItem> items(3);
  items[0].state = "blocked";
  items[1].state = "Waiting";
  // Three items but one waiting: "blocked" counts, as the next check shows, so the capitalised
  // "Waiting" does not.
  EXPECT_EQ(work_summary(items, 2), "Open work: 3, 1 waiting on someone · 2 routines");
  EXPECT_EQ(work_summary(std::span(items).first(1), 1), "Open work: 1, 1 waiting on someone · 1 routine");
  EXPECT_EQ(work_summary(std::span(items).last(1), 0), "Open work: 1");
  // Without open work the routines go unmentioned, even when there are three.
  EXPECT_EQ(work_summary({}, 3), "No open work");

  EXPECT_EQ(party_label("tell"), "a process outside korvo");
  // A bare "pane-" still counts as a pane, with nothing after the blank.
  EXPECT_EQ(party_label("pane-"), "terminal pane ");
  EXPECT_EQ(party_label("pane-4"), "terminal pane 4");
  EXPECT_EQ(party_label(""), "");
  EXPECT_EQ(party_label("ci"), "ci");

  // Each text carries a single trigger; a lone underscore or line break is enough.
  for (const char* yes : {"12. x", "- a", "a_b", "  # title", "> quote", "+ b", "a\nb"})
    EXPECT_TRUE(looks_like_markdown(yes)) << yes;
  // Near misses: a letter among the digits, no blank after the dash, no digit before the dot, no
  // blank after the dot.
  for (const char* no : {"1a. x", "-word", ". x", "plain words", "3.14"})
    EXPECT_FALSE(looks_like_markdown(no)) << no;
}

TEST(ChatText, RelativeTimes) {
  // The last case has `then` after `now`. Both are unsigned, so a plain subtraction would wrap to
  // a huge age instead of "just now".
  const struct {
    std::uint64_t then, now;
    const char* text;
  } kAgo[] = {{0, 59'999, "just now"}, {0, 60'000, "1m ago"}, {0, 3'600'000, "1h ago"},
              {0, 86'400'000, "1d ago"}, {5, 0, "just now"}};
  for (const auto& c : kAgo) EXPECT_EQ(time_ago(c.then, c.now), c.text) << c.now;
  // Waiting times round up: 1 ms gives "in 1m", and 3'540'001 ms, 59 minutes and 1 ms, gives 60
  // minutes, shown as "in 1h".
  const struct {
    std::uint64_t when, now;
    const char* text;
  } kUntil[] = {{0, 5, "now"},           {1, 0, "in 1m"},
                {3'600'000, 0, "in 1h"}, {3'540'001, 0, "in 1h"},
                {86'400'000, 0, "in 1d"}};
  for (const auto& c : kUntil) EXPECT_EQ(time_until(c.when, c.now), c.text) << c.when;
  // Guards the unit: the present time in seconds would be far below this bound.
  EXPECT_GT(now_millis(), 1'600'000'000'000u);
}

TEST(ChatText, TargetsAndListSelections) {
  EXPECT_EQ(saved_target_id("not a target"), std::nullopt);

  chat_rows::ContactRow ann;
  ann.contact.id = "ann-device";
  ann.contact.name = "Ann";
  chat_rows::ContactRow bo;
  bo.contact.id = "bo-device";
  bo.contact.name = "Bo";
  const std::vector<chat_rows::ContactRow> contacts{ann, bo};
  // The second ID belongs to no contact, so its first eight characters stand in for a name.
  const std::vector<std::string> members{"bo-device", "0123456789abcdef"};
  EXPECT_EQ(member_names(contacts, members), (std::vector<std::string>{"Bo", "01234567"}));
  const auto outside = non_members(contacts, members);
  ASSERT_EQ(outside.size(), 1u);
  EXPECT_EQ(outside[0].contact.name, "Ann");

  chat_rows::ChannelRow general;
  general.channel.id = "g";
  general.channel.members = {"bo-device"};
  chat_rows::ChannelRow other;
  other.channel.id = "o";
  // Begins with the ID searched for, so a match by prefix would wrongly select this channel.
  other.channel.members = {"bo-device-2"};
  const std::vector<chat_rows::ChannelRow> channels{general, other};
  const auto with_bo = channels_with_member(channels, "bo-device");
  ASSERT_EQ(with_bo.size(), 1u);
  EXPECT_EQ(with_bo[0].channel.id, "g");

  // Only agents that are online are offered, by their display names, in the snapshot's order.
  const auto agent = [](std::string id, std::string name, chat_rows::AgentReach reach) {
    chat_rows::AgentRow row;
    row.id = std::move(id);
    row.name = std::move(name);
    row.reach = reach;
    return row;
  };
  std::vector<chat_rows::AgentRow> agents{agent("a0", "zed", chat_rows::AgentReach::Online),
                                          agent("a1", "off", chat_rows::AgentReach::Stopped),
                                          agent("a2", "try", chat_rows::AgentReach::Trying),
                                          agent("a3", "bot", chat_rows::AgentReach::Online)};
  // The alias wins over the name "bot" in the expected pairs below.
  agents[3].alias = "Bot";
  using Named = std::pair<std::string, std::string>;
  EXPECT_EQ(collect_member_names(agents), (std::vector<Named>{{"a0", "zed"}, {"a3", "Bot"}}));
}

}  // namespace
}  // namespace korvo::gui::tolka_chat
