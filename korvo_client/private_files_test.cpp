#include "korvo_client/private_files.h"

#include <spdlog/spdlog.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "testing/captured_log.h"
#include "testing/temp_dir.h"

namespace korvo_client::private_files {
namespace {

using korvo_testing::read_file;

namespace fs = std::filesystem;
using korvo_testing::TempDir;
using korvo_testing::write_file;

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  return names;
}

TEST(PrivateDir, NewDirectoriesAreOwnerOnlyAndExistingOnesKeepTheirModeUnlessDotKorvo) {
  TempDir tmp;
  ASSERT_TRUE(private_dir(tmp.path() / "a" / "b").has_value());
  EXPECT_EQ(korvo_testing::file_mode(tmp.path() / "a" / "b"), 0700);

  const struct {
    const char* name;
    mode_t after;
  } kCases[] = {{"shared", 0755}, {".korvo", 0700}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    fs::path dir = tmp.path() / c.name;
    fs::create_directory(dir);
    ::chmod(dir.c_str(), 0755);
    ASSERT_TRUE(private_dir(dir).has_value());
    EXPECT_EQ(korvo_testing::file_mode(dir), c.after);
  }
  // A trailing slash names the same directory.
  fs::path slashed = tmp.path() / "other" / ".korvo";
  fs::create_directories(slashed);
  ::chmod(slashed.c_str(), 0755);
  ASSERT_TRUE(private_dir(slashed.string() + "/").has_value());
  EXPECT_EQ(korvo_testing::file_mode(slashed), 0700);
}

TEST(PrivateDir, FailsWhereAFileStands) {
  TempDir tmp;
  write_file(tmp.path() / "f", "x");
  EXPECT_FALSE(private_dir(tmp.path() / "f" / "sub").has_value());
}

TEST(CreatePrivate, CreatesOwnerOnlyAndTightensWithoutTruncating) {
  TempDir tmp;
  fs::path fresh = tmp.path() / "fresh";
  ASSERT_TRUE(create_private(fresh).has_value());
  EXPECT_EQ(korvo_testing::file_mode(fresh), 0600);

  fs::path loose = tmp.path() / "loose";
  write_file(loose, "kept");
  ::chmod(loose.c_str(), 0644);
  ASSERT_TRUE(create_private(loose).has_value());
  EXPECT_EQ(korvo_testing::file_mode(loose), 0600);
  EXPECT_EQ(read_file(loose), "kept");

  EXPECT_FALSE(create_private(tmp.path() / "missing" / "f").has_value());
}

TEST(WritePrivate, ReplacesTheWholeFileOwnerOnlyAndLeavesNoTemporaryFile) {
  TempDir tmp;
  fs::path file = tmp.path() / "settings.json";
  write_file(file, "an older and longer content");
  ::chmod(file.c_str(), 0644);
  ASSERT_TRUE(write_private(file, std::string_view("new")).has_value());
  EXPECT_EQ(read_file(file), "new");
  EXPECT_EQ(korvo_testing::file_mode(file), 0600);
  EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{"settings.json"});
}

TEST(WritePrivate, IntoAMissingDirectoryFailsAndLeavesNothing) {
  TempDir tmp;
  auto written = write_private(tmp.path() / "missing" / "f", std::string_view("x"));
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error().os_error(), ENOENT);
  EXPECT_TRUE(names_in(tmp.path()).empty());
}

TEST(WritePrivate, ThreadsWritingOneTargetNeverShareATemporaryFile) {
  TempDir tmp;
  fs::path file = tmp.path() / "shared.json";
  constexpr int kThreads = 8;
  constexpr int kWrites = 40;
  std::vector<std::string> contents;
  for (int t = 0; t < kThreads; ++t) contents.push_back(std::string(4096, char('a' + t)));
  std::vector<int> failures(kThreads, 0);
  {
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (int i = 0; i < kWrites; ++i) {
          if (!write_private(file, std::string_view(contents[t]))) ++failures[t];
        }
      });
    }
  }
  EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
  std::string final_text = read_file(file);
  EXPECT_NE(std::find(contents.begin(), contents.end(), final_text), contents.end());
  EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{"shared.json"});
}

// A kill between a write's temporary file and its rename leaves the file behind under a name of
// its own; only such leftovers, and only old ones, may go: a young one is a write in progress.
TEST(RemoveStaleTemporaries, RemovesOnlyOldLeftoversOfWritesToThatFile) {
  TempDir tmp;
  const fs::path file = tmp.path() / "settings.json";
  const auto now = fs::file_time_type::clock::now();
  const auto old = now - kStaleTemporaryAge - std::chrono::minutes(1);
  const struct {
    std::string_view name;
    fs::file_time_type written;
    bool removed;
  } kCases[] = {
      {".settings.json.4242.0.tmp", old, true},
      {".settings.json.17.305.tmp", old, true},
      {".settings.json.4243.0.tmp", now - std::chrono::minutes(50), false},
      {".settings.json.4244.0.tmp", now + std::chrono::hours(2), false},  // clock set back
      {".settings.json.bad.4242.0.tmp", old, false},                      // another target's
      {".korvo.db.4242.0.tmp", old, false},
      {".settings.json.copy.4242", old, false},
      {".settings.json.42x.0.tmp", old, false},
      {".settings.json..0.tmp", old, false},
      {".settings.json.4242.tmp", old, false},
      {"settings.json.4242.0.tmp", old, false},
      {"settings.json", old, false},
  };
  for (const auto& c : kCases) {
    write_file(tmp.path() / c.name, "x");
    fs::last_write_time(tmp.path() / c.name, c.written);
  }
  fs::create_directory(tmp.path() / ".settings.json.9.9.tmp");
  fs::last_write_time(tmp.path() / ".settings.json.9.9.tmp", old);

  EXPECT_EQ(remove_stale_temporaries(file), 2u);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fs::exists(tmp.path() / c.name), !c.removed);
  }
  EXPECT_TRUE(fs::is_directory(tmp.path() / ".settings.json.9.9.tmp"));
  EXPECT_EQ(remove_stale_temporaries(tmp.path() / "missing" / "settings.json"), 0u);
}

// Routes the default logger into a string for the life of the test, then puts the old one back.
using korvo_testing::CapturedLog;

TEST(Retire, RenamesWithMigratedSuffixAndOnlyLogsAFailure) {
  TempDir tmp;
  write_file(tmp.path() / "chats.jsonl", "x");
  retire(tmp.path() / "chats.jsonl");
  EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{"chats.jsonl.migrated"});

  CapturedLog log;
  fs::path missing = tmp.path() / "gone.json";
  retire(missing);
  EXPECT_NE(log.text().find("warning korvo_db: could not set " + missing.string() + " aside: "),
            std::string::npos)
      << log.text();
}

TEST(Now, IsSecondsSinceTheEpoch) {
  // 2020-01-01 lies in the past of every machine that runs this.
  EXPECT_GT(now(), 1577836800);
}

}  // namespace
}  // namespace korvo_client::private_files
