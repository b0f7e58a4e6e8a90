// The tree fetch against a scripted daemon on a real socket (the uploads: upload_all_test.cpp).
#include "korvo/gui/files/tree_jobs.h"

#include <gtest/gtest.h>

#include "korvo_client/json.h"
#include "testing/scripted_api.h"

namespace korvo::gui::files {
namespace {

using korvo_testing::Reply;
using korvo_testing::ScriptedApi;

std::vector<std::string> methods(const ScriptedApi& api) {
  std::vector<std::string> out;
  for (const auto& line : api.lines()) {
    auto json = korvo_client::parse_json_or_discarded(line);
    out.push_back(json["method"].get<std::string>() + " " + json["params"].dump());
  }
  return out;
}

constexpr const char* kTree =
    R"({"root":"/w","rows":[{"path":"/w/src","name":"src","depth":0,"dir":true,"expanded":true}]})";

TEST(FetchTree, EachKindAsksItsRequestsInOrder) {
  struct Case {
    const char* name;
    RefreshKind kind;
    std::vector<std::string> log;
  };
  const std::vector<Case> cases = {
      {"plain", RefreshPlain{}, {"files.tree {}", "diff.list {}"}},
      {"expand",
       RefreshExpand{"/w/src/"},
       {R"(files.reveal {"path":"/w/src/.korvo-expand"})", "files.tree {}", "diff.list {}"}},
      {"rescan", RefreshRescan{}, {"files.refresh {}", "files.tree {}", "diff.list {}"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedApi api;
    api.answer_result("files.tree", kTree);
    auto got = refresh_tree(std::move(api.client), c.kind);
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(got->tree.root, "/w");
    ASSERT_EQ(got->tree.rows.size(), 1u);
    EXPECT_EQ(methods(api), c.log);
  }
}

TEST(FetchTree, AFailedRequestEndsTheFetchWithItsText) {
  ScriptedApi api;
  api.answer("files.refresh", Reply::error("busy", "scanning"));
  auto got = fetch_tree(api.client, RefreshRescan{});
  ASSERT_FALSE(got);
  EXPECT_NE(got.error().find("scanning"), std::string::npos) << got.error();
  EXPECT_EQ(methods(api), std::vector<std::string>{"files.refresh {}"});

  auto none = refresh_tree(std::nullopt, RefreshPlain{});
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), "Could not reach the daemon");
}

}  // namespace
}  // namespace korvo::gui::files
