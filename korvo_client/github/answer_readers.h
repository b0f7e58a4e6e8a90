// korvo_client/github/answer_readers.h — the readers that turn GitHub's large REST and GraphQL
// answers into the bodies the GitHub cache keeps: JSON arrays of the summary records (a JSON
// string for the login). Readers never fail: a missing or mistyped member gives its default and
// an element without its identifying member is left out.
//   auto answer = github::parse_reply(out.stdout_text);
//   if (answer) body = github::read_pulls(*answer, "octo/app");
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "korvo_client/json_fwd.h"

namespace korvo_client::github {

// Pull request and issue lists keep this many items.
inline constexpr std::size_t kItemListLimit = 30;

// The answer's "login" as one JSON string ("\"\"" when it has none).
std::string read_login(const Json& answer);
// Every accepted repository node at "/data/viewer/repositories/nodes".
std::string read_repo_nodes(const Json& answer);
// Zero or one repository: the node at "/data/repository".
std::string read_summary(const Json& answer);
// The first kItemListLimit accepted elements of a REST pull request list, each of `repo`.
std::string read_pulls(const Json& answer, std::string_view repo);
// As read_pulls, but elements that carry a "pull_request" member are left out first.
std::string read_issues(const Json& answer, std::string_view repo);
// Every accepted element of the answer's "workflow_runs".
std::string read_runs(const Json& answer);

}  // namespace korvo_client::github
