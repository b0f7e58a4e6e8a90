// The GitHub account's fetch through the cache: a saved answer while it is young enough, else a
// call to gh (conditional on the saved ETag), with GitHub's rate limit kept as a back-off.
#include <algorithm>
#include <string>

#include "korvo_client/github/account.h"
#include "korvo_client/github/answer_readers.h"
#include "korvo_client/github/api_headers.h"
#include "korvo_client/github/gh_api.h"
#include "korvo_client/github/internal/slug_check.h"
#include "korvo_client/github/run.h"
#include "korvo_client/json.h"

namespace korvo_client::github {

namespace {

bool slug_part(std::string_view part) {
  if (part.empty() || part.front() == '-' || part == "." || part == "..") return false;
  return std::ranges::all_of(part, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
  });
}

std::string rate_limit_text(std::uint64_t wait) {
  return "GitHub's rate limit is reached; trying again in " + wait_text(wait) + ".";
}

}  // namespace

// Splits at the first slash. A second one ends up in the name and fails the character check:
// "a/b/c" gives "a" and "b/c".
bool valid_slug(std::string_view repo) {
  const auto slash = repo.find('/');
  if (slash == std::string_view::npos) return false;
  return slug_part(repo.substr(0, slash)) && slug_part(repo.substr(slash + 1));
}

std::string internal::not_a_repository(std::string_view repo) {
  return "`" + std::string(repo) + "` is not a repository name.";
}

std::optional<Entry> GhAccount::copy_entry(const std::string& key) {
  std::lock_guard lock(state_mu_);
  if (state_.unusable) return std::nullopt;
  const auto it = state_.entries.find(key);
  if (it == state_.entries.end()) return std::nullopt;
  return it->second;
}

// Tries a young saved answer first, then the back-off, then gh, so young answers are still served
// while the rate limit holds. When no body comes back, either `message` or `failure` is set, and
// `fetch_list` and `probe` rely on that.
GhAccount::Outcome GhAccount::fetch(const std::string& key, const GhRequest& request,
                                    const std::function<bool(std::uint64_t)>& young,
                                    const Reader& reader) {
  const std::uint64_t now = clocks_.wall();
  Outcome out;
  std::uint64_t backoff_until = 0;
  {
    // Held only to copy the entry and the deadline. Keeping it during the gh call would stall the
    // `saved_` reads, which take the same lock.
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
    // If the wall clock was set back, the age counts as 0; the plain unsigned subtraction would
    // wrap to a huge age.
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
  // The view points into `out.saved`, which must stay unchanged until `call_api` returns.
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
    // A 304 carries no new list, so body and ETag are kept and only the time moves to `now`, which
    // makes the entry young again.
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
      // Reached when `data` is present and not null, even beside `errors`, or when there is no
      // `errors` at all, as in REST answers. What is stored is the reader's output, not GitHub's
      // own JSON, so later reads must parse that form.
      std::string body = reader(*answer);
      store_entry(key, {now, etag_of(response->headers).value_or(""), body});
      out.body = {std::move(body), now};
    } else {
      out.message = graphql_error(*answer);
    }
  } else if (is_rate_limited(*response)) {
    // The deadline counts from `now`, which was read before gh was called.
    const auto deadline = backoff_deadline(response->headers, now);
    set_backoff(deadline);
    out.message = rate_limit_text(deadline > now ? deadline - now : 0);
  } else {
    out.message = "GitHub said: " + error_message(*response);
  }
  return out;
}

}  // namespace korvo_client::github
