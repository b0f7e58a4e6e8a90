#include "korvo_client/git_status.h"

#include <gtest/gtest.h>

#include "testing/json_line_server.h"
#include "testing/scripted_api.h"

namespace korvo_client::git_status {
namespace {

using korvo_testing::Reply;

using korvo_testing::ScriptedApi;

TEST(GitStatus, RequestsAreWrittenAsListed) {
  ScriptedApi api;
  api.answer_result(R"({"branch":"main","commits":[]})");
  ASSERT_TRUE(git_status(api.client));
  ASSERT_TRUE(git_log(api.client, 4294967295u));
  EXPECT_EQ(api.lines(), (std::vector<std::string>{
                             R"({"id":"1","method":"git.status","params":{}})",
                             R"({"id":"2","method":"git.log","params":{"n":4294967295}})"}));
}

TEST(GitStatus, ParsesRefDecorations) {
  using enum RefKind;
  const struct {
    std::string_view refs;
    std::vector<GitRef> parsed;
  } kCases[] = {
      {"(HEAD -> main, origin/main, tag: stable)",
       {{"main", Head}, {"origin/main", Branch}, {"stable", Tag}}},
      {"HEAD", {{"HEAD", Head}}},
      {"(HEAD, origin/HEAD)", {{"HEAD", Head}, {"origin/HEAD", Branch}}},
      {"", {}},
      {"()", {}},
      {"  ( , ) ", {}},
      {"((a,,b))", {{"a", Branch}, {"b", Branch}}},
      {"tag:stable", {{"tag:stable", Branch}}},
      {"tag: ", {{"tag:", Branch}}},  // trimmed to "tag:" before it is classified
      {"HEAD ->", {{"HEAD ->", Branch}}},
      {"HEAD->main", {{"HEAD->main", Branch}}},
      {"\u00a0(HEAD -> feature/x)\u3000", {{"feature/x", Head}}},
      {"(a (b), c)", {{"a (b)", Branch}, {"c", Branch}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.refs);
    EXPECT_EQ(parse_refs(c.refs), c.parsed);
  }
}

TEST(GitStatus, StatusIsReadLeniently) {
  const struct {
    std::string result;
    GitStatus status;
  } kCases[] = {
      {R"({"branch":"main","upstream":"origin/main","ahead":3,"behind":-1,"stashes":[{},{}]})",
       {.branch = "main", .upstream = "origin/main", .ahead = 3, .behind = 0, .stashes = 2}},
      {R"({"branch":null,"upstream":""})", {}},
      {R"({"branch":7,"upstream":5,"ahead":2.0,"behind":"4","stashes":{"a":1}})", {}},
      {R"({"branch":"dev","ahead":4294967295,"behind":18446744073709551615,"stashes":3})",
       {.branch = "dev", .ahead = 4294967295u, .behind = 4294967295u}},
      {R"({"branch":"x","ahead":4294967294})", {.branch = "x", .ahead = 4294967294u}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.result);
    ScriptedApi api;
    api.answer_result(c.result);
    auto status = git_status(api.client);
    ASSERT_TRUE(status) << status.error().message();
    EXPECT_EQ(*status, c.status);
  }
}

TEST(GitStatus, StatusWithoutBranchIsUnrecognized) {
  for (const char* result : {"{}", "null", "[]", R"("main")", R"({"upstream":"origin/main"})"}) {
    SCOPED_TRACE(result);
    ScriptedApi api;
    api.answer_result(result);
    auto status = git_status(api.client);
    ASSERT_FALSE(status);
    EXPECT_TRUE(status.error().is<error::Control>());
    EXPECT_EQ(status.error().message(), "control API error: git.status: unrecognized reply");
  }
}

TEST(GitStatus, LogKeepsReadableCommitsInOrder) {
  ScriptedApi api;
  api.answer_result(R"json({"commits":[
      {"sha":"a1","subject":"First","author":"Ann","when":"2 hours ago",
       "refs":"(HEAD -> main, tag: v1)"},
      {"sha":42,"subject":"numeric sha"},
      "b2",
      {"subject":"no sha"},
      {"sha":"c3","subject":7,"author":null,"when":1700000000,"refs":["main"]}]})json");
  auto log = git_log(api.client, 20);
  ASSERT_TRUE(log) << log.error().message();
  EXPECT_EQ(*log, (std::vector<GitCommit>{
                      {.sha = "a1",
                       .subject = "First",
                       .author = "Ann",
                       .when = "2 hours ago",
                       .refs = {{"main", RefKind::Head}, {"v1", RefKind::Tag}}},
                      {.sha = "c3"},
                  }));
}

TEST(GitStatus, LogWithoutCommitsIsEmpty) {
  for (const char* result : {"{}", "null", R"({"commits":{}})", R"({"commits":"a1"})"}) {
    SCOPED_TRACE(result);
    ScriptedApi api;
    api.answer_result(result);
    auto log = git_log(api.client, 5);
    ASSERT_TRUE(log) << log.error().message();
    EXPECT_TRUE(log->empty());
  }
}

TEST(GitStatus, FailedRequestsComeBackUnchanged) {
  ScriptedApi api;
  api.answer(Reply::error("not_a_repo", "no git checkout"));
  auto status = git_status(api.client);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().message(), "control API error: not_a_repo: no git checkout");
  auto log = git_log(api.client, 5);
  ASSERT_FALSE(log);
  EXPECT_EQ(log.error().message(), "control API error: not_a_repo: no git checkout");
}

}  // namespace
}  // namespace korvo_client::git_status
