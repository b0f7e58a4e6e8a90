/*
 * Builds small homes and transcripts in a temporary folder and checks what the local listing and
 * sniffing make of them on a real file system. The name and path rules come first as plain tables,
 * since list_local relies on the former to choose its files. The sniffing tests then write one
 * transcript each time and compare the kept head lines, titles and turns, with the limits from
 * scan.h deciding the sizes of the test lines. Each test that touches the disk has its own
 * TempDir, so they share no files and can run in any order.
 */
#include "korvo_index/scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_index/scan_test_fixture.h"
#include "testing/temp_dir.h"

namespace korvo_index::scan {
namespace {

namespace fs = std::filesystem;
using korvo_testing::TempDir;
using korvo_testing::write_file;
using testing::claude_ai_title;
using testing::claude_assistant;
using testing::claude_user;
using testing::lines;

// The same "agent-" name is refused for Claude and kept for Pi. ".jsonl" passes because nothing
// needs to stand before the ending, while "jsonl" lacks the dot.
TEST(TranscriptFileNames, KeepJsonlFilesAndClaudeSessionsOnly) {
  const struct {
    Agent agent;
    std::string_view name;
    bool kept;
  } kCases[] = {
      {Agent::Claude, "0f9c.jsonl", true},   {Agent::Claude, "agent-0f9c.jsonl", false},
      {Agent::Pi, "agent-0f9c.jsonl", true}, {Agent::Claude, ".jsonl", true},
      {Agent::Claude, "0f9c.json", false},   {Agent::Pi, "0f9c.jsonl.bak", false},
      {Agent::Claude, "jsonl", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(keeps_file_name(c.agent, c.name), c.kept);
  }
}

// The third path holds both folders and goes to Pi, which is tested first. The last three each
// miss a slash at a folder's edge: before ".claude", after "projects", and at the start of a
// relative path.
TEST(TranscriptFileNames, AgentOfPathNeedsTheFolderBetweenSlashesPiFirst) {
  const struct {
    std::string_view path;
    std::optional<Agent> agent;
  } kCases[] = {
      {"/home/u/.pi/agent/sessions/x/a.jsonl", Agent::Pi},
      {"/home/u/.claude/projects/x/a.jsonl", Agent::Claude},
      {"/home/u/.claude/projects/.pi/agent/sessions/a.jsonl", Agent::Pi},
      {"/home/u/x.claude/projects/a.jsonl", std::nullopt},
      {"/home/u/.claude/projectsx/a.jsonl", std::nullopt},
      {".claude/projects/x/a.jsonl", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.path));
    EXPECT_EQ(agent_of_path(c.path), c.agent);
  }
}

TEST(ListLocal, ListsFilesTwoLevelsDownPiFirstFollowingLinks) {
  TempDir dir;
  const fs::path home = dir.path() / "home";
  const fs::path claude = home / ".claude/projects";
  const fs::path pi = home / ".pi/agent/sessions";
  write_file(claude / "p/s1.jsonl", "{}\n");
  write_file(claude / "p/agent-1.jsonl", "{}\n");
  // One level down is too shallow: the listing tries to open this file as a folder, fails and
  // moves on. The file under deeper is one level too far, as inner folders are not entered.
  write_file(claude / "top.jsonl", "{}\n");
  write_file(claude / "p/deeper/s2.jsonl", "{}\n");
  write_file(claude / "p/notes.txt", "{}\n");
  // Folders whose names begin with a dot are walked like the others, so s3.jsonl is expected
  // below.
  write_file(claude / ".hidden/s3.jsonl", "{}\n");
  write_file(pi / "w/agent-2.jsonl", "{}\n");
  // Six bytes, unlike the three of the other files, so the size check on linked.jsonl proves that
  // the link's target was measured.
  write_file(dir.path() / "elsewhere.jsonl", "12345\n");
  fs::create_symlink(dir.path() / "elsewhere.jsonl", claude / "p/linked.jsonl");
  fs::create_symlink(dir.path() / "missing.jsonl", claude / "p/dangling.jsonl");
  testing::set_mtime(claude / "p/s1.jsonl", 1767600000);

  const std::vector<ListedFile> files = list_local(home);
  ASSERT_FALSE(files.empty());
  // The modification time is copied from the result because the test did not set it; path, size
  // and agent are what this compares.
  EXPECT_EQ(files.front(),
            (ListedFile{(pi / "w/agent-2.jsonl").string(), 3, files[0].modified, Agent::Pi}));
  std::vector<std::string> claude_paths;
  for (std::size_t i = 1; i < files.size(); ++i) {
    EXPECT_EQ(files[i].agent, Agent::Claude);
    claude_paths.push_back(files[i].path);
    if (files[i].path.ends_with("s1.jsonl")) {
      EXPECT_EQ(files[i].modified, 1767600000);
    }
    if (files[i].path.ends_with("linked.jsonl")) {
      EXPECT_EQ(files[i].size, 6u);
    }
  }
  // The order of directory entries is up to the file system, so the paths are sorted before the
  // comparison.
  std::ranges::sort(claude_paths);
  EXPECT_EQ(claude_paths, (std::vector<std::string>{(claude / ".hidden/s3.jsonl").string(),
                                                    (claude / "p/linked.jsonl").string(),
                                                    (claude / "p/s1.jsonl").string()}));
}

TEST(ListLocal, HomeWithoutAgentFoldersListsNothing) {
  TempDir dir;
  EXPECT_TRUE(list_local(dir.path()).empty());
  // A home that does not exist is treated like one without the agents' folders.
  EXPECT_TRUE(list_local(dir.path() / "missing").empty());
}

TEST(SniffLocal, KeepsHeadLinesLastTitlesAndOneTurnPerMessage) {
  TempDir dir;
  const fs::path path = dir.path() / "s.jsonl";
  std::vector<std::string> each;
  each.push_back(R"({"type":"custom-title","customTitle":"first"})");
  each.push_back(R"({"type":"custom-title","customTitle":"mine"})");
  // Fourteen prompts against a limit of twelve head lines: prompts 0 to 11 are kept, and 12 and 13
  // are dropped. The custom titles before them take up no head line.
  for (int i = 0; i < 14; ++i) each.push_back(claude_user(fmt::format("prompt {}", i)));
  each.push_back(claude_ai_title("Login fix"));
  each.push_back(claude_assistant("msg_1", 100, 10));
  each.push_back(claude_assistant("msg_1", 100, 20));
  // The blank and carriage return at the end must not keep this line from counting as the latest
  // state of msg_1.
  each.push_back(claude_assistant("msg_1", 100, 30) + " \r");
  each.push_back(claude_assistant("", 1, 1));
  each.push_back(claude_assistant("", 2, 2));
  write_file(path, lines(each) + R"({"type":"summary","no line end":true})");

  auto sniffed = sniff_local(path, Agent::Claude);
  ASSERT_TRUE(sniffed.has_value()) << sniffed.error().message();
  EXPECT_EQ(sniffed->path, path.string());
  ASSERT_EQ(sniffed->head.size(), kHeadLines);
  EXPECT_EQ(sniffed->head.front(), claude_user("prompt 0"));
  EXPECT_EQ(sniffed->head.back(), claude_user("prompt 11"));
  // Titles come in a fixed order of kinds, not in file order: the ai-title is first although both
  // custom titles precede it in the file. Of those two, the later one stays.
  EXPECT_EQ(sniffed->titles,
            (std::vector<std::string>{claude_ai_title("Login fix"),
                                      R"({"type":"custom-title","customTitle":"mine"})"}));
  // Three lines of msg_1 make one turn with the last output, 30. Turns with an empty id cannot be
  // matched to each other, so both stay, giving 1 + 2 = 3.
  ASSERT_EQ(sniffed->usage.size(), 3u);
  EXPECT_EQ(sniffed->usage[0].message_id, "msg_1");
  EXPECT_EQ(sniffed->usage[0].output, 30u);
  EXPECT_EQ(sniffed->usage[1].input, 1u);
  EXPECT_EQ(sniffed->usage[2].input, 2u);
}

// Lines that do not fit one read, a line past the head limit, bytes that are not UTF-8 and a
// last line without its line end all go through the same line reader.
TEST(SniffLocal, LongLinesCountTheirUsageButAreNeverKept) {
  TempDir dir;
  const fs::path path = dir.path() / "s.jsonl";
  // 70000 bytes of padding alone exceed kHeadLineMax (65536), so this user line matches a probe
  // and is still left out of the head.
  const std::string padding(70000, 'x');
  const std::string long_user = fmt::format(
      R"({{"type":"user","pad":"{}","message":{{"role":"user","content":"long"}}}})", padding);
  // At 3 MiB the line is too long to be kept but well under kLineMax, so its usage counts. Its
  // content also holds the ai-title probe, and the empty titles below show that the length limit
  // applies to that match too.
  const std::string huge_turn = fmt::format(
      R"({{"type":"assistant","timestamp":"2026-01-05T10:00:00Z","message":{{"id":"msg_big","model":"m","content":[{{"type":"ai-title","text":"{}"}}],"usage":{{"input_tokens":9,"output_tokens":1}}}}}})",
      std::string(3 << 20, 'y'));
  write_file(path, lines({long_user, huge_turn, claude_user("caf\xff")}) +
                       claude_assistant("msg_last", 4, 4));

  auto sniffed = sniff_local(path, Agent::Claude);
  ASSERT_TRUE(sniffed.has_value());
  // The lone byte 0xff is not UTF-8 and comes back as U+FFFD, which is the bytes EF BF BD.
  EXPECT_EQ(sniffed->head, (std::vector<std::string>{claude_user("caf\xef\xbf\xbd")}));
  EXPECT_TRUE(sniffed->titles.empty());
  ASSERT_EQ(sniffed->usage.size(), 2u);
  EXPECT_EQ(sniffed->usage[0].message_id, "msg_big");
  EXPECT_EQ(sniffed->usage[0].input, 9u);
  EXPECT_EQ(sniffed->usage[1].message_id, "msg_last");
}

// The trimmed characters include U+00A0 (C2 A0) and U+3000 (E3 80 80), so trimming has to go by
// whole characters, not bytes. The control characters 0x1f and 0x7f are not white space and stay.
// In the last case trimming stops at the x.
TEST(SniffLocal, KeptLinesLoseTheUnicodeWhiteSpaceAtTheirEnd) {
  const struct {
    std::string_view end;
    std::string_view kept;  // of `end`
  } kCases[] = {
      {" \t\r", ""},    {"\v\f", ""},     {"\xc2\xa0", ""}, {"\xe3\x80\x80 ", ""},
      {"\x1f", "\x1f"}, {"\x7f", "\x7f"}, {"x ", "x"},
  };
  TempDir dir;
  const fs::path path = dir.path() / "s.jsonl";
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::claude_user("") + std::string(c.end));
    write_file(path, claude_user("hi") + std::string(c.end) + "\n");
    auto sniffed = sniff_local(path, Agent::Claude);
    ASSERT_TRUE(sniffed.has_value());
    EXPECT_EQ(sniffed->head, std::vector<std::string>{claude_user("hi") + std::string(c.kept)});
  }
}

