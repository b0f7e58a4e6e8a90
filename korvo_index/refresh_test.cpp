#include "korvo_index/refresh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "korvo_db/sqlite.h"
#include "korvo_index/parallel_sniff.h"
#include "korvo_index/remote_scan.h"
#include "korvo_index/scan_test_fixture.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_index::refresh {
namespace {

namespace fs = std::filesystem;
using korvo_testing::ScopedEnv;
using korvo_testing::TempDir;
using korvo_testing::write_file;

// The rows of one machine as text, for comparing whole refreshes: the sessions with their facts
// and the usage buckets, machine names left out.
std::vector<std::string> rows_of(store::Index& index, const std::string& machine) {
  std::vector<std::string> out;
  auto& db = index.connection();
  for (const auto* sql :
       {"SELECT path || '|' || agent || '|' || session_id || '|' || cwd || '|' || title || '|' || "
        "branch || '|' || started || '|' || updated || '|' || size FROM sessions WHERE machine = "
        "?1",
        "SELECT path || '|' || hour || '|' || model || '|' || input || '|' || output || '|' || "
        "cache_read || '|' || cache_write || '|' || turns || '|' || cost_micros || '|' || recorded "
        "FROM usage WHERE machine = ?1"}) {
    auto statement = db.prepare(sql);
    EXPECT_TRUE(statement.has_value());
    if (!statement) return out;
    statement->bind_text(1, machine);
    while (auto row = statement->step()) {
      if (!*row) break;
      out.emplace_back(statement->column_text(0));
    }
  }
  std::ranges::sort(out);
  return out;
}

class Refresh : public ::testing::Test {
 protected:
  Refresh()
      : home_(dir_.path() / "home"),
        written_(testing::write_fixture_home(home_)),
        index_(std::move(*store::Index::open(dir_.path() / "config/index.db"))) {}

  // A local refresh through a reader that counts which transcripts it was asked to read.
  std::expected<Refreshed, Error> refresh_counting() {
    opened_.clear();
    return refresh(index_, "local", Source{Source::Local{home_}},
                   [this](std::span<const scan::ListedFile* const> files) {
                     for (const scan::ListedFile* file : files) opened_.push_back(file->path);
                     return scan::sniff_local_files(files);
                   });
  }

