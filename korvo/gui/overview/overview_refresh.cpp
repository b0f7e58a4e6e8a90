/*
 * Fetches the overview's pull requests and issues on a worker and merges them into OverviewPage.
 * spawn_overview_refresh checks the conditions, raises github_refreshing and starts a job that
 * runs read_github_lists; apply_overview_refresh later stores the answer and lowers the mark. The
 * mark keeps a second job from starting in between, so a started job needs its answer applied
 * before another can run. The two kinds succeed or fail separately throughout.
 */
#include "korvo/gui/overview/overview_refresh.h"

#include <utility>
#include <vector>

#include "korvo/gui/github/account_port.h"
#include "korvo/gui/github_repos.h"
#include "korvo/gui/jobs/overview_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/overview/overview_page_state.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::overview {
namespace {

using Items = std::vector<github::ItemSummary>;
using Query = std::expected<Items, std::string> (GithubAccount::*)(std::string_view, bool);

// One kind over every repository: the items of every answer, or the first failure's text when
// every answer failed (a failing repository never hides another's rows or its empty answer).
jobs::Outcome<Items> read_kind(GithubAccount& account, std::span<const std::string> names,
                               Query query) {
  Items items;
  std::optional<std::string> first_error;
  bool answered = false;
  for (const std::string& name : names) {
    auto answer = (account.*query)(name, false);
    if (answer) {
      answered = true;
      items.insert(items.end(), std::make_move_iterator(answer->begin()),
                   std::make_move_iterator(answer->end()));
    } else if (!first_error) {
      first_error = std::move(answer.error());
    }
  }
  // With no names nothing answered and nothing failed, which counts as an empty list; past this
  // line first_error is certain to hold a text.
  if (answered || !first_error) return items;
  return std::unexpected(std::move(*first_error));
}

void take_kind(jobs::Outcome<Items>&& outcome, Items& held, std::optional<std::string>& error) {
  if (outcome) {
    held = std::move(*outcome);
    error.reset();
  } else {
    error = std::move(outcome.error());
  }
}

}  // namespace

jobs::OverviewRefreshed read_github_lists(GithubAccount& account,
                                          std::span<const std::string> names) {
  auto pulls = read_kind(account, names, &GithubAccount::repo_pulls);
  auto issues = read_kind(account, names, &GithubAccount::repo_issues);
  return jobs::OverviewRefreshed{std::move(pulls), std::move(issues)};
}

bool spawn_overview_refresh(KorvoView& v, korvo_ui::Context& cx) {
  OverviewPage& page = v.pages.get<OverviewPage>();
  if (page.github_refreshing || !v.settings.github || !v.settings.github_repositories ||
      v.github.status != GithubAccountStatus::SignedIn) {
    return false;
  }
  std::vector<std::string> names;
  for (const RepoSummary* repo :
       collect_rows(v.github, v.settings.github_pinned, kOverviewRepositories)) {
    names.push_back(repo->full_name);
  }
  if (names.empty()) return false;
  page.github_refreshing = true;
  // Stamped before the start is tried, so a refused thread also waits a full cadence instead of
  // being retried on each tick.
  page.refreshed_at = cx.app().now();
  // The job owns its names and a handle on the account and does not touch the view, since it runs
  // on another thread while the window goes on changing.
  auto job = [account = v.shell.ports().github, names = std::move(names)] {
    return jobs::OverviewMessage(read_github_lists(*account, names));
  };
  if (!started_or_toast(v, cx, jobs::start_job(v.results->overview.tx, std::move(job)))) {
    // No answer will come from a refused job, so the mark has to be lowered here or no refresh
    // would start again.
    page.github_refreshing = false;
  }
  return true;
}

void apply_overview_refresh(KorvoView& v, jobs::OverviewRefreshed&& answer) {
  OverviewPage& page = v.pages.get<OverviewPage>();
  take_kind(std::move(answer.pulls), page.pulls, page.pulls_error);
  take_kind(std::move(answer.issues), page.issues, page.issues_error);
  page.lists_read = true;
  page.github_refreshing = false;
}

}  // namespace korvo::gui::overview
