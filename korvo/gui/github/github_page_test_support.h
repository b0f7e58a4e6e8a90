// korvo/gui/github/github_page_test_support.h — a headless main window on a fake GitHub account
// signed in as "alice", listing alice/tool (private, Python, 3 stars, 2 issues, 1 pull request),
// ALICE/x and an archived bob/x, with a recording desktop; the GitHub page's tests drive it.
//   GithubPageWindow p;  p.go(github::RepoRoute{"alice/tool"});  EXPECT_EQ(p.text(id), "…");
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/github/account_fake.h"
#include "korvo/gui/github/github_page.h"
#include "korvo/gui/window/testing/recording_desktop_test_support.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::testing {

RepoSummary tool_repo();

struct GithubPageWindow {
  GithubPageWindow();
  void go(github::GithubRoute route);
  // Ticks until `done` holds of the page, by the clock.
  template <class Done>
  void until(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      f.tick(w.view);
      if (done(w.view->pages.get<github::GithubPage>())) {
        settle();
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "the page never got there";
  }
  github::GithubPage& page();
  std::string text(std::string_view id);
  bool shows(std::string_view id);
  std::size_t calls(std::string_view call);
  std::vector<std::string> toasts();

  std::shared_ptr<github::FakeAccount> account;
  std::shared_ptr<RecordingDesktop> desktop;
  ShellFixture f;
  RootWindow w;

 private:
  // The fixture runs no daemon; its setup page would take the main area.
  void settle();
};

}  // namespace korvo::gui::testing
