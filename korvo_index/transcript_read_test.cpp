#include "korvo_index/transcript_read.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "korvo_index/scan_test_fixture.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_index::transcript {
namespace {

namespace fs = std::filesystem;
using korvo_testing::ScopedEnv;
using korvo_testing::TempDir;
using korvo_testing::write_file;
using Tool = TranscriptEntry::Tool;
using User = TranscriptEntry::User;
using Assistant = TranscriptEntry::Assistant;

std::vector<TranscriptEntry> entries(Agent agent, const std::vector<std::string>& lines) {
  return parse_transcript(agent, testing::lines(lines), false).entries;
}

TEST(CutChars, CutsByCharactersAndEndsInAnEllipsis) {
  const struct {
    std::string_view text;
    std::size_t n;
    std::string_view cut;
  } kCases[] = {
      {"abc", 3, "abc"},
      {"abcd", 3, "ab\u2026"},
      {"\u00e9\u00e9\u00e9\u00e9", 2, "\u00e9\u2026"},
      {"", 0, ""},
      {"a", 0, ""},
      {"ab", 1, "\u2026"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(cut_chars(c.text, c.n), c.cut);
  }
}

TEST(ParseTranscript, KeepsConversationTextsOfBothAgents) {
  const std::string at = R"("timestamp":"1970-01-01T00:01:40Z")";
  EXPECT_EQ(
      entries(
          Agent::Claude,
          {
              R"({"type":"user",)" + at + R"(,"message":{"role":"user","content":"  hello  "}})",
              R"({"type":"user","message":{"role":"user","content":" <command-name>x</command-name>"}})",
              R"({"type":"user","isMeta":true,"message":{"role":"user","content":"meta"}})",
              R"({"type":"assistant","isSidechain":true,"message":{"role":"assistant","content":"side"}})",
              R"({"type":"assistant","message":{"role":"assistant","content":[{"type":"thinking","thinking":"t"},{"type":"text","text":"  "},{"type":"text","text":"answer"}]}})",
              R"({"type":"summary","message":{"role":"assistant","content":"not a turn"}})",
              "not json",
              "[1,2]",
              "",
          }),
      (std::vector<TranscriptEntry>{{User{"hello", 100}}, {Assistant{"answer", 0}}}));
  EXPECT_EQ(
      entries(
          Agent::Pi,
          {
              R"({"type":"message",)" + at +
                  R"(,"message":{"role":"user","content":[{"type":"text","text":"<wrapped>"},{"type":"text","text":"do it"}]}})",
              R"({"type":"user","message":{"role":"user","content":"claude kind only"}})",
              R"({"type":"message","message":{"role":"assistant","content":"fine"}})",
          }),
      (std::vector<TranscriptEntry>{{User{"do it", 100}}, {Assistant{"fine", 0}}}));
}

TEST(ParseTranscript, ToolCallsGetASummaryAndTheirResult) {
  const std::string long_output(10000, 'o');
  const auto parsed = entries(
      Agent::Claude,
      {
          R"({"type":"assistant","message":{"role":"assistant","content":[{"type":"tool_use","id":"t1","name":"Bash","input":{"description":"list","command":"ls   -la\n /tmp"}}]}})",
          R"({"type":"assistant","message":{"role":"assistant","content":[{"type":"tool_use","id":"t2","input":{"b":1,"a":"x"}}]}})",
          R"({"type":"assistant","message":{"role":"assistant","content":[{"type":"tool_use","id":"t3","name":""}]}})",
          R"({"type":"user","message":{"role":"user","content":[{"type":"tool_result","tool_use_id":"t1","content":[{"type":"text","text":"a"},{"type":"image"},{"type":"text","text":"b"}]}]}})",
          R"({"type":"user","message":{"role":"user","content":[{"type":"tool_result","tool_use_id":"t2","is_error":true,"content":")" +
              long_output + R"("}]}})",
          R"({"type":"user","message":{"role":"user","content":[{"type":"tool_result","tool_use_id":"unknown","content":"x"}]}})",
      });
  ASSERT_EQ(parsed.size(), 3u);
  EXPECT_EQ(parsed[0], (TranscriptEntry{Tool{"Bash", "ls -la /tmp", "a\nb", false, 0}}));
  const auto& second = std::get<Tool>(parsed[1].value);
  EXPECT_EQ(second.name, "tool");
  EXPECT_EQ(second.summary, R"({"b":1,"a":"x"})");
  EXPECT_TRUE(second.is_error);
  EXPECT_EQ(second.output, std::string(5999, 'o') + "\u2026");
  EXPECT_EQ(parsed[2], (TranscriptEntry{Tool{"", "", std::nullopt, false, 0}}));
}

TEST(ParseTranscript, PiToolResultsAttachByCallId) {
  const auto parsed = entries(
      Agent::Pi,
      {
          R"({"type":"message","message":{"role":"assistant","content":[{"type":"toolCall","id":"c1","name":"read","arguments":{"path":"/etc/hosts"}}]}})",
          R"({"type":"message","message":{"role":"toolResult","toolCallId":"c1","isError":true,"content":[{"type":"text","text":" 127.0.0.1 localhost "}]}})",
      });
  EXPECT_EQ(
      parsed,
      (std::vector<TranscriptEntry>{{Tool{"read", "/etc/hosts", "127.0.0.1 localhost", true, 0}}}));
}

