#include "korvo_index/refresh.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "korvo_client/child_process.h"
#include "korvo_client/command.h"
#include "korvo_index/generated_history.h"
#include "korvo_index/parallel_sniff.h"
#include "korvo_index/scan_test_fixture.h"
#include "testing/temp_dir.h"

namespace korvo_index::refresh {
namespace {

namespace fs = std::filesystem;
using korvo_testing::TempDir;

// `sqlite3 .dump` of the index at `db`: its schema and every row, in rowid order.
std::string dump(const fs::path& db) {
  auto done = korvo_client::child_process::run(
      korvo_client::Command("sqlite3").arg(db.string()).arg(".dump"), 256u << 20);
  EXPECT_TRUE(done && done->success()) << (done ? done->stderr_text() : done.error().message());
  return done ? done->stdout_bytes : std::string();
}

// Today's single-threaded reading: each changed transcript in turn, on the calling thread.
std::vector<std::expected<scan::SniffedFile, Error>> one_by_one(
    std::span<const scan::ListedFile* const> files) {
  std::vector<std::expected<scan::SniffedFile, Error>> read;
  for (const scan::ListedFile* file : files) read.push_back(sniff_listed(*file));
  return read;
}

// A generated history, the fixtures, the edge cases (a cut transcript, bytes that are not UTF-8)
// and a line of 50 MB, indexed one file after the other, on every core, and in pieces of 4 KiB
// on four workers: the three index files hold the same rows in the same order.
TEST(ParallelRefresh, IndexHoldsWhatTheSingleThreadedScanWritesRowForRow) {
  TempDir dir;
  const fs::path home = dir.path() / "home";
  testing::write_generated_history(home / ".claude/projects", 24u << 20, 1536u << 10);
  testing::write_fixture_home(home);
  testing::write_edge_transcripts(home, 50'000'000);
  const auto index_with = [&](std::string_view name, const LocalReader& read) {
    const fs::path db = dir.path() / "config" / name;
    auto index = store::Index::open(db);
    EXPECT_TRUE(index.has_value());
    if (!index) return std::string();
    auto done = read ? refresh(*index, "local", Source{Source::Local{home}}, read)
                     : refresh(*index, "local", Source{Source::Local{home}});
    EXPECT_TRUE(done.has_value()) << done.error().message();
    return dump(db);
  };

  const std::string single = index_with("single.db", one_by_one);
  EXPECT_GT(single.size(), 20000u);
  EXPECT_EQ(index_with("cores.db", {}), single);
  EXPECT_EQ(index_with("pieces.db",
                       [](std::span<const scan::ListedFile* const> files) {
                         return scan::sniff_local_files(files, {4, 4096});
                       }),
            single);
}

// What this process has read from files and pipes so far, by the kernel's count.
std::optional<std::uint64_t> bytes_read_so_far() {
  std::istringstream io(korvo_testing::read_file("/proc/self/io"));
  for (std::string key; io >> key;) {
    std::uint64_t value = 0;
    io >> value;
    if (key == "rchar:") return value;
  }
  return std::nullopt;
}

TEST(ParallelRefresh, OneChangedTranscriptOfAHundredIsTheOnlyOneRead) {
  TempDir dir;
  const fs::path home = dir.path() / "home";
  constexpr std::uint64_t kFileBytes = 256u << 10;
  testing::write_generated_history(home / ".claude/projects", 100 * kFileBytes, kFileBytes);
  auto index = store::Index::open(dir.path() / "config/index.db");
  ASSERT_TRUE(index.has_value());
  const Source source{Source::Local{home}};
  auto first = refresh(*index, "local", source);
  ASSERT_TRUE(first.has_value()) << first.error().message();
  ASSERT_EQ(first->written, 100u);
  if (!bytes_read_so_far()) GTEST_SKIP() << "no /proc/self/io here";

  const std::uint64_t before_quiet = *bytes_read_so_far();
  ASSERT_EQ(refresh(*index, "local", source), (Refreshed{0, 0}));
  EXPECT_LT(*bytes_read_so_far() - before_quiet, kFileBytes);  // the index's pages at most

  const std::vector<scan::ListedFile> listed = scan::list_local(home);
  const fs::path changed = listed[37].path;
  std::ofstream(changed, std::ios::app) << testing::claude_assistant("msg_new", 5, 5) << "\n";
  testing::set_mtime(changed, 1767700000);
  const std::uint64_t changed_bytes = fs::file_size(changed);
  const std::uint64_t before = *bytes_read_so_far();
  ASSERT_EQ(refresh(*index, "local", source), (Refreshed{1, 0}));
  const std::uint64_t read = *bytes_read_so_far() - before;
  EXPECT_GE(read, changed_bytes);
  EXPECT_LT(read, changed_bytes + kFileBytes);
}

}  // namespace
}  // namespace korvo_index::refresh
