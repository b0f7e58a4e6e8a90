/*
 * Adapts the client library's GitHub account to the interface the window calls. Calls go to one
 * GhAccount held by the port, and the answers are reshaped on the way out: repository summaries
 * are rebuilt field by field, item and run lists lose their wrapper, and details pass through as
 * they are. Errors keep their text, except that a failed probe becomes advice plus a flag for a gh
 * that is not installed.
 */
#include "korvo/gui/github/github_account_port.h"

#include <utility>

#include "korvo/gui/github/account_port.h"
#include "korvo_client/github/account.h"

namespace korvo::gui::github {

namespace {

namespace client = korvo_client::github;

// Takes the record by value so its strings can be moved out. Some fields change name: name becomes
// full_name and open_pulls becomes open_pull_requests. A field added to both types must also be
// copied here, or the window sees its default.
RepoSummary shown_summary(client::RepoSummary repo) {
  RepoSummary out;
  out.full_name = std::move(repo.name);
  out.description = std::move(repo.description);
  out.language = std::move(repo.language);
  out.stars = repo.stars;
  out.open_issues = repo.open_issues;
  out.open_pull_requests = repo.open_pulls;
  out.is_private = repo.is_private;
  out.fork = repo.fork;
  out.archived = repo.archived;
  out.pushed_at = std::move(repo.pushed_at);
  out.url = std::move(repo.url);
  out.default_branch = std::move(repo.default_branch);
  return out;
}

// Keeps the order of the items and carries the notice and fetch time along, so the window can tell
// a saved list from a fresh one. Both repos and saved_repos end here.
github::RepoList shown_list(client::Fetched<client::RepoSummary> fetched) {
  github::RepoList out;
  out.repositories.reserve(fetched.items.size());
  for (auto& repo : fetched.items) out.repositories.push_back(shown_summary(std::move(repo)));
  out.notice = std::move(fetched.notice);
  out.fetched_at = fetched.fetched_at;
  return out;
}

class AccountPort final : public GithubAccount {
 public:
  explicit AccountPort(const std::filesystem::path& config_dir) : account_(config_dir) {}

  std::expected<std::string, github::GhAdvice> probe() override {
    auto login = account_.probe();
    if (login) return std::move(*login);
    // advice() may hold nothing, and empty text then stands for a state without advice. The flag
    // travels apart from the text, so callers need not read the wording.
    return std::unexpected(
        github::GhAdvice{login.error().advice().value_or(""),
                         login.error().kind == client::GhState::Kind::NotInstalled});
  }

  std::expected<github::RepoList, std::string> repos(std::string_view login, bool forced) override {
    auto fetched = account_.repos(login, forced);
    if (!fetched) return std::unexpected(std::move(fetched.error()));
    return shown_list(std::move(*fetched));
  }

  std::expected<RepoSummary, std::string> repo_summary(std::string_view name,
                                                       bool forced) override {
    auto repo = account_.repo_summary(name, forced);
    if (!repo) return std::unexpected(std::move(repo.error()));
    return shown_summary(std::move(*repo));
  }

  std::expected<std::vector<github::ItemSummary>, std::string> repo_pulls(std::string_view name,
                                                                         bool forced) override {
    auto fetched = account_.repo_pulls(name, forced);
    if (!fetched) return std::unexpected(std::move(fetched.error()));
    // Only the items go on; the wrapper around them ends here. The explicit move matters because a
    // plain return of a local's member would copy the vector.
    return std::move(fetched->items);
  }

  std::expected<std::vector<github::ItemSummary>, std::string> repo_issues(std::string_view name,
                                                                          bool forced) override {
    auto fetched = account_.repo_issues(name, forced);
    if (!fetched) return std::unexpected(std::move(fetched.error()));
    return std::move(fetched->items);
  }

  std::expected<std::vector<github::RunSummary>, std::string> repo_runs(std::string_view name,
                                                                        bool forced) override {
    auto fetched = account_.repo_runs(name, forced);
    if (!fetched) return std::unexpected(std::move(fetched.error()));
    return std::move(fetched->items);
  }

  std::expected<github::GhPullDetail, std::string> pull_detail(std::string_view name,
                                                              std::uint64_t number,
                                                              bool forced) override {
    // The detail types in account_port.h are aliases of the client's own, so the result needs no
    // mapping.
    return account_.pull_detail(name, number, forced);
  }
  std::expected<github::GhIssueDetail, std::string> issue_detail(std::string_view name,
                                                                std::uint64_t number,
                                                                bool forced) override {
    return account_.issue_detail(name, number, forced);
  }

  std::optional<std::string> saved_login() override { return account_.saved_login(); }

  std::optional<std::vector<github::ItemSummary>> saved_items(std::string_view key) override {
    auto saved = account_.saved_items(key);
    // No cached entry gives nullopt, while a cached list without items gives an empty vector, so
    // callers can tell the two apart.
    if (!saved) return std::nullopt;
    return std::move(saved->items);
  }

  std::optional<std::vector<github::RunSummary>> saved_runs(std::string_view name) override {
    auto saved = account_.saved_runs(name);
    if (!saved) return std::nullopt;
    return std::move(saved->items);
  }

  std::optional<github::RepoList> saved_repos(std::string_view login) override {
    auto saved = account_.saved_repos(login);
    if (!saved) return std::nullopt;
    return shown_list(std::move(*saved));
  }

 private:
  client::GhAccount account_;  // its own locks make it safe from every worker thread
};

}  // namespace

// The class is local to this source, so callers reach it only through the interface. Shared
// ownership lets a worker that holds a copy keep the account alive until it finishes.
std::shared_ptr<GithubAccount> github_account_port(const std::filesystem::path& config_dir) {
  return std::make_shared<AccountPort>(config_dir);
}

}  // namespace korvo::gui::github
