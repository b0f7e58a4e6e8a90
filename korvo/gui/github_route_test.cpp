/*
 * Runs push_route over a table of route stacks and compares the whole vector afterwards, so both
 * the new last route and the ones before it are checked. Each case works on its own copy, because
 * push_route changes the vector in place.
 */
#include "korvo/gui/github_route.h"

#include <gtest/gtest.h>

namespace korvo::gui::github {
namespace {

TEST(GithubRoute, PushWithAndWithoutReset) {
  const std::vector<GithubRoute> three = {ReposRoute{}, RepoRoute{"a/b", RepoTab::Actions},
                                          PullRoute{7, "a/b"}};
  struct Case {
    const char* name;
    std::vector<GithubRoute> before;
    GithubRoute pushed;
    bool reset;
    std::vector<GithubRoute> after;
  };
  // Equal routes must stay as two entries instead of being merged, and RepoRoute{"a/b"} must
  // compare equal to one with RepoTab::Issues, which pins the default tab.
  const std::vector<Case> cases = {
      {"reset on three", three, IssueRoute{3, "a/b"}, true, {IssueRoute{3, "a/b"}}},
      {"reset on none", {}, ReposRoute{}, true, {ReposRoute{}}},
      {"keeps the older ones beneath",
       three,
       IssueRoute{3, "a/b"},
       false,
       {ReposRoute{}, RepoRoute{"a/b", RepoTab::Actions}, PullRoute{7, "a/b"},
        IssueRoute{3, "a/b"}}},
      {"an equal top twice",
       three,
       PullRoute{7, "a/b"},
       false,
       {ReposRoute{}, RepoRoute{"a/b", RepoTab::Actions}, PullRoute{7, "a/b"},
        PullRoute{7, "a/b"}}},
      {"a sidebar repository shows its issues",
       {},
       RepoRoute{"a/b"},
       true,
       {RepoRoute{"a/b", RepoTab::Issues}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto routes = c.before;
    push_route(routes, c.pushed, c.reset);
    EXPECT_EQ(routes, c.after);
  }
}

}  // namespace
}  // namespace korvo::gui::github
