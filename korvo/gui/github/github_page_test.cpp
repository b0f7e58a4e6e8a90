// The GitHub page's record without a window: the workers' answers applied to the slots and the
// detail with its parsed bodies, the links of each view, the pins in any letter case and the
// repository switch that reads the cache once.
#include "korvo/gui/github/github_page.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "korvo/gui/github/account_fake.h"

namespace korvo::gui::github {
namespace {

// Sets only what the tests need; the number tells one item from another, and the other fields keep
// their defaults.
ItemSummary item(std::uint64_t number) {
  ItemSummary out;
  out.repo = "alice/tool";
  out.number = number;
  out.title = "Fix it";
  return out;
}

// Covers how apply matches an answer to the page: a list by its repository, a detail by its whole
// route.
TEST(GithubPageApply, ListsAndDetailsReachOnlyTheirViews) {
  using Items = std::expected<std::vector<ItemSummary>, std::string>;
  // The last two fields describe the issues slot after apply: how many items it holds and whether
  // its load is LoadFailed.
  struct Case {
    const char* name;
    ListLoaded message;
    bool changed;
    std::optional<std::string> toast;
    std::size_t issues;  // after it
    bool failed;
  };
  // The two error cases differ only in forced, which decides the toast: both mark the slot as
  // failed and keep its item.
  const std::vector<Case> cases = {
      {"a list for another repository",
       {ListKind::Issues, "bob/x", false, Items({item(1)}), {}},
       false,
       std::nullopt,
       1,
       false},
      {"the same repository in other capitals",
       {ListKind::Issues, "Alice/Tool", false, Items({item(1), item(2)}), {}},
       true,
       std::nullopt,
       2,
       false},
      {"an unforced error",
       {ListKind::Issues, "alice/tool", false, Items(std::unexpected("boom")), {}},
       true,
       std::nullopt,
       1,
       true},
      {"a forced error keeps the items",
       {ListKind::Issues, "alice/tool", true, Items(std::unexpected("boom")), {}},
       true,
       "boom",
       1,
       true},
  };
  // Each case starts from a fresh page holding item 9 alone, so a count of 1 afterwards means the
  // old list was kept and 2 means it was replaced.
  for (const Case& c : cases) {
    GithubPage page;
    page.repo = "alice/tool";
    page.issues.items = {item(9)};
    page.issues.loaded = true;
    const PageApplied applied = apply(page, c.message);
    EXPECT_EQ(applied.changed, c.changed) << c.name;
    EXPECT_EQ(applied.toast, c.toast) << c.name;
    EXPECT_EQ(page.issues.items.size(), c.issues) << c.name;
    EXPECT_EQ(std::holds_alternative<LoadFailed>(page.issues.load), c.failed) << c.name;
  }

  GithubPage page;
  open(page, PullRoute{7, "alice/tool"}, true);
  // Same repository, other number: 8 does not match the 7 on top, so the detail must still be
  // Loading afterwards.
  EXPECT_FALSE(
      apply(page, DetailLoaded{PullRoute{8, "alice/tool"}, std::unexpected("gone")}).changed)
      << "a detail for another page is dropped";
  EXPECT_TRUE(std::holds_alternative<DetailLoading>(page.detail));
  const PageApplied failed =
      apply(page, DetailLoaded{PullRoute{7, "alice/tool"}, std::unexpected("gone")});
  EXPECT_TRUE(failed.changed);
  EXPECT_EQ(failed.toast, std::nullopt) << "detail errors are never toasted";
  ASSERT_TRUE(std::holds_alternative<DetailFailed>(page.detail));
  EXPECT_EQ(std::get<DetailFailed>(page.detail).error, "gone");
}

// Documents are matched to bodies by position: 0 is the description, 1 bob's comment and 2
// carol's.
TEST(GithubPageApply, ADetailsBodiesAreParsedWithoutNestedRulesAndGoWithIt) {
  GithubPage page;
  open(page, IssueRoute{3, "alice/tool"}, true);
  GhIssueDetail issue;
  // Holds two rules, one inside the quotation and one at the top level. The parsed result is three
  // blocks: the quotation, the outer rule and the last paragraph.
  issue.issue.body = "> quoted\n>\n> ---\n\n---\n\nafter";
  issue.comments = {GhComment{"bob", "", "", ""}, GhComment{"carol", "*yes*", "", ""}};
  ASSERT_TRUE(apply(page, DetailLoaded{IssueRoute{3, "alice/tool"}, DetailRecord(issue)}).changed);
  ASSERT_EQ(page.docs.size(), 3u) << "the description and one document per comment";
  const MarkdownDoc& body = page.docs[0];
  ASSERT_EQ(body.size(), 3u);
  EXPECT_EQ(body[0].node.kind, markdown::MdKind::Blockquote);
  EXPECT_TRUE(std::ranges::none_of(body[0].node.children, [](const markdown::MdNode& n) {
    return n.kind == markdown::MdKind::ThematicBreak;
  })) << "a rule inside a block is left out";
  EXPECT_EQ(body[1].node.kind, markdown::MdKind::ThematicBreak) << "a top-level one stays a block";
  // An empty comment still takes its place; if it were skipped, carol's text would move to index 1
  // and show under bob's name.
  EXPECT_TRUE(page.docs[1].empty()) << "an empty comment";
  EXPECT_EQ(page.docs[2].size(), 1u);

  apply(page, DetailLoaded{IssueRoute{3, "alice/tool"}, std::unexpected("gone")});
  EXPECT_TRUE(page.docs.empty()) << "a failure drops the last bodies";
  // Fills the documents again, since the failure above emptied them and the reset would otherwise
  // have nothing to drop.
  apply(page, DetailLoaded{IssueRoute{3, "alice/tool"}, DetailRecord(issue)});
  reset_detail(page);
  EXPECT_TRUE(page.docs.empty()) << "a reset drops them too";
}

// Pull request and issue addresses are built from the route, so they need no entry in the listing.
TEST(GithubPageLinks, EachViewHasItsWebAddress) {
  std::vector<RepoSummary> listing{
      RepoSummary{.full_name = "alice/tool", .url = "https://github.com/alice/tool"}};
  // Has no url of its own, which makes page_link build the address from the name.
  listing.push_back(RepoSummary{.full_name = "alice/bare"});
  EXPECT_EQ(page_link(PullRoute{7, "bob/x"}, listing), "https://github.com/bob/x/pull/7")
      << "a pull request outside the listing";
  EXPECT_EQ(page_link(IssueRoute{3, "alice/tool"}, listing),
            "https://github.com/alice/tool/issues/3");
  // The lookup ignores letter case, and the result is the listing's url, not one built from the
  // route's capitals.
  EXPECT_EQ(page_link(RepoRoute{"Alice/Tool"}, listing), "https://github.com/alice/tool");
  EXPECT_EQ(page_link(RepoRoute{"alice/bare"}, listing), "https://github.com/alice/bare");
  EXPECT_EQ(page_link(ReposRoute{}, listing), std::nullopt);
  EXPECT_TRUE(is_pinned({"Alice/Tool"}, "alice/tool"));
  // Whole names are compared, so a pinned name that merely begins with the one asked for does not
  // count.
  EXPECT_FALSE(is_pinned({"alice/tool2"}, "alice/tool"));
}

TEST(GithubPageSelectRepo, ASwitchReadsTheCacheAndTheSameRepositoryKeepsItsLists) {
  FakeAccount account;
  // Only the issues are saved, so the pulls slot shows what a missing cache entry leaves behind.
  account.set_saved_items("alice/tool|issues", {item(1), item(2)});
  GithubPage page;
  select_repo(page, account, "alice/tool");
  EXPECT_TRUE(page.issues.loaded);
  EXPECT_EQ(page.issues.items.size(), 2u);
  EXPECT_FALSE(page.pulls.loaded) << "no cache entry: empty and not loaded";
  // Set by hand as a marker: selecting the held repository again must leave it, while the later
  // switch to bob/x must clear it.
  page.issues.load = LoadLoading{};
  // The fake records its calls, so an unchanged count shows that the second selection asked the
  // account for nothing.
  const std::size_t reads = account.calls().size();
  select_repo(page, account, "ALICE/tool");
  EXPECT_EQ(account.calls().size(), reads) << "the held repository reads no cache";
  EXPECT_TRUE(std::holds_alternative<LoadLoading>(page.issues.load));
  select_repo(page, account, "bob/x");
  EXPECT_TRUE(std::holds_alternative<LoadIdle>(page.issues.load))
      << "the old slots go back to Idle";
  EXPECT_TRUE(page.issues.items.empty());
}

}  // namespace
}  // namespace korvo::gui::github
