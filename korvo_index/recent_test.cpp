// Tests of the recent-session reads: how many headers a listing reads and in which order, the
// title normal form, and which paths a transcript read opens, links included. The replies the
// hub builds on them are tested with the hub.
#include "korvo_index/recent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "korvo_index/scan_test_fixture.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_index::recent {
namespace {

namespace fs = std::filesystem;
using korvo_testing::ScopedEnv;
using korvo_testing::TempDir;
using korvo_testing::write_file;
using Local = TranscriptSource::Local;
using Remote = TranscriptSource::Remote;

// `count` titled Claude sessions "task N" with modification times 1000 + N, so the last is the
// newest; two of them share a time, so their order falls to their paths.
void write_sessions(const fs::path& home, int count) {
  for (int i = 0; i < count; ++i) {
    const fs::path path = home / fmt::format(".claude/projects/p/{:02}.jsonl", i);
    write_file(path, testing::lines({testing::claude_user(fmt::format("task {}", i))}));
    testing::set_mtime(path, 1000 + (i == 1 ? 0 : i));
  }
}

std::vector<std::string> titles_of(const std::vector<IndexedSession>& sessions) {
  std::vector<std::string> titles;
  for (const auto& s : sessions) titles.push_back(s.title);
  return titles;
}

TEST(Recent, ListsNewestFirstWithTiesByPathAndReadsOnlyWhatTheLimitNeeds) {
  TempDir dir;
  const fs::path home = dir.path() / "home";
  write_sessions(home, 12);
  auto newest = recent(TranscriptSource{Local{home}}, "local", Agent::Claude, 4);
  ASSERT_TRUE(newest.has_value()) << newest.error().message();
  EXPECT_EQ(titles_of(*newest),
            (std::vector<std::string>{"task 11", "task 10", "task 9", "task 8"}));
  EXPECT_EQ(newest->front().machine, "local");
  EXPECT_EQ(newest->front().updated, 1011);

  auto oldest = recent(TranscriptSource{Local{home}}, "local", std::nullopt, 100);
  ASSERT_TRUE(oldest.has_value());
  ASSERT_EQ(oldest->size(), 12u);
  // "00" and "01" were both written at 1000: the path decides.
  EXPECT_EQ(titles_of(*oldest)[10], "task 0");
  EXPECT_EQ(titles_of(*oldest)[11], "task 1");

  // On a machine the headers are read in one run of limit + limit / 2 + 2 paths.
  const struct {
    std::size_t limit;
    std::string run;
  } kReads[] = {{4, "while IFS= read -r p; do 8"},
                {1, "while IFS= read -r p; do 3"},
                {0, "while IFS= read -r p; do 2"}};
  for (const auto& c : kReads) {
    SCOPED_TRACE(c.limit);
    TempDir ssh_dir;
    testing::SshStandIn ssh(ssh_dir.path(), home, "dash", std::nullopt,
                            /*count_sniffed_paths=*/true);
    ScopedEnv env({{"DASKO_SSH", ssh.program().string()}});
    ASSERT_TRUE(
        recent(TranscriptSource{Remote{testing::stand_in_target()}}, "box", std::nullopt, c.limit));
    ASSERT_EQ(ssh.runs().size(), 2u);
    EXPECT_EQ(ssh.runs()[1], c.run);
  }
}

TEST(NormalisedTitle, KeepsLettersAndDigitsAndLowersOnlyAscii) {
  const struct {
    std::string_view title;
    std::string_view normal;
  } kCases[] = {
      {"Fix the login-page!", "fix the login page"},
      {"  --Ünïcode  ÉTÉ 42  ", "Ünïcode ÉtÉ 42"},
      {"a_b.c", "a b c"},
      {"!!!", ""},
      {"", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.title));
    EXPECT_EQ(normalised_title(c.title), c.normal);
  }
}

