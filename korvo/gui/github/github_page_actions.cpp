/*
 * Ties the GitHub page's record to its workers and to the window. Navigation, Back and tab clicks
 * change the stack, then ask for what the top view needs, plain or forced. A list or detail fetch
 * runs in a job that holds copies of the topic's sender, the account and its arguments, and posts
 * one message back. github_page_results drains those messages on the UI thread and hands them to
 * apply, so a job never touches the page itself.
 */
#include "korvo/gui/github/github_page_actions.h"

#include <fmt/format.h>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/window/root/root_services.h"
#include "korvo/gui/window/session/desktop_requests.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::github {
namespace {

GithubPage& page_of(KorvoView& v) { return v.pages.get<GithubPage>(); }

// Runs on the worker. The answer goes into the member that fits the kind, and the other holds an
// empty vector: PullRequests gives kind Pulls with its answer in items and no runs.
ListLoaded fetch_list(GithubAccount& account, const std::string& repo, GithubTab tab, bool forced) {
  using Runs = std::vector<RunSummary>;
  using Items = std::vector<ItemSummary>;
  switch (tab) {
    case GithubTab::Issues:
      return ListLoaded{ListKind::Issues, repo, forced, account.repo_issues(repo, forced), Runs{}};
    case GithubTab::PullRequests:
      return ListLoaded{ListKind::Pulls, repo, forced, account.repo_pulls(repo, forced), Runs{}};
    case GithubTab::Actions:
      break;
  }
  return ListLoaded{ListKind::Runs, repo, forced, Items{}, account.repo_runs(repo, forced)};
}

DetailLoaded fetch_detail(GithubAccount& account, const GithubNav& page, bool forced) {
  // The empty error stays only for a route that is neither a pull request nor an issue; load_top
  // handles the repository list and repositories itself.
  DetailLoaded out{.page = page, .result = std::unexpected(std::string())};
  if (const auto* pull = std::get_if<PullRoute>(&page)) {
    auto got = account.pull_detail(pull->repo, pull->number, forced);
    out.result = got ? std::expected<DetailRecord, std::string>(std::move(*got))
                     : std::unexpected(std::move(got.error()));
  } else if (const auto* issue = std::get_if<IssueRoute>(&page)) {
    auto got = account.issue_detail(issue->repo, issue->number, forced);
    out.result = got ? std::expected<DetailRecord, std::string>(std::move(*got))
                     : std::unexpected(std::move(got.error()));
  }
  return out;
}

void load_top(KorvoView& v, korvo_ui::Context& cx, bool forced) {
  GithubPage& page = page_of(v);
  if (page.stack.empty()) return;
  // A copy, so that repo and its name point into this local and not into the stack while the calls
  // below run.
  const GithubNav top = page.stack.back();
  if (std::holds_alternative<ReposRoute>(top)) {
    spawn_github_repos_fetch(v, cx, forced);
  } else if (const auto* repo = std::get_if<RepoRoute>(&top)) {
    if (forced) {
      spawn_github_repos_fetch(v, cx, true);
    } else {
      // Has to come before the fetch: a switch puts the slots back to Idle, which would wipe the
      // Loading that github_fetch_list sets.
      select_repo(page, *v.shell.ports().github, repo->name);
    }
    github_fetch_list(v, cx, repo->name, repo->tab, forced);
  } else {
    // The renderer picks its view from the detail's state alone, so without this the previous
    // page's detail would be drawn under the new route.
    reset_detail(page);
    github_fetch_detail(v, cx, top, forced);
  }
}

}  // namespace

void github_navigate(KorvoView& v, korvo_ui::Context& cx, GithubNav route) {
  GithubPage& page = page_of(v);
  // A repository opened this way starts on Issues, whatever tab the route carries.
  if (auto* repo = std::get_if<RepoRoute>(&route)) repo->tab = GithubTab::Issues;
  open(page, std::move(route), true);
  page.open = true;
  github_refresh(v, cx);
  cx.notify();
}

