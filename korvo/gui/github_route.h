// korvo/gui/github_route.h — the GitHub page's views as routes, and the push other pages use to
// open one: the stack's last route is the view on screen.
//   github::push_route(page.routes, github::RepoRoute{"acme/api", github::RepoTab::Issues}, true);
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace korvo::gui::github {

struct PullRoute {
  std::uint64_t number = 0;
  std::string repo;
  friend bool operator==(const PullRoute&, const PullRoute&) = default;
};
struct IssueRoute {
  std::uint64_t number = 0;
  std::string repo;
  friend bool operator==(const IssueRoute&, const IssueRoute&) = default;
};
struct ReposRoute {
  friend bool operator==(const ReposRoute&, const ReposRoute&) = default;
};
enum class RepoTab : std::uint8_t { Issues, PullRequests, Actions };
struct RepoRoute {
  std::string name;
  RepoTab tab = RepoTab::Issues;
  friend bool operator==(const RepoRoute&, const RepoRoute&) = default;
};
using GithubRoute = std::variant<PullRoute, IssueRoute, ReposRoute, RepoRoute>;

// Puts `route` on top; with `reset` the older routes go first, so back leaves the page.
void push_route(std::vector<GithubRoute>& routes, GithubRoute route, bool reset);

}  // namespace korvo::gui::github
