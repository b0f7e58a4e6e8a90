#include "korvo_index/remote_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_index/refresh.h"
#include "korvo_index/scan_test_fixture.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_index::scan {
namespace {

namespace fs = std::filesystem;
using korvo_testing::ScopedEnv;
using korvo_testing::TempDir;
using testing::SshFailure;
using testing::SshStandIn;
using testing::stand_in_target;

// The path is the rest of the line after the second blank, so its own blanks and quote survive. A
// plus sign and a negative time are read, while a negative size is not. 18446744073709551616 is
// 2^64, one more than the size field holds, and the line is refused rather than wrapped to 0. The
// name agent-1.jsonl passes for Pi and fails for Claude, as in keeps_file_name.
TEST(ParseListingLine, ReadsSizeTimeAndAPathWithBlanks) {
  const struct {
    std::string_view line;
    std::optional<ListedFile> file;
  } kCases[] = {
      {"12 1767600000 /h/.claude/projects/a b'c/s 1.jsonl",
       ListedFile{"/h/.claude/projects/a b'c/s 1.jsonl", 12, 1767600000, Agent::Claude}},
      {"+7 -5 /h/.pi/agent/sessions/w/agent-1.jsonl",
       ListedFile{"/h/.pi/agent/sessions/w/agent-1.jsonl", 7, -5, Agent::Pi}},
      {"12 1767600000 /h/.claude/projects/p/agent-1.jsonl", std::nullopt},
      {"12 1767600000 /h/.claude/projects/p/s.txt", std::nullopt},
      {"12 1767600000 /h/claude/projects/p/s.jsonl", std::nullopt},
      {"-1 1767600000 /h/.claude/projects/p/s.jsonl", std::nullopt},
      {"12 x /h/.claude/projects/p/s.jsonl", std::nullopt},
      {"18446744073709551616 0 /h/.claude/projects/p/s.jsonl", std::nullopt},
      {"12 1767600000", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.line));
    EXPECT_EQ(parse_listing_line(c.line), c.file);
  }
}

// A record counts once its @@END arrives. cut.jsonl is dropped because the next @@FILE comes
// first, last.jsonl because the output stops, and the second @@END closes nothing.
TEST(ParseSniffOutput, KeepsOnlyRecordsThatEnd) {
  const std::string output =
      "stray line before any record\n"
      "@@FILE /h/.claude/projects/p/cut.jsonl\n"
      "{\"type\":\"user\"}\n"
      "@@FILE /h/.claude/projects/p/a b.jsonl\r\n"
      "{\"type\":\"user\",\"n\":1}\n"
      "\n"
      "@@TITLES\n"
      "{\"type\":\"ai-title\",\"aiTitle\":\"T\"}\n"
      "@@USAGE\n"
      "msg_1\tm\t2026-01-05T10:00:00Z\t1\t2\t3\t4\t\n"
      "msg_1\tm\t2026-01-05T10:00:00Z\t5\t6\t7\t8\t\n"
      "not a usage line\n"
      "@@END\n"
      "@@END\n"
      "@@FILE /h/.claude/projects/p/last.jsonl\n"
      "@@TITLES\n";
  // The carriage return after the path and the blank line in the head are gone from the result.
  // The two msg_1 lines collapse into one turn with the later numbers, hence input 5 and not 1 or
  // 6.
  const std::vector<SniffedFile> records = parse_sniff_output(output);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].path, "/h/.claude/projects/p/a b.jsonl");
  EXPECT_EQ(records[0].head, std::vector<std::string>{"{\"type\":\"user\",\"n\":1}"});
  EXPECT_EQ(records[0].titles,
            std::vector<std::string>{"{\"type\":\"ai-title\",\"aiTitle\":\"T\"}"});
  ASSERT_EQ(records[0].usage.size(), 1u);
  EXPECT_EQ(records[0].usage[0].input, 5u);
  EXPECT_FALSE(records[0].usage[0].recorded);
}

// Remote scanning through a stand-in ssh that runs the scripts on this machine, under each shell
// a remote may have as /bin/sh.
class RemoteScan : public ::testing::TestWithParam<std::string_view> {
 protected:
  // The blanks and the quote in the home's path make every script run cope with characters a shell
  // would otherwise split or interpret.
  RemoteScan()
      : home_(dir_.path() / "a b'c" / "home"),
        written_(testing::write_fixture_home(home_)),
        ssh_(dir_.path(), home_, GetParam()),
        env_({{"DASKO_SSH", ssh_.program().string()}}) {}

  TempDir dir_;
  fs::path home_;
  std::vector<fs::path> written_;
  SshStandIn ssh_;
  ScopedEnv env_;
};

// Listings follow the order of the file system, so two of them can be compared only after sorting
// by path.
std::vector<ListedFile> sorted(std::vector<ListedFile> files) {
  std::ranges::sort(files, {}, &ListedFile::path);
  return files;
}

