// The tree fetch against a scripted daemon on a real socket, and uploads here and over the
// stand-in ssh.
#include "korvo/gui/files/tree_jobs.h"

#include <gtest/gtest.h>

#include <fstream>

#include "korvo/gui/files/here_or_over_ssh.h"
#include "korvo_client/json.h"
#include "testing/scoped_env.h"
#include "testing/scripted_api.h"
#include "testing/stand_in_ssh.h"
#include "testing/temp_dir.h"

namespace korvo::gui::files {
namespace {

namespace fs = std::filesystem;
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

// Uploads here (null host) and through the stand-in ssh, whose remote commands run here.
class UploadAll : public HereOrOverSsh {
 protected:
  void SetUp() override {
    HereOrOverSsh::SetUp();
    fs::create_directories(dir_.path() / "src");
    fs::create_directories(dir_.path() / "in");
  }
  std::string put(const std::string& name) {
    auto path = dir_.path() / "in" / name;
    std::ofstream(path) << name;
    return path.string();
  }
};

TEST_P(UploadAll, CopiesEachPathAndCollectsTheFailures) {
  const std::string dest = (dir_.path() / "src").string() + "/";
  std::ofstream(dir_.path() / "src" / "b.txt") << "already";
  auto report = upload_all(host(), {put("a.txt"), put("b.txt"), put("c.txt")}, dest);
  EXPECT_EQ(report.destination_name, "src");
  EXPECT_EQ(report.uploaded, (std::vector<std::string>{"a.txt", "c.txt"}));
  ASSERT_EQ(report.errors.size(), 1u);
  EXPECT_NE(report.errors[0].find("b.txt"), std::string::npos) << report.errors[0];
  EXPECT_TRUE(fs::exists(dir_.path() / "src" / "a.txt"));
  EXPECT_TRUE(fs::exists(dir_.path() / "src" / "c.txt"));
  auto toasts = upload_toasts(report);
  ASSERT_EQ(toasts.size(), 2u);
  EXPECT_EQ(toasts[0].second, "Uploaded 2 items to src");

  auto none = upload_all(host(), {}, dest);
  EXPECT_TRUE(upload_toasts(none).empty());
}

INSTANTIATE_TEST_SUITE_P(HereAndOverSsh, UploadAll, ::testing::Bool());

}  // namespace
}  // namespace korvo::gui::files
