/*
 * Pushes a route taken by value, so passing an element of the stack itself survives the clear.
 */
#include "korvo/gui/github_route.h"

namespace korvo::gui::github {

void push_route(std::vector<GithubRoute>& routes, GithubRoute route, bool reset) {
  if (reset) routes.clear();
  routes.push_back(std::move(route));
}

}  // namespace korvo::gui::github
