// The GitHub account's queries: the login and the lists through the cache (account_fetch.cpp),
// and the saved answers. The details are in account_details.cpp.
#include <algorithm>
#include <string>

#include "korvo_client/github/account.h"
#include "korvo_client/github/answer_readers.h"
#include "korvo_client/github/gh_api.h"
#include "korvo_client/github/internal/slug_check.h"
#include "korvo_client/json.h"

namespace korvo_client::github {

namespace {

// Exclusive: a login saved 3599 seconds ago is reused, one saved 3600 seconds ago is asked for
// again.
constexpr std::uint64_t kLoginFreshFor = 3600;
constexpr std::uint64_t kRefreshFreshFor = 14;  // a reload within 15 s does not ask again

// Shared by `repos` and `repo_summary`. The cache keys do not depend on this text, so after a
// change here, saved answers keep the old fields until they are fetched again.
constexpr std::string_view kFields =
    "nameWithOwner description isPrivate isFork isArchived pushedAt url stargazerCount "
    "primaryLanguage { name } defaultBranchRef { name } issues(states: OPEN) { totalCount } "
    "pullRequests(states: OPEN) { totalCount }";

// Takes 1 to 39 characters, so a login of 40 letters or one with an underscore is refused.
bool valid_login(std::string_view login) {
  return !login.empty() && login.size() <= 39 && std::ranges::all_of(login, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
  });
}

// The login is cached as JSON text, quotes included: the body "\"octo\"" gives octo. Text that
// does not parse, or is not a string, gives nothing.
std::optional<std::string> json_string(std::string_view body) {
  auto value = parse_json(body);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

GhState failed(std::string text) { return {GhState::Kind::Failed, std::move(text), {}}; }

}  // namespace

// Ends in one of three ways: a current list without a notice, the saved list with the reason as
// its notice, or an error when there is nothing to fall back on.
template <class T>
std::expected<Fetched<T>, std::string> GhAccount::fetch_list(const std::string& key,
                                                             const GhRequest& request, bool refresh,
                                                             const Reader& reader) {
  const std::uint64_t fresh_for = static_cast<std::uint64_t>(fresh_for_.count());
  // A refresh narrows the age limit but does not remove it. An answer 20 seconds old is reused
  // without `refresh` and asked for again with it; one 10 seconds old is reused either way.
  auto out = fetch(
      key, request,
      [&](std::uint64_t age) { return refresh ? age <= kRefreshFreshFor : age < fresh_for; },
      reader);
  if (out.body) {
    auto items = read_stored<std::vector<T>>(out.body->first);
    if (!items) return std::unexpected("saved GitHub list is unreadable: " + items.error());
    return Fetched<T>{std::move(*items), std::nullopt, out.body->second};
  }
  // Without a body, `fetch` has set a message or a failure, so `failure` holds a value whenever
  // `message` does not.
  std::string reason = out.message ? *out.message : out.failure->advice().value_or("");
  // A missing gh is reported as an error even when a saved list exists, so the caller sees it as
  // more than a notice.
  if (!out.saved || (out.failure && out.failure->kind == GhState::Kind::NotInstalled)) {
    return std::unexpected(std::move(reason));
  }
  // Here a saved body that cannot be read becomes an empty list, because the notice still tells
  // the caller why GitHub gave no answer.
  auto items = read_stored<std::vector<T>>(out.saved->body);
  return Fetched<T>{items ? std::move(*items) : std::vector<T>{}, std::move(reason),
                    out.saved->fetched_at};
}

// Unlike the lists, this does not fall back on an old login: once the saved one is an hour old and
// gh cannot confirm it, the result is an error. `saved_login` gives the old one.
std::expected<std::string, GhState> GhAccount::probe() {
  auto out = fetch(
      "user", GhRequest::rest("user"), [](std::uint64_t age) { return age < kLoginFreshFor; },
      [](const Json& answer) { return read_login(answer); });
  if (out.body) {
    auto login = json_string(out.body->first);
    // Checked on the way out, so a login from the cache passes the same test as one just fetched.
    if (login && valid_login(*login)) return *login;
    return std::unexpected(failed("gh did not say which account it is signed in as."));
  }
  if (out.failure) {
    // With no saved login, or with gh missing, the caller gets gh's own failure and its kind.
    // Otherwise the kind becomes `Failed` and only the advice text is kept.
    if (!out.saved || out.failure->kind == GhState::Kind::NotInstalled) {
      return std::unexpected(std::move(*out.failure));
    }
    return std::unexpected(failed(out.failure->advice().value_or("")));
  }
  return std::unexpected(failed(std::move(*out.message)));
}

// The login goes only into the cache key; the query asks for `viewer`, whoever gh is signed in as.
// The caller must therefore pass that account's login, or the list is saved under another name.
// `saved_repos` builds the same key.
std::expected<Fetched<RepoSummary>, std::string> GhAccount::repos(std::string_view login,
                                                                  bool refresh) {
  std::string query =
      "query { viewer { repositories(first: 50, orderBy: {field: PUSHED_AT, direction: DESC}, "
      "affiliations: [OWNER, COLLABORATOR, ORGANIZATION_MEMBER], ownerAffiliations: [OWNER, "
      "COLLABORATOR, ORGANIZATION_MEMBER]) { nodes { ";
  query += kFields;
  query += " } } } }";
  return fetch_list<RepoSummary>(std::string(login) + "|repos2", GhRequest::graphql(query), refresh,
                                 [](const Json& a) { return read_repo_nodes(a); });
}

// Runs as a list of at most the one repository, so that it shares the cache path. The list's
// notice and time are not passed on, so a summary given during a back-off looks like a current
// one.
std::expected<RepoSummary, std::string> GhAccount::repo_summary(std::string_view repo,
                                                                bool refresh) {
  if (!valid_slug(repo)) return std::unexpected(internal::not_a_repository(repo));
  const auto slash = repo.find('/');
  // The slug check above admits no quotes or backslashes, so both parts can go into the GraphQL
  // strings without escaping.
  std::string query = "query { repository(owner: \"" + std::string(repo.substr(0, slash)) +
                      "\", name: \"" + std::string(repo.substr(slash + 1)) + "\") { ";
  query += kFields;
  query += " } }";
  auto list = fetch_list<RepoSummary>(std::string(repo) + "|summary", GhRequest::graphql(query),
                                      refresh, [](const Json& a) { return read_summary(a); });
  if (!list) return std::unexpected(std::move(list.error()));
  // An empty list is how a null `repository` in the answer arrives here.
  if (list->items.empty()) {
    return std::unexpected("GitHub has no repository `" + std::string(repo) +
                           "` for this account.");
  }
  return std::move(list->items.front());
}

std::expected<Fetched<ItemSummary>, std::string> GhAccount::repo_pulls(std::string_view repo,
                                                                       bool refresh) {
  if (!valid_slug(repo)) return std::unexpected(internal::not_a_repository(repo));
  const std::string slug(repo);
  // The reader holds `slug` by reference, which works because it runs before `fetch_list` returns.
  // The same holds in `repo_issues`.
  return fetch_list<ItemSummary>(
      slug + "|pulls",
      GhRequest::rest("repos/" + slug +
                      "/pulls?state=open&sort=updated&direction=desc&per_page=30"),
      refresh, [&](const Json& a) { return read_pulls(a, slug); });
}

// GitHub's issues endpoint lists pull requests as well, so a page of 60 can hold fewer than 60
// issues.
std::expected<Fetched<ItemSummary>, std::string> GhAccount::repo_issues(std::string_view repo,
                                                                        bool refresh) {
  if (!valid_slug(repo)) return std::unexpected(internal::not_a_repository(repo));
  const std::string slug(repo);
  return fetch_list<ItemSummary>(
      slug + "|issues",
      GhRequest::rest("repos/" + slug +
                      "/issues?state=open&sort=updated&direction=desc&per_page=60"),
      refresh, [&](const Json& a) { return read_issues(a, slug); });
}

std::expected<Fetched<RunSummary>, std::string> GhAccount::repo_runs(std::string_view repo,
                                                                     bool refresh) {
  if (!valid_slug(repo)) return std::unexpected(internal::not_a_repository(repo));
  const std::string slug(repo);
  return fetch_list<RunSummary>(slug + "|runs",
                                GhRequest::rest("repos/" + slug + "/actions/runs?per_page=30"),
                                refresh, [](const Json& a) { return read_runs(a); });
}

// Looks at neither the age nor the back-off, so the login may be older than the hour `probe`
// allows.
std::optional<std::string> GhAccount::saved_login() {
  const auto entry = copy_entry("user");
  if (!entry) return std::nullopt;
  return json_string(entry->body);
}

// Gives the entry whatever its age, with `fetched_at` for the caller to judge by. A missing entry
// and an unreadable body both give nothing, and neither leads to a call to gh.
template <class T>
std::optional<Fetched<T>> GhAccount::saved(const std::string& key) {
  const auto entry = copy_entry(key);
  if (!entry) return std::nullopt;
  auto items = read_stored<std::vector<T>>(entry->body);
  if (!items) return std::nullopt;
  return Fetched<T>{std::move(*items), std::nullopt, entry->fetched_at};
}

std::optional<Fetched<RepoSummary>> GhAccount::saved_repos(std::string_view login) {
  return saved<RepoSummary>(std::string(login) + "|repos2");
}

// The slug is not checked, since it serves only as a lookup key; the suffix must match the one in
// `repo_runs`.
std::optional<Fetched<RunSummary>> GhAccount::saved_runs(std::string_view repo) {
  return saved<RunSummary>(std::string(repo) + "|runs");
}

// Takes the whole key, such as "o/r|pulls" or "o/r|issues", because both lists hold the same item
// type.
std::optional<Fetched<ItemSummary>> GhAccount::saved_items(std::string_view key) {
  return saved<ItemSummary>(std::string(key));
}

}  // namespace korvo_client::github
