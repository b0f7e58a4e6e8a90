// korvo_client/github/repo.cpp — gh's JSON answers for a checkout, its origin's owner/name, and
// the details of one pull request or issue.
#include "korvo_client/github/repo.h"

#include <fmt/format.h>

#include "korvo_client/github/internal/json_fields.h"
#include "korvo_client/json.h"
#include "korvo_client/unicode.h"

namespace korvo_client::github {

using internal::count_of;
using internal::flag_of;
using internal::member;
using internal::text_of;
namespace {

// Asks gh for JSON through view() and shapes the answer into the detail records of one pull
// request or issue. view() runs gh once and, when gh can't choose a repository and none was named,
// once more with the owner/name that origin_slug() parses from git's origin URL. Errors travel as
// the text side of std::expected, and each caller passes them on unchanged. A field read in pull()
// or issue() has to be named in the matching list here, or it reads as missing.
constexpr std::string_view kPullFields =
    "number,title,state,author,labels,updatedAt,url,isDraft,headRefName,baseRefName,"
    "reviewDecision,body,comments,additions,deletions,changedFiles,mergeable,statusCheckRollup";
constexpr std::string_view kIssueFields =
    "number,title,state,author,labels,updatedAt,url,body,assignees,comments,createdAt";

// The same test that read_pull_item and read_issue_item make first, so once it holds, their
// results can be dereferenced.
bool has_usable_number(const Json& answer) { return count_of(answer, "number").has_value(); }

std::vector<std::string> with_repo_flag(std::vector<std::string> args, std::string_view slug) {
  args.emplace_back("-R");
  args.emplace_back(slug);
  return args;
}

}  // namespace

std::string_view state_word(ListState state) {
  switch (state) {
    case ListState::Open:
      return "open";
    case ListState::Closed:
      return "closed";
    case ListState::Merged:
      return "merged";
    case ListState::All:
      return "all";
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return "open";
}

std::expected<GhOutput, std::string> GhRepo::run(std::string_view tool,
                                                 const std::vector<std::string>& args,
                                                 std::uint64_t seconds,
                                                 std::optional<std::string_view> input) const {
  return run_command(context(), seconds, tool, args, input);
}

std::expected<Json, std::string> GhRepo::view(std::vector<std::string> args) const {
  // `args` is copied here, not moved, because the second attempt below needs it intact.
  const auto first = run(program, repo ? with_repo_flag(args, *repo) : args);
  if (!first) return std::unexpected(first.error());
  if (first->code == 0) return parse_reply(first->stdout_text);
  const std::string low = unicode::to_lower(first->stderr_text);
  // Compared in lower case, so gh's capitals don't matter. With `repo` set, "-R" has already been
  // passed and there is nothing better to ask with.
  if (!repo && (low.find("set-default") != std::string::npos ||
                low.find("multiple remotes") != std::string::npos)) {
    // When the origin gives no slug, its error is dropped and the caller gets gh's first complaint
    // from the last line.
    if (const auto slug = origin_slug()) {
      const auto again = run(program, with_repo_flag(std::move(args), *slug));
      if (!again) return std::unexpected(again.error());
      if (again->code == 0) return parse_reply(again->stdout_text);
      return std::unexpected(failure_text(*again));
    }
  }
  return std::unexpected(failure_text(*first));
}

std::expected<std::string, std::string> GhRepo::origin_slug() const {
  const auto out = run("git", {"remote", "get-url", "origin"});
  if (!out) return std::unexpected(out.error());
  if (out->code != 0) return std::unexpected(command_failure("git", *out));
  // Owns the text that the views `s`, `host` and `path` below point into, so it must outlive them.
  // It also stays uncut, so a rejection shows the URL as git printed it, less outer white space.
  const std::string url(unicode::trim_white_space(out->stdout_text));
  const auto rejected = [&] {
    return std::unexpected(
        fmt::format("This checkout's remote is not on {}: {}", kGithubHost, url));
  };

  std::string_view s = url;
  while (s.ends_with('/')) s.remove_suffix(1);
  // Done after the slashes are gone, so "App.git/" first becomes "App.git" and then "App".
  if (s.size() >= 4 && s.ends_with(".git")) s.remove_suffix(4);
  std::string_view host;
  std::string_view path;
  if (const auto scheme = s.find("://"); scheme != std::string_view::npos) {
    const std::string_view rest = s.substr(scheme + 3);
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) return rejected();
    host = rest.substr(0, slash);
    path = rest.substr(slash + 1);
  } else {
    const auto colon = s.find(':');
    if (colon == std::string_view::npos) return rejected();
    host = s.substr(0, colon);
    path = s.substr(colon + 1);
  }
  if (const auto at = host.rfind('@'); at != std::string_view::npos) host = host.substr(at + 1);
  while (path.starts_with('/')) path.remove_prefix(1);
  const auto slash = path.find('/');
  if (slash == std::string_view::npos) return rejected();
  const std::string_view owner = path.substr(0, slash);
  const std::string_view name = path.substr(slash + 1);
  // Exactly two non-empty parts are accepted: "octo/app/extra" leaves the name "app/extra", whose
  // slash rejects it.
  if (owner.empty() || name.empty() || name.find('/') != std::string_view::npos || host.empty()) {
    return rejected();
  }
  // Host case is ignored, but a port stays part of the host, so "github.com:443" does not match.
  if (unicode::to_lower(host) != kGithubHost) return rejected();
  return fmt::format("{}/{}", owner, name);
}

std::expected<GhPullDetail, std::string> GhRepo::pull(std::uint64_t number) const {
  const auto answer =
      view({"pr", "view", std::to_string(number), "--json", std::string(kPullFields)});
  if (!answer) return std::unexpected(answer.error());
  if (!has_usable_number(*answer))
    return std::unexpected("gh returned a pull request without a number");
  GhPullDetail detail;
  // Dereferenced without a test of its own; the number check above must stay ahead of it.
  detail.pull = *read_pull_item(*answer);
  detail.body = normalize_line_ends(text_of(*answer, "body"));
  detail.comments = collect_comments(member(*answer, "comments"));
  // A missing count becomes 0 and can't be told from a real zero afterwards.
  detail.additions = count_of(*answer, "additions").value_or(0);
  detail.deletions = count_of(*answer, "deletions").value_or(0);
  detail.changed_files = count_of(*answer, "changedFiles").value_or(0);
  detail.mergeable = text_of(*answer, "mergeable");
  detail.checks = count_checks(member(*answer, "statusCheckRollup"));
  return detail;
}

std::expected<GhIssueDetail, std::string> GhRepo::issue(std::uint64_t number) const {
  const auto answer =
      view({"issue", "view", std::to_string(number), "--json", std::string(kIssueFields)});
  if (!answer) return std::unexpected(answer.error());
  if (!has_usable_number(*answer)) return std::unexpected("gh returned an issue without a number");
  GhIssueDetail detail;
  detail.issue = *read_issue_item(*answer);
  detail.assignees = collect_logins(member(*answer, "assignees"));
  detail.created_at = text_of(*answer, "createdAt");
  detail.comments = collect_comments(member(*answer, "comments"));
  return detail;
}

}  // namespace korvo_client::github
