/*
 * Puts a main window on top of a fake account and a recording desktop, and keeps shared handles to
 * both so a test can script answers before it navigates and inspect the effects afterwards.
 * Navigation changes the view through an update and then redraws, because text and shows read the
 * window while page and toasts read the view's state. Waiting for a result ends in settle, which
 * clears the missing-daemon flag again and redraws.
 */
#include "korvo/gui/github/github_page_test_support.h"

#include <algorithm>
#include <utility>

#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/view/page_calls.h"

namespace korvo::gui::testing {

RepoSummary tool_repo() {
  return RepoSummary{.full_name = "alice/tool",
                     .language = "Python",
                     .stars = 3,
                     .open_issues = 2,
                     .open_pull_requests = 1,
                     .is_private = true,
                     .url = "https://github.com/alice/tool",
                     .default_branch = "main"};
}

// Members are built in declaration order, so account already holds its fake when f receives the
// lambda that reads it through this, and f exists before w is built on it.
GithubPageWindow::GithubPageWindow()
    : account(std::make_shared<github::FakeAccount>()),
      desktop(std::make_shared<RecordingDesktop>()),
      f([this](AppPorts& ports) { ports.github = account; }),
      w(f, QSizeF(1400, 900)) {
  w.view.update([this](KorvoView& v, korvo_ui::Context&) {
    v.desktop = desktop;
    v.daemon_missing = false;
    v.github.login = "alice";
    v.github.loaded = true;
    // ALICE differs from the login alice by case alone, which lets a test check that ownership
    // ignores case.
    v.github.repositories = {tool_repo(), RepoSummary{.full_name = "ALICE/x"},
                             RepoSummary{.full_name = "bob/x", .archived = true}};
  });
}

void GithubPageWindow::go(github::GithubRoute route) {
  w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    calls::github_navigate(v, cx, std::move(route));
  });
  w.redraw();
}

void GithubPageWindow::settle() {
  w.view.update([](KorvoView& v, korvo_ui::Context&) { v.daemon_missing = false; });
  w.redraw();
}

github::GithubPage& GithubPageWindow::page() { return w.view->pages.get<github::GithubPage>(); }

// An id without text yields a visible marker, so a failed comparison prints something readable.
std::string GithubPageWindow::text(std::string_view id) {
  return w.window.text(id).value_or("<none>");
}

bool GithubPageWindow::shows(std::string_view id) { return w.window.bounds(id).has_value(); }

std::size_t GithubPageWindow::calls(std::string_view call) {
  // Counts exact matches, so "runs alice/tool" does not include the forced "runs! alice/tool".
  const auto all = account->calls();
  return static_cast<std::size_t>(std::ranges::count(all, call));
}

std::vector<std::string> GithubPageWindow::toasts() {
  std::vector<std::string> out;
  for (const auto& toast : w.view->toasts.entries()) out.push_back(toast.message);
  return out;
}

}  // namespace korvo::gui::testing