  TempDir dir_;
  fs::path home_;
  std::vector<fs::path> written_;
  store::Index index_;
  std::vector<std::string> opened_;
};

TEST_F(Refresh, OpensOnlyNewAndChangedTranscriptsAndRemovesVanishedOnes) {
  auto first = refresh_counting();
  ASSERT_TRUE(first.has_value()) << first.error().message();
  EXPECT_EQ(*first, (Refreshed{3, 0}));
  EXPECT_EQ(opened_.size(), 3u);
  auto found = index_.search("login", {}, 10);
  ASSERT_TRUE(found.has_value());
  ASSERT_EQ(found->size(), 1u);
  EXPECT_EQ((*found)[0].title, "Login fix");
  EXPECT_EQ((*found)[0].session_id, "0f9c2a4e-5b1d-4c8e-9a77-3d2e1f0a6b5c");
  EXPECT_EQ((*found)[0].cwd, "/work/app");
  const std::vector<std::string> after_first = rows_of(index_, "local");

  auto quiet = refresh_counting();
  ASSERT_TRUE(quiet.has_value());
  EXPECT_EQ(*quiet, (Refreshed{0, 0}));
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(rows_of(index_, "local"), after_first);

  std::ofstream(written_[0], std::ios::app)
      << testing::claude_assistant("msg_3", 1000, 1, "2026-01-05T12:00:00.000Z") << "\n";
  testing::set_mtime(written_[0], 1767700000);
  auto appended = refresh_counting();
  ASSERT_TRUE(appended.has_value());
  EXPECT_EQ(*appended, (Refreshed{1, 0}));
  EXPECT_EQ(opened_, std::vector<std::string>{written_[0].string()});
  auto hours = index_.connection().prepare(
      "SELECT COUNT(*), SUM(input) FROM usage WHERE machine = 'local' AND path = ?1");
  ASSERT_TRUE(hours.has_value());
  hours->bind_text(1, written_[0].string());
  ASSERT_TRUE(hours->step().value_or(false));
  EXPECT_EQ(hours->column_int64(0), 3);  // 10:00, 11:00 and the new 12:00 bucket
  EXPECT_EQ(hours->column_int64(1), 100 + 5 + 1000);
  const std::vector<std::string> after_append = rows_of(index_, "local");

  fs::remove(written_[2]);
  auto removed = refresh_counting();
  ASSERT_TRUE(removed.has_value());
  EXPECT_EQ(*removed, (Refreshed{0, 1}));
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(rows_of(index_, "local").size(), after_append.size() - 2);  // its session and bucket
}

TEST_F(Refresh, UnreadableTranscriptIsSkippedAndKeepsItsOldRow) {
  ASSERT_TRUE(refresh_counting().has_value());
  const std::vector<std::string> before = rows_of(index_, "local");
  testing::set_mtime(written_[1], 1767800000);
  auto skipped =
      refresh(index_, "local", Source{Source::Local{home_}},
              [](std::span<const scan::ListedFile* const> files) {
                std::vector<std::expected<scan::SniffedFile, Error>> read;
                for (const scan::ListedFile* file : files) {
                  if (file->path.find("a b'c") != std::string::npos) {
                    read.emplace_back(std::unexpected(Error::message_text("unreadable")));
                  } else {
                    read.push_back(sniff_listed(*file));
                  }
                }
                return read;
              });
  ASSERT_TRUE(skipped.has_value());
  EXPECT_EQ(*skipped, (Refreshed{0, 0}));
  EXPECT_EQ(rows_of(index_, "local"), before);
}

TEST_F(Refresh, StartFallsBackToTheModificationTime) {
  write_file(home_ / ".claude/projects/p/nohead.jsonl",
             testing::claude_assistant("msg_x", 1, 1) + "\n");
  testing::set_mtime(home_ / ".claude/projects/p/nohead.jsonl", 1767900000);
  ASSERT_TRUE(refresh_counting().has_value());
  auto known = index_.connection().prepare("SELECT started FROM sessions WHERE path LIKE ?1");
  ASSERT_TRUE(known.has_value());
  known->bind_text(1, "%nohead.jsonl");
  ASSERT_TRUE(known->step().value_or(false));
  EXPECT_EQ(known->column_int64(0), 1767900000);
}

TEST_F(Refresh, RemoteRefreshWritesTheLocalRows) {
  testing::SshStandIn ssh(dir_.path(), home_, "dash");
  ScopedEnv env({{"DASKO_SSH", ssh.program().string()}});

  auto remote = refresh(index_, "box", Source{Source::Remote{testing::stand_in_target()}});
  ASSERT_TRUE(remote.has_value()) << remote.error().message();
  EXPECT_EQ(*remote, (Refreshed{3, 0}));
  ASSERT_TRUE(refresh(index_, "local", Source{Source::Local{home_}}).has_value());
  EXPECT_EQ(rows_of(index_, "box"), rows_of(index_, "local"));
  EXPECT_EQ(ssh.runs().size(), 2u);

  auto quiet = refresh(index_, "box", Source{Source::Remote{testing::stand_in_target()}});
  ASSERT_TRUE(quiet.has_value());
  EXPECT_EQ(*quiet, (Refreshed{0, 0}));
  EXPECT_EQ(ssh.runs().size(), 3u);  // the listing alone
}

TEST_F(Refresh, SixtyOneChangedRemoteFilesTakeOneListingAndTwoBatches) {
  for (int i = 0; i < 58; ++i) {
    write_file(home_ / fmt::format(".claude/projects/bulk/{:02}.jsonl", i),
               testing::lines({testing::claude_user(fmt::format("task {}", i))}));
  }
  // The sniffing runs only count the paths they are given, which keeps 61 files quick.
  testing::SshStandIn ssh(dir_.path(), home_, "dash", std::nullopt, /*count_sniffed_paths=*/true);
  ScopedEnv env({{"DASKO_SSH", ssh.program().string()}});

  auto remote = refresh(index_, "box", Source{Source::Remote{testing::stand_in_target()}});
  ASSERT_TRUE(remote.has_value()) << remote.error().message();
  const std::string listing = scan::listing_script().substr(0, scan::listing_script().find('\n'));
  EXPECT_EQ(ssh.runs(), (std::vector<std::string>{listing, "while IFS= read -r p; do 60",
                                                  "while IFS= read -r p; do 1"}));
}

TEST_F(Refresh, UnreachableMachineFailsWithTheSshWordsAndKeepsItsRows) {
  {
    testing::SshStandIn ssh(dir_.path(), home_, "dash");
    ScopedEnv env({{"DASKO_SSH", ssh.program().string()}});
    ASSERT_TRUE(refresh(index_, "box", Source{Source::Remote{testing::stand_in_target()}}));
  }
  const std::vector<std::string> before = rows_of(index_, "box");
  testing::SshStandIn down(
      dir_.path(), home_, "dash",
      testing::SshFailure{255, "ssh: connect to host box port 22: Connection refused"});
  ScopedEnv env({{"DASKO_SSH", down.program().string()}});
  auto failed = refresh(index_, "box", Source{Source::Remote{testing::stand_in_target()}});
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().message(), "ssh: connect to host box port 22: Connection refused");
  EXPECT_EQ(rows_of(index_, "box"), before);
}

TEST(IsChanged, ComparesSizeAndTimeWithTheKnownRow) {
  const store::KnownFiles known = {{"/a.jsonl", {10, 100}}};
  const struct {
    scan::ListedFile file;
    bool changed;
  } kCases[] = {
      {{"/a.jsonl", 10, 100, Agent::Claude}, false},
      {{"/a.jsonl", 11, 100, Agent::Claude}, true},
      {{"/a.jsonl", 10, 101, Agent::Claude}, true},
      {{"/b.jsonl", 10, 100, Agent::Claude}, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file.path);
    EXPECT_EQ(is_changed(c.file, known), c.changed);
  }
}

}  // namespace
}  // namespace korvo_index::refresh