class TranscriptAt : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(claude_file_, testing::lines({testing::claude_user("hello there")}));
    write_file(outside_, testing::lines({testing::claude_user("not yours")}));
  }
  // The entry count read through `path`, or the error's text.
  std::string read(const TranscriptSource& source, const std::string& path) {
    auto got = transcript_at(source, path, 1 << 20);
    return got ? std::to_string(got->entries.size()) : got.error().message();
  }

  TempDir dir_;
  fs::path home_ = dir_.path() / "home";
  fs::path claude_file_ = home_ / ".claude/projects/p/s.jsonl";
  fs::path outside_ = dir_.path() / "other/.claude/projects/p/s.jsonl";
};

TEST_F(TranscriptAt, OpensOnlyTranscriptsInsideTheHomesAgentFolders) {
  const std::string home = home_.string();
  const TranscriptSource source{Local{home_}};
  const struct {
    std::string path;
    std::string read;
  } kCases[] = {
      {claude_file_.string(), "1"},
      {home + "//.claude/projects//p/./s.jsonl", "1"},
      {"", "not a session transcript"},
      {claude_file_.string().substr(1), "not a session transcript"},
      {home + "/.claude/projects/p/s.json", "not a session transcript"},
      {home + "/.claude/projects/p/s\n.jsonl", "not a session transcript"},
      {home + "/.claude/projects/p/s" + std::string(1, '\0') + ".jsonl",
       "not a session transcript"},
      {home + "/.claude/projects/../projects/p/s.jsonl", "not a session transcript"},
      {home + "/claude/projects/p/s.jsonl", "not a session transcript"},
      {outside_.string(), "not a session transcript"},
      // A Pi path is Pi's, even inside Claude's folder, and must lie in Pi's.
      {home + "/.claude/projects/.pi/agent/sessions/s.jsonl", "not a session transcript"},
      {home + "/.claude/projects", "not a session transcript"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(read(source, c.path), c.read);
  }

  const auto gone = transcript_at(source, home + "/.claude/projects/p/gone.jsonl", 1 << 20);
  ASSERT_FALSE(gone.has_value());
  ASSERT_TRUE(gone.error().is<Error::Io>()) << gone.error().message();
  EXPECT_EQ(gone.error().get_if<Error::Io>()->error.os_error(), ENOENT);
}

TEST_F(TranscriptAt, ALinkCountsByWhereItLeads) {
  const fs::path folder = home_ / ".claude/projects/p";
  fs::create_symlink(outside_, folder / "out.jsonl");
  fs::create_directory_symlink(outside_.parent_path(), home_ / ".claude/projects/away");
  fs::create_symlink(claude_file_, folder / "in.jsonl");
  fs::create_directory_symlink(home_, dir_.path() / "home-link");

  const struct {
    fs::path home;
    fs::path path;
    std::string read;
  } kCases[] = {
      {home_, folder / "out.jsonl", "not a session transcript"},
      {home_, home_ / ".claude/projects/away/s.jsonl", "not a session transcript"},
      {home_, folder / "in.jsonl", "1"},
      // A home reached through a link still holds its own folders.
      {dir_.path() / "home-link", dir_.path() / "home-link/.claude/projects/p/s.jsonl", "1"},
      {dir_.path() / "home-link", claude_file_, "not a session transcript"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path.string());
    EXPECT_EQ(read(TranscriptSource{Local{c.home}}, c.path.string()), c.read);
  }
}

TEST_F(TranscriptAt, OnAMachineAnyTranscriptPathIsReadButTheShapeIsStillChecked) {
  testing::SshStandIn ssh(dir_.path(), home_, "dash");
  ScopedEnv env({{"DASKO_SSH", ssh.program().string()}});
  const TranscriptSource source{Remote{testing::stand_in_target()}};
  EXPECT_EQ(read(source, outside_.string()), "1");
  EXPECT_EQ(read(source, home_.string() + "/.claude/projects/../projects/p/s.jsonl"),
            "not a session transcript");
  EXPECT_EQ(ssh.runs().size(), 1u);
}

}  // namespace
}  // namespace korvo_index::recent
