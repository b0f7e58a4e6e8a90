// The GitHub account's queries: fetch through the cache for the login and the lists, the
// in-memory details, and the saved answers.
#include <algorithm>
#include <string>

#include "korvo_client/github/account.h"
#include "korvo_client/github/answer_readers.h"
#include "korvo_client/github/api_headers.h"
#include "korvo_client/github/gh_api.h"
#include "korvo_client/github/repo.h"
#include "korvo_client/github/run.h"
#include "korvo_client/json.h"

namespace korvo_client::github {

namespace {

constexpr std::uint64_t kLoginFreshFor = 3600;
constexpr std::uint64_t kRefreshFreshFor = 14;  // a reload within 15 s does not ask again
constexpr auto kDetailFreshFor = std::chrono::seconds(120);

constexpr std::string_view kFields =
    "nameWithOwner description isPrivate isFork isArchived pushedAt url stargazerCount "
    "primaryLanguage { name } defaultBranchRef { name } issues(states: OPEN) { totalCount } "
    "pullRequests(states: OPEN) { totalCount }";

bool slug_part(std::string_view part) {
  if (part.empty() || part.front() == '-' || part == "." || part == "..") return false;
  return std::ranges::all_of(part, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
  });
}

std::string not_a_repository(std::string_view repo) {
  return "`" + std::string(repo) + "` is not a repository name.";
}

std::string rate_limit_text(std::uint64_t wait) {
  return "GitHub's rate limit is reached; trying again in " + wait_text(wait) + ".";
}

bool valid_login(std::string_view login) {
  return !login.empty() && login.size() <= 39 && std::ranges::all_of(login, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
  });
}

std::optional<std::string> json_string(std::string_view body) {
  auto value = parse_json(body);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

GhState failed(std::string text) { return {GhState::Kind::Failed, std::move(text), {}}; }

}  // namespace

bool valid_slug(std::string_view repo) {
  const auto slash = repo.find('/');
  if (slash == std::string_view::npos) return false;
  return slug_part(repo.substr(0, slash)) && slug_part(repo.substr(slash + 1));
}

std::optional<Entry> GhAccount::copy_entry(const std::string& key) {
  std::lock_guard lock(state_mu_);
  if (state_.unusable) return std::nullopt;
  const auto it = state_.entries.find(key);
  if (it == state_.entries.end()) return std::nullopt;
  return it->second;
}

GhAccount::Outcome GhAccount::fetch(const std::string& key, const GhRequest& request,
                                    const std::function<bool(std::uint64_t)>& young,
                                    const Reader& reader) {
  const std::uint64_t now = clocks_.wall();
  Outcome out;
  std::uint64_t backoff_until = 0;
  {
    std::lock_guard lock(state_mu_);
    if (state_.unusable) {
      out.message = "the GitHub cache is unavailable";
      return out;
    }
    if (const auto it = state_.entries.find(key); it != state_.entries.end())
      out.saved = it->second;
    backoff_until = state_.backoff_until;
  }
  if (out.saved) {
    const std::uint64_t age = now > out.saved->fetched_at ? now - out.saved->fetched_at : 0;
    if (young(age)) {
      out.body = {out.saved->body, out.saved->fetched_at};
      return out;
    }
  }
  if (backoff_until > now) {
    out.message = rate_limit_text(backoff_until - now);
    return out;
  }
  std::optional<std::string_view> etag;
  if (out.saved) etag = out.saved->etag;
  auto response = call_api({"", std::nullopt}, program_, request, etag);
  if (!response) {
    out.failure = std::move(response.error());
    return out;
  }
  const auto status = response->status;
  if (status == 304) {
    if (!out.saved) {
      out.message = "GitHub said nothing changed, but nothing was saved.";
      return out;
    }
    store_entry(key, {now, out.saved->etag, out.saved->body});
    out.body = {out.saved->body, now};
  } else if (status == 401) {
    out.failure = GhState{GhState::Kind::NotSignedIn, error_message(*response), {}};
  } else if (status >= 200 && status <= 299) {
    auto answer = parse_reply(response->body);
    if (!answer) {
      out.message = std::move(answer.error());
    } else if ((answer->contains("data") && !(*answer)["data"].is_null()) ||
               !answer->contains("errors")) {
      std::string body = reader(*answer);
      store_entry(key, {now, etag_of(response->headers).value_or(""), body});
      out.body = {std::move(body), now};
    } else {
      out.message = graphql_error(*answer);
    }
  } else if (is_rate_limited(*response)) {
    const auto deadline = backoff_deadline(response->headers, now);
    set_backoff(deadline);
    out.message = rate_limit_text(deadline > now ? deadline - now : 0);
  } else {
    out.message = "GitHub said: " + error_message(*response);
  }
  return out;
}

