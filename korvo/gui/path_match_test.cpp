/*
 * Checks path resolution against the system's realpath tool on temporary directories, and the
 * folder matches and repository lookup against tables of expected results. The expected match
 * lengths are byte counts of the folder text without trailing slashes. MatchContaining is tested
 * both with plain path text and through a real symbolic link, since it resolves both sides before
 * comparing.
 */
#include "korvo/gui/path_match.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "korvo_client/child_process.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

namespace fs = std::filesystem;

// What `realpath -e` prints for `path`, or nullopt when it fails.
std::optional<std::string> realpath_e(const std::string& path) {
  // With -e every component must exist, which is also what canonical_path needs to resolve a path.
  // The "--" keeps a path that starts with a dash from being read as an option.
  auto out = korvo_client::child_process::run(
      korvo_client::Command("/usr/bin/realpath").arg("-e").arg("--").arg(path));
  if (!out || !out->success()) return std::nullopt;
  std::string text = out->stdout_bytes;
  // Removes just the line break that the tool adds; one that belongs to the file name stays.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

TEST(CanonicalPath, AgreesWithRealpathOnFixtures) {
  korvo_testing::TempDir dir;
  const fs::path root = dir.path();
  fs::create_directories(root / "real" / "inner");
  korvo_testing::write_file(root / "real" / "inner" / "file.txt", "x");
  fs::create_directory_symlink(root / "real", root / "link");
  // The relative target is resolved from the directory holding the link, so it leads to
  // root/real/inner/file.txt whatever the working directory is.
  fs::create_symlink("real/inner/file.txt", root / "file-link");

  const std::string kCases[] = {
      (root / "link").string(),
      (root / "link" / "inner").string(),
      (root / "link" / "inner" / ".." / "inner" / "." / "file.txt").string(),
      (root / "real" / "inner" / "..").string() + "/",
      (root / "file-link").string(),
      root.string() + "//real///inner",
  };
  for (const auto& path : kCases) {
    SCOPED_TRACE(path);
    auto expected = realpath_e(path);
    ASSERT_TRUE(expected);
    EXPECT_EQ(canonical_path(path), *expected);
  }
  // The temporary directory may itself lie behind a symbolic link, so the expected text starts
  // from its canonical form.
  EXPECT_EQ(canonical_path((root / "link").string()), fs::canonical(root).string() + "/real");
}

TEST(CanonicalPath, KeepsWhatCannotBeResolved) {
  korvo_testing::TempDir dir;
  // Shortening the text alone would turn "nowhere/.." into the existing directory. The operating
  // system has to enter "nowhere" first, so resolving fails and the input comes back unchanged.
  const std::string missing = (dir.path() / "nowhere" / "..").string();
  ASSERT_FALSE(realpath_e(missing));
  EXPECT_EQ(canonical_path(missing), missing);
  // The explicit length 3 keeps the NUL and the "/x" after it; without it the string would end at
  // the NUL. The part before the NUL exists, so a path cut there would resolve and differ from the
  // input.
  const std::string with_nul = dir.path().string() + std::string("\0/x", 3);
  EXPECT_EQ(canonical_path(with_nul), with_nul);
  EXPECT_EQ(canonical_path(""), "");
}

TEST(CanonicalPath, ReplacesIllFormedBytes) {
  korvo_testing::TempDir dir;
  const std::string odd = "caf\xE9";  // Latin-1 é: not UTF-8
  fs::create_directory(dir.path() / odd);
  const std::string path = (dir.path() / odd).string();
  ASSERT_TRUE(realpath_e(path));
  // The three bytes EF BF BD are U+FFFD in UTF-8, put in place of the single byte E9.
  EXPECT_EQ(canonical_path(path), fs::canonical(dir.path()).string() + "/caf\xEF\xBF\xBD");
}

// The candidates hold string views, so the text behind them must outlive the returned vector:
// literals or a named string, not a temporary.
std::vector<FolderCandidate> folders_of(std::initializer_list<FolderCandidate> list) {
  return std::vector<FolderCandidate>(list);
}

TEST(MatchContaining, DeepestFolderWinsAndTiesGoToTheLater) {
  // None of these exist, so canonical_path leaves them as they are.
  const auto folders = folders_of({{"/w/app"}, {"/w/app/web/"}, {"/w/other"}});
  // "/w/app/web/" counts 10 bytes because its trailing slash is dropped. "/w/application" starts
  // with "/w/app", but its next byte is "l" and not "/", so it is no match.
  const struct {
    std::string_view target;
    std::optional<FolderMatch> match;
  } kCases[] = {
      {"/w/app/web/src", FolderMatch{1, 10}}, {"/w/app/web", FolderMatch{1, 10}},
      {"/w/app/web/", FolderMatch{1, 10}},    {"/w/app/x", FolderMatch{0, 6}},
      {"/w/application", std::nullopt},       {"/w/app2", std::nullopt},
      {"/elsewhere", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(match_containing(folders, c.target), c.match);
  }
  // Both folders reduce to "/w/app" with length 6, and the tie goes to index 1.
  EXPECT_EQ(match_containing(folders_of({{"/w/app"}, {"/w/app//"}}), "/w/app/x"),
            (FolderMatch{1, 6}));
  EXPECT_EQ(match_containing(folders_of({{"/w/app/web", true}, {"/w/app"}}), "/w/app/web/x"),
            (FolderMatch{1, 6}));
}

TEST(MatchContaining, ComparesCanonicalForms) {
  korvo_testing::TempDir dir;
  fs::create_directories(dir.path() / "real" / "src");
  fs::create_directory_symlink(dir.path() / "real", dir.path() / "link");
  const std::string link = (dir.path() / "link").string();
  const auto folders = folders_of({{link}});
  auto found = match_containing(folders, (dir.path() / "real" / "src").string());
  ASSERT_TRUE(found);
  EXPECT_EQ(found->index, 0u);
  // The length is that of the resolved folder ending in "/real", not of the link's own text.
  EXPECT_EQ(found->length, canonical_path(link).size());
}

TEST(MatchTail, LongestLeadingFoldersWin) {
  // For "src/app/lib" the leading parts tried have 11, 7 and 3 bytes. The second folder ends with
  // "/src/app" and gives 7, which beats the 3 from "/x/src". The last folder ends in
  // "application", so "src/app" does not fit it.
  const auto folders = folders_of({{"/x/src"}, {"/Users/x/src/app"}, {"/y/src/application"}});
  const struct {
    std::string_view rest;
    std::optional<FolderMatch> match;
  } kCases[] = {
      {"src/app/lib", FolderMatch{1, 7}},
      {"src/app/lib.rs", FolderMatch{1, 7}},
      {"src/app/", FolderMatch{1, 7}},
      {"src/other", FolderMatch{0, 3}},
      {"src", FolderMatch{0, 3}},
      {"sr", std::nullopt},
      {"lib/src", std::nullopt},
      {"", std::nullopt},
      {"/src", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.rest);
    EXPECT_EQ(match_tail(folders, c.rest), c.match);
  }
  EXPECT_EQ(match_tail(folders_of({{"/a/src"}, {"/b/src/"}}), "src/x"), (FolderMatch{1, 3}));
  EXPECT_EQ(match_tail(folders_of({{"/a/src"}, {"/b/src", true}}), "src/x"), (FolderMatch{0, 3}));
}

struct Repo {
  std::string name;
};

TEST(FindByNameB, ComparesAsciiCaseBlindThenUsesTheIndex) {
  const std::vector<Repo> repos = {{"Owner/Repo"}, {"other/thing"}, {"Ünï/Cödé"}};
  // Position 9 lies past the three entries, so "stale/entry" must give null and not read beyond
  // the list.
  const RepositoryIndex index = {{"ünï/cödé", 2}, {"stale/entry", 9}};
  const struct {
    std::string_view name;
    const Repo* found;
  } kCases[] = {
      {"owner/repo", &repos[0]}, {"OWNER/REPO", &repos[0]}, {"other/thing", &repos[1]},
      {"ÜNÏ/CÖDÉ", &repos[2]},  // not ASCII: only the index finds it
      {"owner/rep", nullptr},    {"stale/entry", nullptr},  {"", nullptr},
  };
  // Pointers are compared, so the result has to be the element inside repos and not merely one
  // with an equal name.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(find_by_name_b(repos, index, c.name), c.found);
  }
}

}  // namespace
}  // namespace korvo::gui