TEST(ParseTranscript, DeeplyNestedLineIsPassedOver) {
  const std::string deep =
      R"({"type":"assistant","message":{"role":"assistant","content":[{"type":"tool_use","input":)" +
      std::string(100000, '[') + std::string(100000, ']') + "}]}}";
  EXPECT_TRUE(entries(Agent::Claude, {deep}).empty());
}

// The conversation reader built lines with the library's parser, which searched an object for
// each new key and copied its members as it grew: a line of 100,000 members took 21 s, and this
// one of 200,000 passes the test's time limit.
TEST(ParseTranscript, ALineOfTwoHundredThousandMembersIsRead) {
  std::string input;
  for (int i = 0; i < 200000; ++i) input += fmt::format(R"({}"k{}":{})", i ? "," : "", i, i);
  const std::string line =
      R"({"type":"assistant","message":{"role":"assistant","content":[{"type":"tool_use",)"
      R"("id":"t1","name":"Bash","input":{"command":"ls",)" +
      input + "}}]}}";
  const auto read = entries(Agent::Claude, {line});
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(std::get<Tool>(read[0].value).summary, "ls");
}

// Numbered lines of 100 bytes each, so that a window's first whole line is easy to name.
std::string numbered_lines(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    std::string line =
        fmt::format(R"({{"type":"user","message":{{"role":"user","content":"{:04}"}}}})", i);
    line.resize(99, ' ');
    out += line + "\n";
  }
  return out;
}

std::string first_text(const SessionTranscript& read) {
  if (read.entries.empty()) return "";
  return std::get<User>(read.entries.front().value).text;
}

TEST(ReadTranscriptLocal, ReadsTheTailFromItsFirstWholeLine) {
  TempDir dir;
  const fs::path path = dir.path() / "t.jsonl";
  write_file(path, numbered_lines(50));  // 5,000 bytes

  const struct {
    std::uint64_t max;
    bool truncated;
    std::string first;
    std::size_t count;
  } kCases[] = {
      {1000, true, "0040", 10},  // the window starts right after a line end: that line is whole
      {990, true, "0041", 9},
      {5000, false, "0000", 50},
      {1u << 30, false, "0000", 50},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.max);
    auto read = read_transcript_local(path, Agent::Claude, c.max);
    ASSERT_TRUE(read.has_value()) << read.error().message();
    EXPECT_EQ(read->truncated, c.truncated);
    EXPECT_EQ(first_text(*read), c.first);
    EXPECT_EQ(read->entries.size(), c.count);
  }
  auto missing = read_transcript_local(dir.path() / "gone.jsonl", Agent::Claude, 1000);
  ASSERT_FALSE(missing.has_value());
  EXPECT_TRUE(missing.error().message().starts_with("couldn't read the sessions: "));
}

TEST(ReadTranscriptRemote, FileOfExactlyTheLimitIsWholeAndLongerOnesMatchTheLocalRead) {
  TempDir dir;
  const fs::path folder = dir.path() / "a b'c";
  const fs::path path = folder / "t.jsonl";
  write_file(path, numbered_lines(50));
  testing::SshStandIn ssh(dir.path(), dir.path(), "dash");
  ScopedEnv env({{"DASKO_SSH", ssh.program().string()}});

  for (const std::uint64_t max : {5000u, 1000u, 990u, 4999u}) {
    SCOPED_TRACE(max);
    auto remote =
        read_transcript_remote(testing::stand_in_target(), path.string(), Agent::Claude, max);
    ASSERT_TRUE(remote.has_value()) << remote.error().message();
    EXPECT_EQ(*remote, *read_transcript_local(path, Agent::Claude, max));
  }
  auto whole =
      read_transcript_remote(testing::stand_in_target(), path.string(), Agent::Claude, 5000);
  EXPECT_FALSE(whole->truncated);
  EXPECT_EQ(first_text(*whole), "0000");
}

TEST(ReadTranscriptRemote, PathWithALineFeedIsRefusedBeforeAnythingRuns) {
  TempDir dir;
  testing::SshStandIn ssh(dir.path(), dir.path(), "dash");
  ScopedEnv env({{"DASKO_SSH", ssh.program().string()}});
  auto read =
      read_transcript_remote(testing::stand_in_target(), "/h/a\n/etc/passwd", Agent::Claude, 1000);
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error().message(), "a path with a line break");
  EXPECT_TRUE(ssh.runs().empty());

  auto gone = read_transcript_remote(testing::stand_in_target(), (dir.path() / "gone").string(),
                                     Agent::Claude, 1000);
  ASSERT_FALSE(gone.has_value());
  EXPECT_NE(gone.error().message().find("gone"), std::string::npos) << gone.error().message();

  // Taken for an option, this would print tail's version and pass for an empty transcript.
  auto option = read_transcript_remote(testing::stand_in_target(), "--version", Agent::Claude, 10);
  ASSERT_FALSE(option.has_value());
  EXPECT_NE(option.error().message().find("--version"), std::string::npos);
}

}  // namespace
}  // namespace korvo_index::transcript