TEST(SniffLocal, LineBeyondTheLineLimitIsPassedOverWhole) {
  TempDir dir;
  const fs::path path = dir.path() / "s.jsonl";
  std::string overlong = claude_assistant("msg_over", 1, 1);
  // Inserted just after the opening brace, the padding leaves the line valid JSON with its usage
  // intact. Only its length, over kLineMax by the rest of the line, can be why msg_over is
  // missing.
  overlong.insert(1, R"("pad":")" + std::string(kLineMax, 'z') + R"(",)");
  write_file(path, lines({overlong, claude_assistant("msg_after", 2, 2)}));

  auto sniffed = sniff_local(path, Agent::Claude);
  ASSERT_TRUE(sniffed.has_value());
  // msg_after shows that reading picks up again at the next line instead of giving up on the file.
  ASSERT_EQ(sniffed->usage.size(), 1u);
  EXPECT_EQ(sniffed->usage[0].message_id, "msg_after");
}

// For Pi the session line is a head line beside the first prompt, and session_info is the title
// kind.
TEST(SniffLocal, ReadsPiRecordsWithTheirRecordedCost) {
  TempDir dir;
  const fs::path path = dir.path() / "p.jsonl";
  const std::string info = R"({"type":"session_info","name":"Cache work"})";
  write_file(path, lines({testing::pi_session("5a6b"), testing::pi_user("Add a cache"),
                          testing::pi_assistant("e1", 40, "0.0123456"), info}));

  auto sniffed = sniff_local(path, Agent::Pi);
  ASSERT_TRUE(sniffed.has_value());
  EXPECT_EQ(sniffed->head, (std::vector<std::string>{testing::pi_session("5a6b"),
                                                     testing::pi_user("Add a cache")}));
  EXPECT_EQ(sniffed->titles, std::vector<std::string>{info});
  ASSERT_EQ(sniffed->usage.size(), 1u);
  EXPECT_TRUE(sniffed->usage[0].recorded);
  // 0.0123456 is 12345.6 millionths, rounded to 12346; cutting off the fraction would give 12345.
  EXPECT_EQ(sniffed->usage[0].cost_micros, 12346u);
}

TEST(SniffLocal, UnopenableFileIsAnIoError) {
  TempDir dir;
  auto missing = sniff_local(dir.path() / "gone.jsonl", Agent::Claude);
  ASSERT_FALSE(missing.has_value());
  EXPECT_TRUE(missing.error().is<Error::Io>());
  EXPECT_TRUE(missing.error().message().starts_with("couldn't read the sessions: "));
  // On Linux a folder can be opened for reading and fails only at the first read, so this covers
  // the error path after the open.
  auto folder = sniff_local(dir.path(), Agent::Claude);
  ASSERT_FALSE(folder.has_value());
  EXPECT_TRUE(folder.error().is<Error::Io>());
}

}  // namespace
}  // namespace korvo_index::scan
