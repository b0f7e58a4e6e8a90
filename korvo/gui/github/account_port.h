// korvo/gui/github/account_port.h — what the window asks of the GitHub account that `gh` is
// signed in to (korvo_client/github/account.h behind korvo/gui/github/github_account_port.h), in
// the GUI's own records, and the messages its workers post on the window's GitHub topic.
//   auto probed = account.probe();  // the login, or the advice for gh's state
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "korvo/gui/github_repos.h"
#include "korvo_client/github/records.h"
#include "korvo_client/github/summaries.h"

namespace korvo::gui {
namespace github {

using ItemSummary = korvo_client::github::ItemSummary;
using RunSummary = korvo_client::github::RunSummary;
using GhPullDetail = korvo_client::github::GhPullDetail;
using GhIssueDetail = korvo_client::github::GhIssueDetail;
using GhPull = korvo_client::github::GhPull;
using GhIssue = korvo_client::github::GhIssue;
using GhChecks = korvo_client::github::GhChecks;
using GhLabel = korvo_client::github::GhLabel;
using GhComment = korvo_client::github::GhComment;

// The account's repositories as one answer gave them.
struct RepoList {
  std::vector<RepoSummary> repositories;
  std::optional<std::string> notice;  // why a saved list was given instead of a fresh one
  std::uint64_t fetched_at = 0;       // Unix seconds
  friend bool operator==(const RepoList&, const RepoList&) = default;
};

// A probe that found no signed-in account: the advice for gh's state (empty when it has none).
struct GhAdvice {
  std::string text;
  bool not_installed = false;
  friend bool operator==(const GhAdvice&, const GhAdvice&) = default;
};

struct AccountProbed {
  std::expected<std::string, GhAdvice> login;
};
struct ReposLoaded {
  std::expected<RepoList, std::string> repos;
  bool forced = false;  // asked past the cache's freshness: a failure is toasted
};
struct SummaryLoaded {
  std::string name;  // as it was asked for
  std::expected<RepoSummary, std::string> summary;
};

}  // namespace github

// The account. The fetching calls block on `gh` and are made on worker threads only; the saved_
// reads copy the cache and may run on the UI thread. Safe from any thread.
class GithubAccount {
 public:
  virtual ~GithubAccount() = default;
  virtual std::expected<std::string, github::GhAdvice> probe() = 0;
  // `forced` asks GitHub even while the cached list is fresh.
  virtual std::expected<github::RepoList, std::string> repos(std::string_view login,
                                                             bool forced) = 0;
  virtual std::expected<RepoSummary, std::string> repo_summary(std::string_view name,
                                                               bool forced) = 0;
  // The open pull requests or issues of repository `name` (owner/name), in GitHub's order.
  virtual std::expected<std::vector<github::ItemSummary>, std::string> repo_pulls(
      std::string_view name, bool forced) = 0;
  virtual std::expected<std::vector<github::ItemSummary>, std::string> repo_issues(
      std::string_view name, bool forced) = 0;
  virtual std::expected<std::vector<github::RunSummary>, std::string> repo_runs(
      std::string_view name, bool forced) = 0;
  virtual std::expected<github::GhPullDetail, std::string> pull_detail(std::string_view name,
                                                                      std::uint64_t number,
                                                                      bool forced) = 0;
  virtual std::expected<github::GhIssueDetail, std::string> issue_detail(std::string_view name,
                                                                        std::uint64_t number,
                                                                        bool forced) = 0;
  virtual std::optional<std::string> saved_login() = 0;
  // The cached list under `key` ("owner/name|issues", "owner/name|pulls"), and the cached runs.
  virtual std::optional<std::vector<github::ItemSummary>> saved_items(std::string_view key) = 0;
  virtual std::optional<std::vector<github::RunSummary>> saved_runs(std::string_view name) = 0;
  virtual std::optional<github::RepoList> saved_repos(std::string_view login) = 0;
};

}  // namespace korvo::gui
