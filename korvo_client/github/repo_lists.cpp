// korvo_client/github/repo_lists.cpp — the checkout's state for gh, its pull request and issue
// lists, and comments on either.
#include <fmt/format.h>

#include "korvo_client/github/internal/json_fields.h"
#include "korvo_client/github/repo.h"
#include "korvo_client/json.h"
#include "korvo_client/unicode.h"

namespace korvo_client::github {

using internal::count_of;
using internal::flag_of;
using internal::member;
using internal::text_of;
namespace {

// Asks gh about the checkout as a whole: whether it is usable, which pull requests and issues it
// lists, and a new comment on one of them. The lists go through view(), which brings its retry
// with the origin's owner/name, while probe() and comment() call run() themselves and read the
// exit code. probe() reports trouble as a GhState; the others return it as text.
constexpr std::string_view kProbeFields =
    "nameWithOwner,url,defaultBranchRef,viewerPermission,hasIssuesEnabled";
// Unlike the pull list, this one asks for the body, because read_issue_item stores it in the
// record.
constexpr std::string_view kIssueListFields = "number,title,state,author,labels,updatedAt,url,body";

}  // namespace

GhState GhRepo::probe() const {
  const auto out = run(program, {"repo", "view", "--json", std::string(kProbeFields)});
  if (!out) return {GhState::Kind::Failed, out.error(), {}};
  // gh's exit code and error text go on unshortened, since from_failure works out the state from
  // them.
  if (out->code != 0) return GhState::from_failure(out->code, out->stderr_text);
  const auto answer = parse_reply(out->stdout_text);
  if (!answer) return {GhState::Kind::Failed, answer.error(), {}};

  GhRepoInfo info;
  info.name = text_of(*answer, "nameWithOwner");
  info.url = text_of(*answer, "url");
  // The lookups below need an object. Another kind of reply skips them and leaves those facts at
  // the values GhRepoInfo starts with.
  if (answer->is_object()) {
    if (const auto it = answer->find("defaultBranchRef"); it != answer->end()) {
      info.default_branch = text_of(*it, "name");
    }
    const std::string permission = text_of(*answer, "viewerPermission");
    info.can_write = permission == "WRITE" || permission == "ADMIN" || permission == "MAINTAIN";
    const auto issues = answer->find("hasIssuesEnabled");
    // Only an explicit false turns issues off; an absent or null field counts as on. The order of
    // the tests matters: the iterator is dereferenced only after the end check, and get<bool>()
    // runs only on a boolean.
    info.issues_enabled = issues == answer->end() || !issues->is_boolean() || issues->get<bool>();
  }
  return {GhState::Kind::Ready, "", std::move(info)};
}

std::expected<std::vector<GhPull>, std::string> GhRepo::pulls(ListState state,
                                                              std::uint32_t limit) const {
  const auto answer = view({"pr", "list", "--state", std::string(state_word(state)), "--limit",
                            std::to_string(limit), "--json", std::string(kPullListFields)});
  if (!answer) return std::unexpected(answer.error());
  std::vector<GhPull> pulls;
  // A reply that is not an array is an empty list, not an error.
  if (!answer->is_array()) return pulls;
  for (const auto& item : *answer) {
    // Items without a number are dropped, so the list can be shorter than what gh sent.
    if (auto pull = read_pull_item(item)) pulls.push_back(std::move(*pull));
  }
  return pulls;
}

std::expected<std::vector<GhIssue>, std::string> GhRepo::issues(ListState state,
                                                                std::uint32_t limit) const {
  const auto answer = view({"issue", "list", "--state", std::string(state_word(state)), "--limit",
                            std::to_string(limit), "--json", std::string(kIssueListFields)});
  if (!answer) return std::unexpected(answer.error());
  std::vector<GhIssue> issues;
  if (!answer->is_array()) return issues;
  for (const auto& item : *answer) {
    if (auto issue = read_issue_item(item)) issues.push_back(std::move(*issue));
  }
  return issues;
}

std::expected<std::string, std::string> GhRepo::comment(CommentKind kind, std::uint64_t number,
                                                        std::string_view body) const {
  // The trimmed text serves only this test, made before gh is started; the body is sent with its
  // white space kept.
  if (unicode::trim_white_space(body).empty()) {
    return std::unexpected("A comment can't be empty.");
  }
  const std::string_view word = kind == CommentKind::Issue ? "issue" : "pr";
  // "--body-file -" makes gh read the body from standard input, which keeps it out of the shell
  // script and free of quoting. The time limit is spelled out only because `input` comes after it.
  const auto out =
      run(program, {std::string(word), "comment", std::to_string(number), "--body-file", "-"},
          kCommandSeconds, body);
  if (!out) return std::unexpected(out.error());
  if (out->code != 0) {
    return std::unexpected(command_failure(fmt::format("gh {} comment", word), *out));
  }
  // gh ends its output with a newline, which would otherwise become part of the address.
  return std::string(unicode::trim_white_space(out->stdout_text));
}

}  // namespace korvo_client::github
