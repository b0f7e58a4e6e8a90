#include "korvo_index/parallel_sniff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "korvo_index/scan_test_fixture.h"
#include "testing/temp_dir.h"

namespace korvo_index::scan {
namespace {

namespace fs = std::filesystem;
using korvo_testing::TempDir;
using korvo_testing::write_file;

std::vector<const ListedFile*> pointers(const std::vector<ListedFile>& files) {
  std::vector<const ListedFile*> out;
  for (const auto& file : files) out.push_back(&file);
  return out;
}

// The pool's result for each file is what one pass over it gives: the same record, or an error
// with the same text. The pool's results, for further checks.
std::vector<std::expected<SniffedFile, Error>> expect_one_pass(
    const std::vector<const ListedFile*>& files, const SniffOptions& options) {
  SCOPED_TRACE(fmt::format("{} workers, pieces of {} bytes", options.workers, options.piece_bytes));
  auto pooled = sniff_local_files(files, options);
  EXPECT_EQ(pooled.size(), files.size());
  for (std::size_t i = 0; i < std::min(files.size(), pooled.size()); ++i) {
    SCOPED_TRACE(files[i]->path);
    const auto single = sniff_local(files[i]->path, files[i]->agent);
    EXPECT_EQ(pooled[i].has_value(), single.has_value());
    if (single && pooled[i]) {
      EXPECT_EQ(*pooled[i], *single);
    } else if (!single && !pooled[i]) {
      EXPECT_EQ(pooled[i].error().message(), single.error().message());
    }
  }
  return pooled;
}

TEST(SniffLocalFiles, EveryCutAndNumberOfWorkersGiveWhatOnePassGives) {
  TempDir dir;
  const fs::path home = dir.path() / "home";
  testing::write_edge_transcripts(home, 70000);
  testing::write_fixture_home(home);
  const std::vector<ListedFile> listed = list_local(home);
  std::vector<const ListedFile*> small;  // cut at every few bytes, each piece opens its file
  for (const auto& file : listed) {
    if (file.size < 8192) small.push_back(&file);
  }
  ASSERT_GE(small.size(), 5u);
  for (std::uint64_t piece_bytes : {1, 2, 3, 5, 16, 100}) {
    for (std::size_t workers : {1, 3}) expect_one_pass(small, {workers, piece_bytes});
  }
  for (std::uint64_t piece_bytes : {std::uint64_t{4096}, std::uint64_t{65536}, kPieceBytes}) {
    for (std::size_t workers : {1, 3, 8}) expect_one_pass(pointers(listed), {workers, piece_bytes});
  }
}

// A line of 9 MB is read whole by the piece it starts in, a line past kLineMax is passed over
// whole although it runs through many pieces, and the lines after both are found. (The index
// test reads a line of 50 MB.)
TEST(SniffLocalFiles, LinesThatSpanManyPiecesAreReadAsInOnePass) {
  TempDir dir;
  const fs::path path = dir.path() / "home/.claude/projects/p/long.jsonl";
  const auto turn_with_text = [](std::string_view id, std::size_t bytes) {
    return fmt::format(
        R"({{"type":"assistant","timestamp":"2026-01-05T10:00:00Z","message":{{"id":"{}","model":"m","content":[{{"type":"text","text":"{}"}}],"usage":{{"input_tokens":9,"output_tokens":1}}}}}})",
        id, std::string(bytes, 'y'));
  };
  write_file(path,
             testing::lines({testing::claude_user("before"), turn_with_text("msg_9", 9'000'000),
                             testing::claude_assistant("msg_between", 1, 1),
                             turn_with_text("msg_over", kLineMax), testing::claude_user("after"),
                             testing::claude_assistant("msg_after", 2, 2)}));
  const std::vector<ListedFile> listed = list_local(dir.path() / "home");
  ASSERT_EQ(listed.size(), 1u);
  const auto sniffed = expect_one_pass(pointers(listed), {4, kPieceBytes});
  ASSERT_TRUE(!sniffed.empty() && sniffed[0].has_value());
  std::vector<std::string> ids;
  for (const auto& turn : sniffed[0]->usage) ids.push_back(turn.message_id);
  EXPECT_EQ(ids, (std::vector<std::string>{"msg_9", "msg_between", "msg_after"}));
  EXPECT_EQ(sniffed[0]->head.size(), 2u);
}

TEST(SniffLocalFiles, UnreadableFilesFailWithTheirOwnErrorAndTheRestAreRead) {
  TempDir dir;
  const fs::path home = dir.path() / "home";
  testing::write_fixture_home(home);
  std::vector<ListedFile> listed = list_local(home);
  ASSERT_FALSE(listed.empty());
  listed.push_back({(dir.path() / "gone.jsonl").string(), 5000, 0, Agent::Claude});
  fs::create_directories(dir.path() / "folder.jsonl");
  listed.push_back({(dir.path() / "folder.jsonl").string(), 5000, 0, Agent::Claude});
  const auto sniffed = expect_one_pass(pointers(listed), {3, 1024});
  ASSERT_EQ(sniffed.size(), listed.size());
  EXPECT_TRUE(sniffed[0].has_value());
  for (const auto& failed : {sniffed[sniffed.size() - 2], sniffed.back()}) {
    ASSERT_FALSE(failed.has_value());
    EXPECT_TRUE(failed.error().is<Error::Io>());
  }
}

// A sparse file may claim any size: planned by that size in pieces of 4 MiB, a petabyte would
// take hundreds of millions of slots.
TEST(SniffLocalFiles, AFileThatClaimsAPetabyteIsCutIntoAFewThousandPiecesOnly) {
  TempDir dir;
  const fs::path home = dir.path() / "home";
  testing::write_fixture_home(home);
  std::vector<ListedFile> listed = list_local(home);
  ASSERT_FALSE(listed.empty());
  listed[0].size = std::uint64_t{1} << 50;
  expect_one_pass(pointers(listed), {4, kPieceBytes});
}

TEST(SniffLocalFiles, NoFilesGiveNoResults) { EXPECT_TRUE(sniff_local_files({}).empty()); }

}  // namespace
}  // namespace korvo_index::scan
