/*
 * Folds worker answers and the cached account into one GithubState, which the caller owns and
 * passes to each call. A probe answer settles whose data the state holds, list and summary answers
 * fill it, and pinned_to_request reads the same fields to find what is still lacking. Nothing here
 * fetches or locks, so calls on one state must not overlap.
 */
#include "korvo/gui/github/account_results.h"

#include <utility>

#include "korvo_client/overloaded.h"

namespace korvo::gui::github {
namespace {

void github_forget_account(GithubState& state) {
  state.repositories.clear();
  state.loaded = false;
  state.note.reset();
  state.fetched_at = 0;
  state.details.clear();
  state.requested.clear();
}

// Replaces the whole list and merges nothing; an answer without a notice also clears the earlier
// one.
void github_take_list(GithubState& state, RepoList list) {
  state.repositories = std::move(list.repositories);
  state.note = std::move(list.notice);
  state.fetched_at = list.fetched_at;
  state.loaded = true;
}

}  // namespace

std::string lower_name(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    // Only A to Z change, so "Alice/Tool" gives "alice/tool" and other bytes stay as they are,
    // whatever the locale.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

Applied apply_result(GithubState& state, AccountResult result) {
  Applied applied;
  std::visit(korvo_client::Overloaded{
                 [&](AccountProbed& probed) {
                   if (!probed.login) {
                     state.status = GithubAccountStatus::Advice;
                     state.advice = std::move(probed.login.error().text);
                     state.gh_missing = probed.login.error().not_installed;
                     return;
                   }
                   // Compared before the move below overwrites it. An unset login also differs, so
                   // a first sign-in starts empty, while a list restored for the same login
                   // survives.
                   if (state.login != *probed.login) github_forget_account(state);
                   state.login = std::move(*probed.login);
                   state.status = GithubAccountStatus::SignedIn;
                   state.advice.clear();
                   state.gh_missing = false;
                   applied.load_repositories = true;
                 },
                 [&](ReposLoaded& loaded) {
                   state.loading = false;
                   if (!loaded.repos) {
                     // Copied, because the next step may move the same text into the toast. The
                     // earlier list stays in place.
                     state.error = loaded.repos.error();
                     if (loaded.forced) applied.error = std::move(loaded.repos.error());
                     return;
                   }
                   state.error.reset();
                   github_take_list(state, *std::move(loaded.repos));
                 },
                 [&](SummaryLoaded& summary) {
                   if (summary.summary) {
                     // Replaces an older summary whatever the case of its name; a failure stores
                     // nothing and leaves an earlier summary standing.
                     state.details.insert_or_assign(lower_name(summary.name),
                                                    *std::move(summary.summary));
                   }
                 },
             },
             result);
  return applied;
}

void restore_cached(GithubState& state, GithubAccount& account) {
  state.login = account.saved_login();
  if (!state.login) return;
  if (auto saved = account.saved_repos(*state.login)) github_take_list(state, *std::move(saved));
}

std::vector<std::string> pinned_to_request(const GithubState& state,
                                           std::span<const std::string> pinned) {
  std::vector<std::string> out;
  for (const std::string& name : pinned) {
    const std::string key = lower_name(name);
    // Nothing is recorded here: a name drops out once its key is in either field, and apply_result
    // does not add to requested.
    if (state.details.contains(key) || state.requested.contains(key)) continue;
    out.push_back(name);
  }
  return out;
}

}  // namespace korvo::gui::github