template <class T>
std::expected<Fetched<T>, std::string> GhAccount::fetch_list(const std::string& key,
                                                             const GhRequest& request, bool refresh,
                                                             const Reader& reader) {
  const std::uint64_t fresh_for = static_cast<std::uint64_t>(fresh_for_.count());
  auto out = fetch(
      key, request,
      [&](std::uint64_t age) { return refresh ? age <= kRefreshFreshFor : age < fresh_for; },
      reader);
  if (out.body) {
    auto items = read_stored<std::vector<T>>(out.body->first);
    if (!items) return std::unexpected("saved GitHub list is unreadable: " + items.error());
    return Fetched<T>{std::move(*items), std::nullopt, out.body->second};
  }
  std::string reason = out.message ? *out.message : out.failure->advice().value_or("");
  if (!out.saved || (out.failure && out.failure->kind == GhState::Kind::NotInstalled)) {
    return std::unexpected(std::move(reason));
  }
  auto items = read_stored<std::vector<T>>(out.saved->body);
  return Fetched<T>{items ? std::move(*items) : std::vector<T>{}, std::move(reason),
                    out.saved->fetched_at};
}

std::expected<std::string, GhState> GhAccount::probe() {
  auto out = fetch(
      "user", GhRequest::rest("user"), [](std::uint64_t age) { return age < kLoginFreshFor; },
      [](const Json& answer) { return read_login(answer); });
  if (out.body) {
    auto login = json_string(out.body->first);
    if (login && valid_login(*login)) return *login;
    return std::unexpected(failed("gh did not say which account it is signed in as."));
  }
  if (out.failure) {
    if (!out.saved || out.failure->kind == GhState::Kind::NotInstalled) {
      return std::unexpected(std::move(*out.failure));
    }
    return std::unexpected(failed(out.failure->advice().value_or("")));
  }
  return std::unexpected(failed(std::move(*out.message)));
}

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

std::expected<RepoSummary, std::string> GhAccount::repo_summary(std::string_view repo,
                                                                bool refresh) {
  if (!valid_slug(repo)) return std::unexpected(not_a_repository(repo));
  const auto slash = repo.find('/');
  std::string query = "query { repository(owner: \"" + std::string(repo.substr(0, slash)) +
                      "\", name: \"" + std::string(repo.substr(slash + 1)) + "\") { ";
  query += kFields;
  query += " } }";
  auto list = fetch_list<RepoSummary>(std::string(repo) + "|summary", GhRequest::graphql(query),
                                      refresh, [](const Json& a) { return read_summary(a); });
  if (!list) return std::unexpected(std::move(list.error()));
  if (list->items.empty()) {
    return std::unexpected("GitHub has no repository `" + std::string(repo) +
                           "` for this account.");
  }
  return std::move(list->items.front());
}

std::expected<Fetched<ItemSummary>, std::string> GhAccount::repo_pulls(std::string_view repo,
                                                                       bool refresh) {
  if (!valid_slug(repo)) return std::unexpected(not_a_repository(repo));
  const std::string slug(repo);
  return fetch_list<ItemSummary>(
      slug + "|pulls",
      GhRequest::rest("repos/" + slug +
                      "/pulls?state=open&sort=updated&direction=desc&per_page=30"),
      refresh, [&](const Json& a) { return read_pulls(a, slug); });
}

std::expected<Fetched<ItemSummary>, std::string> GhAccount::repo_issues(std::string_view repo,
                                                                        bool refresh) {
  if (!valid_slug(repo)) return std::unexpected(not_a_repository(repo));
  const std::string slug(repo);
  return fetch_list<ItemSummary>(
      slug + "|issues",
      GhRequest::rest("repos/" + slug +
                      "/issues?state=open&sort=updated&direction=desc&per_page=60"),
      refresh, [&](const Json& a) { return read_issues(a, slug); });
}

std::expected<Fetched<RunSummary>, std::string> GhAccount::repo_runs(std::string_view repo,
                                                                     bool refresh) {
  if (!valid_slug(repo)) return std::unexpected(not_a_repository(repo));
  const std::string slug(repo);
  return fetch_list<RunSummary>(slug + "|runs",
                                GhRequest::rest("repos/" + slug + "/actions/runs?per_page=30"),
                                refresh, [](const Json& a) { return read_runs(a); });
}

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
  if (!valid_slug(repo)) return std::unexpected(not_a_repository(repo));
  GhRepo checkout{"", program_, std::nullopt, std::string(repo)};
  std::expected<D, std::string> fetched;
  if constexpr (std::is_same_v<D, GhPullDetail>) {
    fetched = checkout.pull(number);
  } else {
    fetched = checkout.issue(number);
  }
  if (!fetched) return fetched;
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

std::optional<std::string> GhAccount::saved_login() {
  const auto entry = copy_entry("user");
  if (!entry) return std::nullopt;
  return json_string(entry->body);
}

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

std::optional<Fetched<RunSummary>> GhAccount::saved_runs(std::string_view repo) {
  return saved<RunSummary>(std::string(repo) + "|runs");
}

std::optional<Fetched<ItemSummary>> GhAccount::saved_items(std::string_view key) {
  return saved<ItemSummary>(std::string(key));
}

}  // namespace korvo_client::github
