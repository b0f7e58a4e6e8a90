// tools/gh_tool/gh_tool.h — `korvo-gh-tool`, a test tool for the GitHub bridge:
//   korvo-gh-tool api PATH [--etag E] [--program P]   one REST request through `gh api -i`
//   korvo-gh-tool api --graphql Q [--program P]       one GraphQL request
//   korvo-gh-tool read KIND FILE [--repo R]           the body a reader makes of a saved answer
// `api` prints "status N", the headers as "Name: value" lines, a blank line and the body; or
// "state KIND" and the state's advice. KIND of `read` is login, repos, summary, pulls, issues or
// runs; R is the slug the pull request and issue rows name.
#pragma once

#include <ostream>
#include <string_view>
#include <vector>

namespace gh_tool {

// Exit status: 0 for a response or a body, 1 for a failed request or an unreadable file, 2 for
// a usage error.
int run(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err);

}  // namespace gh_tool
