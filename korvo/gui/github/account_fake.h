// korvo/gui/github/account_fake.h — a GitHub account for tests: the test sets what the probe,
// the lists and the summaries answer and what the cache holds, and reads which calls were made.
// Workers call it from their threads, so every member is read and written under its lock.
//   auto account = std::make_shared<github::FakeAccount>();
//   account->set_login("alice");
#pragma once

#include <fmt/format.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "korvo/gui/github/account_port.h"

namespace korvo::gui::github {

class FakeAccount final : public GithubAccount {
 public:
  void set_login(std::string login) {
    std::scoped_lock lock(mu_);
    probe_ = std::move(login);
  }
  void set_advice(GhAdvice advice) {
    std::scoped_lock lock(mu_);
    probe_ = std::unexpected(std::move(advice));
  }
  void set_repos(const std::string& login, std::expected<RepoList, std::string> repos) {
    std::scoped_lock lock(mu_);
    repos_.insert_or_assign(login, std::move(repos));
  }
  void set_saved(std::string login, RepoList repos) {
    std::scoped_lock lock(mu_);
    saved_login_ = login;
    saved_repos_.insert_or_assign(std::move(login), std::move(repos));
  }
  // What repo_pulls or repo_issues answer for `name`; a repository without one fails.
  void set_pulls(const std::string& name,
                 std::expected<std::vector<ItemSummary>, std::string> items) {
    std::scoped_lock lock(mu_);
    pulls_.insert_or_assign(name, std::move(items));
  }
  void set_issues(const std::string& name,
                  std::expected<std::vector<ItemSummary>, std::string> items) {
    std::scoped_lock lock(mu_);
    issues_.insert_or_assign(name, std::move(items));
  }
  void set_runs(const std::string& name, std::expected<std::vector<RunSummary>, std::string> runs) {
    std::scoped_lock lock(mu_);
    runs_.insert_or_assign(name, std::move(runs));
  }
  // What the cache holds under `key` ("owner/name|issues", "owner/name|pulls").
  void set_saved_items(const std::string& key, std::vector<ItemSummary> items) {
    std::scoped_lock lock(mu_);
    saved_items_.insert_or_assign(key, std::move(items));
  }
  // While held, repo_pulls waits until release_pulls.
  void hold_pulls() {
    std::scoped_lock lock(mu_);
    held_ = true;
  }
  void release_pulls() {
    {
      std::scoped_lock lock(mu_);
      held_ = false;
    }
    released_.notify_all();
  }
  std::vector<std::string> calls() const {
    std::scoped_lock lock(mu_);
    return calls_;
  }

