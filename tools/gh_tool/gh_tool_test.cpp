// Tests of `korvo-gh-tool`: a request through a fake gh, a failed one, a reader's body and the
// usage errors.
#include "tools/gh_tool/gh_tool.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>

#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace gh_tool {
namespace {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome run_with(std::vector<std::string_view> args) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = run(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(GhTool, PrintsTheResponseOrTheState) {
  korvo_testing::TempDir bin;
  korvo_testing::write_file(bin.path() / "gh",
                            "#!/bin/sh\n[ \"$4\" = -H ] && printf '%s' \"$5\" > \"$0.h\"\n"
                            "printf 'HTTP/2.0 304 Not Modified\\r\\nETag: W/\"x\"\\r\\n\\r\\n'\n");
  ::chmod((bin.path() / "gh").c_str(), 0755);
  korvo_testing::ScopedEnv path{{"PATH", bin.path().string() + ":/usr/bin:/bin"}};

  const auto answered = run_with({"api", "user", "--etag", "W/\"x\""});
  EXPECT_EQ(answered.status, 0);
  EXPECT_EQ(answered.out, "status 304\nETag: W/\"x\"\n\n");
  EXPECT_EQ(korvo_testing::read_file(bin.path() / "gh.h"), "If-None-Match: W/\"x\"");

  const auto missing = run_with({"api", "user", "--program", "/nonexistent/gh"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(missing.out.starts_with("state NotInstalled\nGitHub CLI is not installed"))
      << missing.out;
}

TEST(GhTool, ReadsASavedAnswer) {
  korvo_testing::TempDir dir;
  korvo_testing::write_file(dir.path() / "pulls.json",
                            R"([{"number":3,"title":"T","user":null,"head":{"ref":"b"}}])");
  const auto pulls =
      run_with({"read", "pulls", (dir.path() / "pulls.json").string(), "--repo", "o/r"});
  EXPECT_EQ(pulls.status, 0);
  EXPECT_EQ(pulls.out,
            "[{\"repo\":\"o/r\",\"number\":3,\"title\":\"T\",\"author\":\"ghost\",\"draft\":false,"
            "\"branch\":\"b\",\"updated_at\":\"\",\"comments\":0,\"url\":\"\"}]\n");

  korvo_testing::write_file(dir.path() / "bad.json", "{");
  const auto bad = run_with({"read", "runs", (dir.path() / "bad.json").string()});
  EXPECT_EQ(bad.status, 1);
  EXPECT_TRUE(bad.err.starts_with("gh answered something unexpected: ")) << bad.err;

  for (const auto& args : std::vector<std::vector<std::string_view>>{
           {}, {"read", "nope", "f"}, {"api"}, {"api", "user", "--etag"}, {"api", "a", "b"}}) {
    EXPECT_EQ(run_with(args).status, 2);
  }
}

}  // namespace
}  // namespace gh_tool
