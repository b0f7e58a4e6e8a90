// korvo/gui/github/github_account_port_test.cpp — the window's GitHub probe on the real account
// port: a fake gh first on PATH signs in as "octo", and the login arrives on the GitHub topic.
#include "korvo/gui/github/github_account_port.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "korvo/gui/github/account_port.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/window/session/command_workers.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using testing::RootWindow;
using testing::ShellFixture;

TEST(GithubAccountPort, ProbePostsTheLoginGhGave) {
  korvo_testing::TempDir bin;
  // The script prints a header block, a blank line and a JSON body; the login in that body is what
  // the last check expects.
  korvo_testing::write_file(
      bin.path() / "gh", "#!/bin/sh\nprintf 'HTTP/2.0 200 OK\\r\\n\\r\\n{\"login\":\"octo\"}'\n");
  ::chmod((bin.path() / "gh").c_str(), 0755);
  korvo_testing::ScopedEnv env({{"PATH", bin.path().string() + ":/usr/bin:/bin"}});
  // The configuration directory lies inside the temporary one, which keeps the test away from a
  // real cache.
  ShellFixture f(
      [&](AppPorts& ports) { ports.github = github::github_account_port(bin.path() / "config"); });
  RootWindow w(f, QSizeF(1200, 800));
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { spawn_github_probe(v, cx); });
  // The probe's outcome arrives through the topic, so the test waits for it, at most 20 seconds,
  // instead of reading at once.
  const auto message = w.view->results->github.rx.recv_timeout(20s);
  ASSERT_TRUE(message) << "the probe's outcome";
  const auto* probed = std::get_if<github::AccountProbed>(&*message);
  ASSERT_NE(probed, nullptr);
  ASSERT_TRUE(probed->login) << probed->login.error().text;
  EXPECT_EQ(*probed->login, "octo");
}

// A stand-in gh that answers every list with `body` under the header block, first on PATH.
struct StandInGh {
  // The body is pasted between single quotes in the script, so it must not contain one; printf
  // '%s' prints it without reading % or backslashes as formatting.
  explicit StandInGh(const std::string& body) {
    korvo_testing::write_file(bin.path() / "gh", "#!/bin/sh\nprintf 'HTTP/2.0 200 OK\\r\\n\\r\\n'\n"
                                                 "printf '%s' '" + body + "'\n");
    ::chmod((bin.path() / "gh").c_str(), 0755);
  }
  // Must stay declared before env, whose initializer reads its path. Both exist by the time the
  // constructor body writes the script.
  korvo_testing::TempDir bin;
  korvo_testing::ScopedEnv env{{"PATH", bin.path().string() + ":/usr/bin:/bin"}};
};

TEST(GithubAccountPort, PullsAndIssuesAreTheClientListsItems) {
  // Both calls get this same body: the pulls keep both entries, while the pull_request key drops
  // number 8 from the issues, hence 2 and 1.
  StandInGh gh(R"([{"number":7,"title":"Add it","user":{"login":"ana"},"draft":true,)"
               R"("updated_at":"2024-01-15T10:30:00Z","comments":3},)"
               R"({"number":8,"title":"A pull","pull_request":{}}])");
  auto account = github::github_account_port(gh.bin.path() / "config");
  const auto pulls = account->repo_pulls("octo/app", false);
  ASSERT_TRUE(pulls) << pulls.error();
  ASSERT_EQ(pulls->size(), 2u);
  // The body names no repository, so this value comes from the name asked for.
  EXPECT_EQ((*pulls)[0].repo, "octo/app");
  EXPECT_EQ((*pulls)[0].number, 7u);
  EXPECT_EQ((*pulls)[0].author, "ana");
  EXPECT_TRUE((*pulls)[0].draft);
  const auto issues = account->repo_issues("octo/app", false);
  ASSERT_TRUE(issues) << issues.error();
  ASSERT_EQ(issues->size(), 1u) << "an issue list leaves out its pull requests";
  EXPECT_EQ((*issues)[0].comments, 3u);
  EXPECT_FALSE(account->repo_pulls("not a repository", false)) << "a bad name is refused";
}

}  // namespace
}  // namespace korvo::gui
