// Tests of the answer readers over answers shaped like GitHub's published REST and GraphQL
// examples: list limits, left-out elements, mistyped members and missing places.
#include "korvo_client/github/answer_readers.h"

#include <gtest/gtest.h>

#include <vector>

#include "korvo_client/github/summaries.h"
#include "korvo_client/json.h"

namespace korvo_client::github {
namespace {

// One element of a REST issue or pull request list, with the members GitHub sends around the
// ones the reader takes.
Json rest_item(std::uint64_t number, bool is_pull) {
  // The number sets the title and both addresses, so an expected record can be written out from
  // it: 1 gives "Item 1" and an address ending in /issues/1. `url` and `html_url` differ on
  // purpose of the check, so taking the wrong one fails a full comparison.
  Json item = {
      {"url", "https://api.github.com/repos/octo/app/issues/" + std::to_string(number)},
      {"id", 1000 + number},
      {"node_id", "I_kwDO"},
      {"number", number},
      {"title", "Item " + std::to_string(number)},
      {"user", {{"login", "octocat"}, {"id", 1}, {"type", "User"}, {"site_admin", false}}},
      {"labels", Json::array({{{"name", "bug"}, {"color", "f29513"}}})},
      {"state", "open"},
      {"locked", false},
      {"comments", 3},
      {"created_at", "2026-11-01T10:00:00Z"},
      {"updated_at", "2026-12-01T10:00:00Z"},
      {"html_url", "https://github.com/octo/app/issues/" + std::to_string(number)},
      {"draft", is_pull},
      {"head", {{"ref", "feature"}, {"sha", "6dcb09b5b5"}}},
  };
  // Only the presence of this member matters to the readers, so its address does not follow the
  // number.
  if (is_pull) item["pull_request"] = {{"url", "https://api.github.com/repos/octo/app/pulls/1"}};
  return item;
}

std::vector<ItemSummary> items_of(const std::string& body) {
  auto items = read_stored<std::vector<ItemSummary>>(body);
  // `EXPECT` and not `ASSERT`, because `ASSERT` can only be used in functions that return void.
  // After a failure the empty list below is returned, and the callers' size checks then fail too.
  EXPECT_TRUE(items) << items.error();
  return items.value_or(std::vector<ItemSummary>{});
}

TEST(AnswerReaders, IssuesLeaveOutPullRequestsAndListsStopAtThirty) {
  Json mixed = Json::array();
  // Numbers 1 to 35 are pull requests and 36 to 60 are issues.
  for (std::uint64_t n = 1; n <= 60; ++n) mixed.push_back(rest_item(n, n <= 35));
  const auto issues = items_of(read_issues(mixed, "octo/app"));
  // 60 less 35 leaves 25, under the limit of 30. If skipped elements counted towards the limit,
  // the loop would stop inside the pull requests and the list would be empty.
  ASSERT_EQ(issues.size(), 25u);
  EXPECT_EQ(issues.front().number, 36u);
  EXPECT_EQ(issues.front().repo, "octo/app");

  Json plain = Json::array();
  for (std::uint64_t n = 1; n <= 60; ++n) plain.push_back(rest_item(n, false));
  const auto first = items_of(read_issues(plain, "octo/app"));
  ASSERT_EQ(first.size(), 30u);
  // The last number shows that the first thirty are kept in their order, not just some thirty of
  // them.
  EXPECT_EQ(first.back().number, 30u);
  // Pull request lists do not look at the member, and stop at thirty too.
  EXPECT_EQ(items_of(read_pulls(mixed, "octo/app")).size(), 30u);
}

TEST(AnswerReaders, PullRequestFieldsWithGhostAuthorsAndLeftOutNumbers) {
  Json answer = Json::array();
  answer.push_back(rest_item(1, true));
  Json null_user = rest_item(2, true);
  // Two ways to an author without a name: no user object at all here, and a user with an empty
  // login below.
  null_user["user"] = nullptr;
  answer.push_back(null_user);
  Json empty_login = rest_item(3, true);
  empty_login["user"]["login"] = "";
  answer.push_back(empty_login);
  // A negative number, a text, a floating-point value that happens to be whole, and null: none is
  // taken as an unsigned integer, and none is converted.
  for (Json number : {Json(-1), Json("12"), Json(4.0), Json(nullptr)}) {
    Json bad = rest_item(9, true);
    bad["number"] = number;
    answer.push_back(bad);
  }
  Json no_number = rest_item(9, true);
  no_number.erase("number");
  answer.push_back(no_number);
  answer.push_back("not an object");
  // Has a good number but four members of the wrong type, so it must be kept with their defaults.
  // It stands last, which also shows that reading goes on after refused elements.
  Json mistyped = rest_item(5, true);
  mistyped["title"] = 7;
  mistyped["comments"] = -2;
  mistyped["draft"] = "yes";
  mistyped["head"] = "feature";
  answer.push_back(mistyped);

  const auto pulls = items_of(read_pulls(answer, "octo/app"));
  // Ten elements went in. The four bad numbers, the missing one and the plain text are left out,
  // so items 1, 2, 3 and 5 remain.
  ASSERT_EQ(pulls.size(), 4u);
  EXPECT_EQ(pulls[0],
            (ItemSummary{"octo/app", 1, "Item 1", "octocat", true, "feature",
                         "2026-12-01T10:00:00Z", 3, "https://github.com/octo/app/issues/1"}));
  EXPECT_EQ(pulls[1].author, "ghost");
  EXPECT_EQ(pulls[2].author, "ghost");
  // The title 7 becomes an empty text, the draft "yes" becomes false, the head without a `ref`
  // gives an empty branch and the -2 comments become 0.
  EXPECT_EQ(pulls[3], (ItemSummary{"octo/app", 5, "", "octocat", false, "", "2026-12-01T10:00:00Z",
                                   0, "https://github.com/octo/app/issues/5"}));
}

// A repository node as the account's GraphQL query returns it.
Json repo_node(std::string name) {
  // Only the name varies; the address stays the same for every node. The language's colour is an
  // extra member that the reader passes over.
  return {{"nameWithOwner", std::move(name)},
          {"description", "Hello"},
          {"isPrivate", true},
          {"isFork", false},
          {"isArchived", false},
          {"primaryLanguage", {{"name", "Rust"}, {"color", "#dea584"}}},
          {"stargazerCount", 80},
          {"issues", {{"totalCount", 5}}},
          {"pullRequests", {{"totalCount", 2}}},
          {"pushedAt", "2026-12-01T00:00:00Z"},
          {"url", "https://github.com/octo/app"},
          {"defaultBranchRef", {{"name", "main"}}}};
}

TEST(AnswerReaders, RepositoryNodesAndSummary) {
  // The empty name and the plain 3 are refused, so the nodes at 0 and 3 come back as 0 and 1.
  Json nodes = Json::array({repo_node("octo/app"), repo_node(""), Json(3), repo_node("octo/lib")});
  nodes[3]["primaryLanguage"] = nullptr;
  nodes[3]["issues"] = nullptr;
  nodes[3]["defaultBranchRef"] = nullptr;
  const Json answer = {{"data", {{"viewer", {{"repositories", {{"nodes", nodes}}}}}}}};
  const auto repos = read_stored<std::vector<RepoSummary>>(read_repo_nodes(answer));
  ASSERT_TRUE(repos) << repos.error();
  ASSERT_EQ(repos->size(), 2u);
  EXPECT_EQ((*repos)[0],
            (RepoSummary{"octo/app", "Hello", true, false, false, "Rust", 80, 5, 2,
                         "2026-12-01T00:00:00Z", "https://github.com/octo/app", "main"}));
  EXPECT_EQ((*repos)[1].language, "");
  EXPECT_EQ((*repos)[1].open_issues, 0u);
  // `pullRequests` was not set to null, so its count stays while the issues beside it fall to 0.
  EXPECT_EQ((*repos)[1].open_pulls, 2u);
  EXPECT_EQ((*repos)[1].default_branch, "");

  const Json summary = {{"data", {{"repository", repo_node("octo/app")}}}};
  const auto one = read_stored<std::vector<RepoSummary>>(read_summary(summary));
  ASSERT_TRUE(one) << one.error();
  // The same node read through either reader must give an equal record.
  EXPECT_EQ(*one, std::vector{(*repos)[0]});
}

TEST(AnswerReaders, MissingPlacesGiveEmptyLists) {
  // The three answers fail at different points: the repository is there but null, `data` is
  // missing, and `data` is an array, where a step by name makes the JSON pointer throw.
  const Json null_repository = {{"data", {{"repository", nullptr}}},
                                {"errors", Json::array({{{"type", "NOT_FOUND"}}})}};
  const Json object_answer = {{"message", "Not Found"}};
  const Json data_array = {{"data", Json::array({1, 2})}};
  for (const Json* answer : {&null_repository, &object_answer, &data_array}) {
    SCOPED_TRACE(answer->dump());
    EXPECT_EQ(read_summary(*answer), "[]");
    EXPECT_EQ(read_repo_nodes(*answer), "[]");
    EXPECT_EQ(read_pulls(*answer, "o/r"), "[]");
    EXPECT_EQ(read_issues(*answer, "o/r"), "[]");
    EXPECT_EQ(read_runs(*answer), "[]");
  }
  // One run object in place of the array is not taken as a list of one.
  EXPECT_EQ(read_runs({{"total_count", 0}, {"workflow_runs", {{"id", 1}}}}), "[]");
}

TEST(AnswerReaders, WorkflowRunsAndLogin) {
  Json run = {{"id", 30433642},
              {"name", "Build"},
              {"display_title", "Update README.md"},
              {"run_number", 562},
              {"event", "push"},
              {"status", "queued"},
              {"conclusion", nullptr},
              {"head_branch", "master"},
              {"actor", {{"login", "octocat"}, {"id", 1}}},
              {"updated_at", "2020-01-22T19:33:08Z"},
              {"html_url", "https://github.com/octo-org/octo-repo/actions/runs/30433642"}};
  Json no_id = run;
  // The same digits as text are not accepted as an id.
  no_id["id"] = "30433642";
  const Json answer = {{"total_count", 2}, {"workflow_runs", Json::array({run, no_id})}};
  const auto runs = read_stored<std::vector<RunSummary>>(read_runs(answer));
  ASSERT_TRUE(runs) << runs.error();
  // Only the run with a numeric id is kept; `total_count` says 2 but the reader does not use it.
  ASSERT_EQ(runs->size(), 1u);
  // The empty text after "queued" is the null conclusion.
  EXPECT_EQ((*runs)[0],
            (RunSummary{30433642, "Build", "Update README.md", 562, "queued", "", "master", "push",
                        "octocat", "2020-01-22T19:33:08Z",
                        "https://github.com/octo-org/octo-repo/actions/runs/30433642"}));

  // The quote inside the login must come back escaped, since the body has to be a valid JSON
  // string.
  EXPECT_EQ(read_login({{"login", "octo\"cat"}, {"id", 1}}), R"("octo\"cat")");
  EXPECT_EQ(read_login({{"login", nullptr}}), R"("")");
  // An answer that is not an object has no login and still gives a quoted empty string, not an
  // empty body.
  EXPECT_EQ(read_login(Json::array()), R"("")");
}

}  // namespace
}  // namespace korvo_client::github
