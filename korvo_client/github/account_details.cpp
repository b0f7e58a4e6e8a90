// The GitHub account's details of one pull request or issue, kept in memory for a short while.
#include <chrono>
#include <mutex>
#include <string>
#include <type_traits>
#include <variant>

#include "korvo_client/github/account.h"
#include "korvo_client/github/internal/slug_check.h"
#include "korvo_client/github/repo.h"
#include "korvo_client/github/run.h"

namespace korvo_client::github {

namespace {

// The limit is exclusive: a detail 119 seconds old is reused, and one exactly 120 seconds old is
// fetched again.
constexpr auto kDetailFreshFor = std::chrono::seconds(120);

}  // namespace

// The kind is part of the key, so "pull:o/r#7" and "issue:o/r#7" stay apart. The lock is released
// while gh runs; two threads that miss together both ask, and the later store wins.
template <class D>
std::expected<D, std::string> GhAccount::detail(std::string_view kind, std::string_view repo,
                                                std::uint64_t number, bool refresh) {
  const std::string key =
      std::string(kind) + ":" + std::string(repo) + "#" + std::to_string(number);
  if (!refresh) {
    std::lock_guard lock(details_mu_);
    const auto it = details_.find(key);
    if (it != details_.end() && std::holds_alternative<D>(it->second.detail) &&
        clocks_.monotonic() - it->second.at < kDetailFreshFor) {
      return std::get<D>(it->second.detail);
    }
  }
  // Checked after the lookup, which cannot find a bad slug because details are stored only past
  // this line.
  if (!valid_slug(repo)) return std::unexpected(internal::not_a_repository(repo));
  GhRepo checkout{"", program_, std::nullopt, std::string(repo)};
  std::expected<D, std::string> fetched;
  if constexpr (std::is_same_v<D, GhPullDetail>) {
    fetched = checkout.pull(number);
  } else {
    fetched = checkout.issue(number);
  }
  // A failure leaves the map alone, so after a failed refresh an older detail can still answer a
  // later call without refresh.
  if (!fetched) return fetched;
  // Read after gh has answered, so a slow call does not use up part of the two minutes.
  const auto at = clocks_.monotonic();
  std::lock_guard lock(details_mu_);
  details_.insert_or_assign(key, StoredDetail{at, *fetched});
  return fetched;
}

std::expected<GhPullDetail, std::string> GhAccount::pull_detail(std::string_view repo,
                                                                std::uint64_t number,
                                                                bool refresh) {
  return detail<GhPullDetail>("pull", repo, number, refresh);
}

std::expected<GhIssueDetail, std::string> GhAccount::issue_detail(std::string_view repo,
                                                                  std::uint64_t number,
                                                                  bool refresh) {
  return detail<GhIssueDetail>("issue", repo, number, refresh);
}

}  // namespace korvo_client::github
