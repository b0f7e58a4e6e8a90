/*
 * Checks the sidebar's pure choices on hand-built repositories: which rows are listed, in what
 * order, and how they are named and captioned. Most tests walk a table of cases through one
 * function and compare plain strings. Nothing here needs a window, an account or the real time,
 * since the caption takes the current time as an argument.
 */
#include "korvo/gui/github_repos.h"

#include <gtest/gtest.h>

namespace korvo::gui {
namespace {

// Fields other than the name and the archived flag keep their defaults, so a bare repository adds
// nothing to a caption.
RepoSummary repo(std::string name, bool archived = false) {
  RepoSummary r;
  r.full_name = std::move(name);
  r.archived = archived;
  return r;
}

// Turns rows into strings, so a comparison checks order and spelling and a failure prints names
// instead of addresses.
std::vector<std::string> names(const std::vector<const RepoSummary*>& rows) {
  std::vector<std::string> out;
  for (const auto* r : rows) out.push_back(r->full_name);
  return out;
}

TEST(CollectRows, PinnedFirstThenRecentUpToThree) {
  GithubState g;
  g.repositories = {repo("a/one"), repo("a/old", true), repo("a/two"), repo("a/three"),
                    repo("a/four")};
  // The key is lower case while the full name is not, so the expected "b/Far" proves that the row
  // shows the stored spelling and neither the pin's nor the key's.
  g.details["b/far"] = repo("b/Far");
  // The limit is 3 in each case. Pinning "A/TWO" puts a/two first; the fill then takes a/one,
  // skips the archived a/old and the already listed a/two, takes a/three and stops before a/four.
  const struct {
    const char* name;
    std::vector<std::string> pinned;
    std::vector<std::string> expected;
  } kCases[] = {
      {"nothing pinned", {}, {"a/one", "a/two", "a/three"}},
      {"pinned by any case, then fill", {"A/TWO"}, {"a/two", "a/one", "a/three"}},
      {"a pinned archived one shows", {"a/old"}, {"a/old", "a/one", "a/two"}},
      {"found among the details", {"B/FAR"}, {"b/Far", "a/one", "a/two"}},
      {"unknown pin skipped", {"x/gone"}, {"a/one", "a/two", "a/three"}},
      {"four pinned, none cut, none added",
       {"a/four", "a/three", "a/two", "a/one"},
       {"a/four", "a/three", "a/two", "a/one"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(names(collect_rows(g, c.pinned, 3)), c.expected);
  }
}

TEST(RecentUnpinned, LeavesOutPinsInAnyCaseAndStopsAtEight) {
  std::vector<RepoSummary> twenty;
  // Twenty is more than the eight rows plus the two pins of the last case, so the limit ends the
  // list and not a lack of repositories.
  for (int i = 0; i < 20; ++i) twenty.push_back(repo("o/r" + std::to_string(i)));
  const std::vector<RepoSummary> listing = {repo("Owner/Alpha"), repo("owner/beta"),
                                            repo("owner/gamma")};
  // The cases point at the two listings instead of copying them. The pin "owner/beta " ends in a
  // space, which is not trimmed, so it hides nothing.
  const struct {
    const char* name;
    const std::vector<RepoSummary>* listing;
    std::vector<std::string> pinned;
    std::vector<std::string> expected;
  } kCases[] = {
      {"a pin in other capitals hides", &listing, {"OWNER/alpha"}, {"owner/beta", "owner/gamma"}},
      {"only ASCII letters fold",
       &listing,
       {"owner/beta "},
       {"Owner/Alpha", "owner/beta", "owner/gamma"}},
      {"twenty unpinned give the first eight",
       &twenty,
       {},
       {"o/r0", "o/r1", "o/r2", "o/r3", "o/r4", "o/r5", "o/r6", "o/r7"}},
      {"pins do not count towards the eight",
       &twenty,
       {"o/r1", "O/R3"},
       {"o/r0", "o/r2", "o/r4", "o/r5", "o/r6", "o/r7", "o/r8", "o/r9"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The limit is left out on purpose, so the default of eight is what gets tested.
    EXPECT_EQ(names(recent_unpinned(*c.listing, c.pinned)), c.expected);
  }
  EXPECT_TRUE(recent_unpinned({}, std::vector<std::string>{"o/r1"}).empty());
}

TEST(RepoLabel, DropsTheOwnerOnlyWhenItIsTheLogin) {
  // Capitalised unlike the owners below, so the first check also covers the ignored case.
  // "alice-x" guards against matching a mere prefix, and "alice" has no slash to cut at.
  const std::optional<std::string> alice{"Alice"};
  EXPECT_EQ(repo_label("alice/tool", alice), "tool");
  EXPECT_EQ(repo_label("alice-x/tool", alice), "alice-x/tool");
  EXPECT_EQ(repo_label("alice/tool", std::nullopt), "alice/tool");
  EXPECT_EQ(repo_label("alice", alice), "alice");
}

TEST(BranchCaption, JoinsWhatApplies) {
  // 2024-01-15T10:30:00Z, and three hours and two days later.
  constexpr std::int64_t kPushed = 1705314600;
  struct Case {
    bool is_private, fork, archived;
    std::string language, pushed_at;
    std::int64_t now;
    std::string caption;
  };
  // The ages come from the offsets: 3 * 3600 is 10800 s, shown as 3h, and 2 * 86400 is 172800 s,
  // shown as 2d. "yesterday" does not parse as a timestamp, so that caption is the language alone.
  const Case cases[] = {
      {false, false, false, "", "", kPushed, ""},
      {true, true, false, "Rust", "2024-01-15T10:30:00Z", kPushed + 3 * 3600,
       "Private · Fork · Rust · pushed 3h ago"},
      {false, false, true, "", "2024-01-15T10:30:00Z", kPushed + 2 * 86400,
       "Archived · pushed 2d ago"},
      {false, false, false, "Go", "yesterday", kPushed, "Go"},
  };
  for (const Case& c : cases) {
    RepoSummary r = repo("a/b");
    r.is_private = c.is_private;
    r.fork = c.fork;
    r.archived = c.archived;
    r.language = c.language;
    r.pushed_at = c.pushed_at;
    // The cases carry no name, so the expected caption is printed to tell which one failed.
    EXPECT_EQ(branch_caption(r, c.now), c.caption) << c.caption;
  }
}

}  // namespace
}  // namespace korvo::gui