  std::expected<std::string, GhAdvice> probe() override {
    std::scoped_lock lock(mu_);
    calls_.push_back("probe");
    return probe_;
  }
  std::expected<RepoList, std::string> repos(std::string_view login, bool forced) override {
    std::scoped_lock lock(mu_);
    calls_.push_back(std::string(forced ? "repos! " : "repos ") + std::string(login));
    auto it = repos_.find(std::string(login));
    if (it == repos_.end()) return std::unexpected(std::string("no such login"));
    return it->second;
  }
  std::expected<RepoSummary, std::string> repo_summary(std::string_view name, bool) override {
    std::scoped_lock lock(mu_);
    calls_.push_back("summary " + std::string(name));
    return RepoSummary{.full_name = std::string(name)};
  }
  std::expected<std::vector<ItemSummary>, std::string> repo_pulls(std::string_view name,
                                                                  bool forced) override {
    std::unique_lock lock(mu_);
    calls_.push_back(std::string(forced ? "pulls! " : "pulls ") + std::string(name));
    released_.wait(lock, [this] { return !held_; });
    return answer(pulls_, name);
  }
  std::expected<std::vector<ItemSummary>, std::string> repo_issues(std::string_view name,
                                                                   bool forced) override {
    std::scoped_lock lock(mu_);
    calls_.push_back(std::string(forced ? "issues! " : "issues ") + std::string(name));
    return answer(issues_, name);
  }
  std::expected<std::vector<RunSummary>, std::string> repo_runs(std::string_view name,
                                                                bool forced) override {
    std::scoped_lock lock(mu_);
    calls_.push_back(std::string(forced ? "runs! " : "runs ") + std::string(name));
    auto it = runs_.find(std::string(name));
    if (it == runs_.end()) return std::unexpected("no answer for " + std::string(name));
    return it->second;
  }
  // Details answer the set record (an empty one when none is set), or the error while one is
  // set; the call is logged as "pull! alice/tool#7".
  void set_detail_error(std::string error) {
    std::scoped_lock lock(mu_);
    detail_error_ = std::move(error);
  }
  void set_pull_detail(GhPullDetail detail) {
    std::scoped_lock lock(mu_);
    pull_detail_ = std::move(detail);
  }
  void set_issue_detail(GhIssueDetail detail) {
    std::scoped_lock lock(mu_);
    issue_detail_ = std::move(detail);
  }
  std::expected<GhPullDetail, std::string> pull_detail(std::string_view name, std::uint64_t number,
                                                       bool forced) override {
    std::scoped_lock lock(mu_);
    calls_.push_back(fmt::format("{} {}#{}", forced ? "pull!" : "pull", name, number));
    if (!detail_error_.empty()) return std::unexpected(detail_error_);
    return pull_detail_;
  }
  std::expected<GhIssueDetail, std::string> issue_detail(std::string_view name,
                                                         std::uint64_t number,
                                                         bool forced) override {
    std::scoped_lock lock(mu_);
    calls_.push_back(fmt::format("{} {}#{}", forced ? "issue!" : "issue", name, number));
    if (!detail_error_.empty()) return std::unexpected(detail_error_);
    return issue_detail_;
  }
  std::optional<std::vector<ItemSummary>> saved_items(std::string_view key) override {
    std::scoped_lock lock(mu_);
    calls_.push_back("saved " + std::string(key));
    auto it = saved_items_.find(std::string(key));
    if (it == saved_items_.end()) return std::nullopt;
    return it->second;
  }
  std::optional<std::vector<RunSummary>> saved_runs(std::string_view name) override {
    std::scoped_lock lock(mu_);
    calls_.push_back("saved " + std::string(name) + "|runs");
    return std::nullopt;
  }
  std::optional<std::string> saved_login() override {
    std::scoped_lock lock(mu_);
    return saved_login_;
  }
  std::optional<RepoList> saved_repos(std::string_view login) override {
    std::scoped_lock lock(mu_);
    auto it = saved_repos_.find(std::string(login));
    if (it == saved_repos_.end()) return std::nullopt;
    return it->second;
  }

 private:
  using Items = std::expected<std::vector<ItemSummary>, std::string>;
  static Items answer(const std::map<std::string, Items>& answers, std::string_view name) {
    auto it = answers.find(std::string(name));
    if (it == answers.end()) return std::unexpected("no answer for " + std::string(name));
    return it->second;
  }

  mutable std::mutex mu_;
  std::condition_variable released_;
  bool held_ = false;
  std::map<std::string, Items> pulls_;
  std::map<std::string, Items> issues_;
  std::map<std::string, std::expected<std::vector<RunSummary>, std::string>> runs_;
  std::map<std::string, std::vector<ItemSummary>> saved_items_;
  std::expected<std::string, GhAdvice> probe_ = std::unexpected(GhAdvice{});
  std::map<std::string, std::expected<RepoList, std::string>> repos_;
  std::optional<std::string> saved_login_;
  std::map<std::string, RepoList> saved_repos_;
  std::vector<std::string> calls_;
  std::string detail_error_;
  GhPullDetail pull_detail_;
  GhIssueDetail issue_detail_;
};

}  // namespace korvo::gui::github