TEST_P(RemoteScan, ListingAndSniffingGiveTheLocalRows) {
  auto remote = list_remote(stand_in_target());
  ASSERT_TRUE(remote.has_value()) << remote.error().message();
  const std::vector<ListedFile> local = list_local(home_);
  ASSERT_EQ(local.size(), 3u);
  EXPECT_EQ(sorted(*remote), sorted(local));
  // sorted() took a copy, so this still sees the order the script printed: Pi files come first, as
  // in list_local.
  EXPECT_EQ(remote->front().agent, Agent::Pi);

  std::vector<std::string> paths;
  for (const auto& file : local) paths.push_back(file.path);
  // Records are expected in the order of the requested paths; the loop below pairs them with the
  // local files by index.
  auto sniffed = sniff_remote(stand_in_target(), paths);
  ASSERT_TRUE(sniffed.has_value()) << sniffed.error().message();
  ASSERT_EQ(sniffed->size(), local.size());
  for (std::size_t i = 0; i < local.size(); ++i) {
    SCOPED_TRACE(local[i].path);
    auto here = sniff_local(local[i].path, local[i].agent);
    ASSERT_TRUE(here.has_value());
    const SniffedFile& there = (*sniffed)[i];
    EXPECT_EQ(there.path, here->path);
    EXPECT_EQ(there.head, here->head);
    EXPECT_EQ(there.titles, here->titles);
    EXPECT_EQ(there.usage, here->usage);
    // Equal rows matter beyond equal fields: a session must look the same in the index whether its
    // machine was read locally or over ssh.
    EXPECT_EQ(refresh::session_row("m", there, local[i]),
              refresh::session_row("m", *here, local[i]));
  }
  // One run listed and one sniffed, as three paths fit well within one batch of kRemoteBatch.
  EXPECT_EQ(ssh_.runs().size(), 2u);
}

// Missing folders are a successful empty listing, not an error.
TEST_P(RemoteScan, MachineWithoutAgentFoldersListsNothing) {
  fs::remove_all(home_ / ".claude");
  fs::remove_all(home_ / ".pi");
  auto remote = list_remote(stand_in_target());
  ASSERT_TRUE(remote.has_value()) << remote.error().message();
  EXPECT_TRUE(remote->empty());
}

// A file that has gone since the listing still gives its record, only with nothing in it, so the
// reply keeps one record per path.
TEST_P(RemoteScan, UnreadableFileYieldsAnEmptyRecordAndLineFeedPathsNeverRun) {
  auto sniffed = sniff_remote(stand_in_target(), {(home_ / "gone.jsonl").string()});
  ASSERT_TRUE(sniffed.has_value()) << sniffed.error().message();
  ASSERT_EQ(sniffed->size(), 1u);
  EXPECT_TRUE((*sniffed)[0].head.empty());
  EXPECT_TRUE((*sniffed)[0].usage.empty());
  EXPECT_EQ(ssh_.runs().size(), 1u);

  // The run count stays at 1 below: a path with a line feed and an empty list both succeed with no
  // records and without starting ssh.
  auto refused = sniff_remote(stand_in_target(), {"/h/.claude/projects/p/a\nb.jsonl"});
  ASSERT_TRUE(refused.has_value());
  EXPECT_TRUE(refused->empty());
  auto none = sniff_remote(stand_in_target(), {});
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(ssh_.runs().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Shells, RemoteScan, ::testing::Values("dash", "bash"));

// A non-zero exit passes on what the host wrote to standard error; with nothing written, the fixed
// text stands in.
TEST(RunRemote, FailuresCarryTheHostsWordsOrTheFixedTexts) {
  TempDir dir;
  const struct {
    std::string_view name;
    std::optional<SshFailure> failure;
    std::string message;
  } kCases[] = {
      {"complaint", SshFailure{255, "ssh: connect to host box port 22: Connection refused"},
       "ssh: connect to host box port 22: Connection refused"},
      {"silent", SshFailure{1, ""}, "the host refused the listing"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.name));
    SshStandIn ssh(dir.path(), dir.path(), "dash", c.failure);
    ScopedEnv env({{"DASKO_SSH", ssh.program().string()}});
    auto run = run_remote(stand_in_target(), "echo hi", "");
    ASSERT_FALSE(run.has_value());
    EXPECT_EQ(run.error().message(), c.message);
  }
  // Here the program cannot be started at all, so child_process::run itself fails. Only the prefix
  // is compared, as the rest is the system's wording.
  ScopedEnv env({{"DASKO_SSH", (dir.path() / "no-such-ssh").string()}});
  auto run = run_remote(stand_in_target(), "echo hi", "");
  ASSERT_FALSE(run.has_value());
  EXPECT_TRUE(run.error().message().starts_with("couldn't reach the host: "))
      << run.error().message();
}

TEST(RunRemote, MovesInputAndOutputLargerThanAPipeBothWays) {
  TempDir dir;
  SshStandIn ssh(dir.path(), dir.path(), "dash");
  ScopedEnv env({{"DASKO_SSH", ssh.program().string()}});
  // At least 3 MiB, far beyond what a pipe holds. With cat at the other end, writing all the input
  // before reading any output would leave both sides waiting for each other.
  std::string input;
  for (int i = 0; input.size() < (3u << 20); ++i) input += fmt::format("line {}\n", i);

  auto echoed = run_remote(stand_in_target(), "cat", input);
  ASSERT_TRUE(echoed.has_value()) << echoed.error().message();
  EXPECT_EQ(*echoed, input);

  // A script that never reads its input and exits: the write fails quietly, without a signal.
  auto ignored = run_remote(stand_in_target(), "echo done", input);
  ASSERT_TRUE(ignored.has_value()) << ignored.error().message();
  EXPECT_EQ(*ignored, "done\n");

  // The bound of 1 MiB lies below the 3 MiB echoed, and the reply is refused whole instead of
  // being returned cut.
  auto too_large = run_remote(stand_in_target(), "cat", input, 1 << 20);
  ASSERT_FALSE(too_large.has_value());
  EXPECT_EQ(too_large.error().message(), "the host's reply is too large");
}

}  // namespace
}  // namespace korvo_index::scan