void github_refresh(KorvoView& v, korvo_ui::Context& cx) { load_top(v, cx, false); }
void github_reload(KorvoView& v, korvo_ui::Context& cx) { load_top(v, cx, true); }

void github_fetch_list(KorvoView& v, korvo_ui::Context& cx, const std::string& repo, GithubTab tab,
                       bool forced) {
  GithubPage& page = page_of(v);
  GithubLoad& load = tab_load(page, tab);
  // Loading works as the slot's lock: two quick clicks on one tab start one job. A forced request
  // is dropped too while a plain one is under way.
  if (std::holds_alternative<LoadLoading>(load)) return;
  load = LoadLoading{};
  auto job = [tx = page.topic.tx, account = v.shell.ports().github, repo, tab, forced] {
    jobs::post(tx, fetch_list(*account, repo, tab, forced));
  };
  // A refused thread leaves the slot as it was before, so the next click asks again.
  if (!started_or_toast(v, cx, jobs::spawn_job(std::move(job)))) tab_load(page, tab) = LoadIdle{};
}

// There is no lock here as there is for lists. The route travels with the answer, and apply drops
// an answer whose route is not on top.
void github_fetch_detail(KorvoView& v, korvo_ui::Context& cx, const GithubNav& route, bool forced) {
  auto job = [tx = page_of(v).topic.tx, account = v.shell.ports().github, route, forced] {
    jobs::post(tx, fetch_detail(*account, route, forced));
  };
  started_or_toast(v, cx, jobs::spawn_job(std::move(job)));
}

void github_back(KorvoView& v, korvo_ui::Context& cx) {
  GithubPage& page = page_of(v);
  if (page.stack.empty()) return;
  page.stack.pop_back();
  // The uncovered view is loaded again without forcing. Popping the last entry leaves nothing to
  // load, and the page draws empty.
  if (!page.stack.empty()) github_refresh(v, cx);
  cx.notify();
}

void toggle_pin(KorvoView& v, const std::string& repo) {
  v.settings.set_github_pinned(repo, !is_pinned(v.settings.github_pinned, repo));
  v.save_settings();
}

void copy_link(KorvoView& v, korvo_ui::Context& cx) {
  const GithubPage& page = page_of(v);
  if (page.stack.empty()) return;
  auto link = page_link(page.stack.back(), v.github.repositories);
  if (!link) return;
  v.desktop->write_clipboard(*link);
  v.toasts.push(ToastLevel::Info, std::nullopt, "Copied link", cx.app().now());
}

void open_link(KorvoView& v) {
  const GithubPage& page = page_of(v);
  if (page.stack.empty()) return;
  auto link = page_link(page.stack.back(), v.github.repositories);
  // A repository's url comes from gh: only a web page of its own is handed to the desktop.
  if (!link || !link->starts_with("https://")) return;
  v.desktop->open_url(*link);
}

void select_tab(KorvoView& v, korvo_ui::Context& cx, GithubTab tab) {
  GithubPage& page = page_of(v);
  if (page.stack.empty()) return;
  auto* repo = std::get_if<RepoRoute>(&page.stack.back());
  if (!repo) return;
  repo->tab = tab;
  const std::string name = repo->name;
  github_fetch_list(v, cx, name, tab, false);
  cx.notify();
}

bool github_page_results(KorvoView& v, korvo_ui::Context& cx) {
  GithubPage& page = page_of(v);
  bool changed = false;
  while (auto message = page.topic.rx.try_recv()) {
    PageApplied applied = apply(page, std::move(*message));
    if (applied.toast) {
      v.toasts.push(ToastLevel::Error, std::nullopt, fmt::format("GitHub: {}", *applied.toast),
                    cx.app().now());
    }
    // Accumulated, so an answer that apply drops does not hide an earlier one that changed the
    // page.
    changed = changed || applied.changed;
  }
  return changed;
}

}  // namespace korvo::gui::github
