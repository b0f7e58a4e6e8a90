// korvo_client/github/pull_request.cpp — a pull request from the checked-out branch: what it
// would be (branch, base, title, commits, whether it needs a push, one already open) and its
// creation, after a push when the upstream lacks the branch's commits.
#include <fmt/format.h>

#include <charconv>

#include "korvo_client/github/repo.h"
#include "korvo_client/json.h"
#include "korvo_client/unicode.h"

namespace korvo_client::github {
namespace {

// Prepares and creates a pull request for the checked-out branch by running git and gh. pull_draft
// only gathers what the request would contain; create_pull checks the branch again, pushes if
// needed and then runs gh, so it does not depend on an earlier draft. Both rely on current_branch
// and upstream_has_everything, and the text helpers turn command output into lines, titles and
// numbers.
std::string trimmed_text(std::string_view text) {
  return std::string(unicode::trim_white_space(text));
}

// A final newline adds no empty line, but a blank line in between is kept: "a\r\n\nb\n" gives "a",
// "" and "b".
std::vector<std::string> output_lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
  }
  return lines;
}

}  // namespace

// For "feature/add-login_form" the part after the last slash becomes "add login form" before
// upper_first. For "fix/--" nothing is left after trimming, so the whole branch name is the title.
std::string title_from_branch(std::string_view branch) {
  std::string_view last = branch;
  if (const auto slash = last.rfind('/'); slash != std::string_view::npos) {
    last = last.substr(slash + 1);
  }
  std::string words(last);
  for (char& c : words) {
    if (c == '-' || c == '_') c = ' ';
  }
  const std::string_view title = unicode::trim_white_space(words);
  if (title.empty()) return std::string(branch);
  return unicode::upper_first(title);
}

// A path ending in "pull/12" gives 12. A trailing slash leaves an empty segment, and
// "pull/12/files" ends in a word, so both give none.
std::optional<std::uint64_t> number_from_url(std::string_view url) {
  std::string_view segment = url;
  if (const auto slash = segment.rfind('/'); slash != std::string_view::npos) {
    segment = segment.substr(slash + 1);
  }
  if (segment.starts_with('+')) segment.remove_prefix(1);
  if (segment.empty()) return std::nullopt;
  std::uint64_t number = 0;
  const auto [end, error] =
      std::from_chars(segment.data(), segment.data() + segment.size(), number);
  if (error != std::errc() || end != segment.data() + segment.size()) return std::nullopt;
  return number;
}

// On a detached HEAD git succeeds and prints "HEAD", so callers must test for that word
// themselves.
std::expected<std::string, std::string> GhRepo::current_branch() const {
  const auto out = run("git", {"rev-parse", "--abbrev-ref", "HEAD"});
  if (!out) return std::unexpected(out.error());
  if (out->code != 0) return std::unexpected(command_failure("git", *out));
  return trimmed_text(out->stdout_text);
}

// Counts the commits on HEAD that the upstream lacks. A branch without an upstream makes git fail,
// which reads as false and so leads to a push. git compares with its local record of the upstream
// and does not fetch.
bool GhRepo::upstream_has_everything() const {
  const auto out = run("git", {"rev-list", "--count", "@{upstream}..HEAD"});
  return out && out->code == 0 && trimmed_text(out->stdout_text) == "0";
}

std::expected<GhPullDraft, std::string> GhRepo::pull_draft() const {
  GhPullDraft draft;
  auto branch = current_branch();
  if (!branch) return std::unexpected(branch.error());
  if (*branch == "HEAD") {
    return std::unexpected("The checkout is on a detached HEAD; switch to a branch first.");
  }
  draft.branch = std::move(*branch);

  const auto repo_answer = view({"repo", "view", "--json", "defaultBranchRef"});
  if (!repo_answer) return std::unexpected(repo_answer.error());
  // `ref` points into `repo_answer`, which has to stay alive while it is used.
  const Json* ref = nullptr;
  if (repo_answer->is_object()) {
    if (const auto it = repo_answer->find("defaultBranchRef"); it != repo_answer->end()) ref = &*it;
  }
  // The order matters: the const operator[] must not be used with a missing key, so contains()
  // comes before it.
  if (ref == nullptr || !ref->is_object() || !ref->contains("name") ||
      !(*ref)["name"].is_string() || (*ref)["name"].get_ref<const std::string&>().empty()) {
    return std::unexpected("The repository has no default branch yet.");
  }
  draft.base = (*ref)["name"].get<std::string>();
  if (draft.branch == draft.base) {
    return std::unexpected(fmt::format(
        "You're on `{}`; switch to a branch with changes to submit a pull request.", draft.base));
  }

  const std::string remote_base = "origin/" + draft.base;
  const auto verify = run("git", {"rev-parse", "--verify", "--quiet", remote_base});
  // The remote's base is preferred, since a local base branch may lag behind it and would then
  // list commits that are already merged. The local name serves when origin has no such branch.
  const std::string compare = verify && verify->code == 0 ? remote_base : draft.base;
  // A failed log is not an error; the draft simply carries no commits.
  if (const auto log = run("git", {"log", "--format=%s", compare + "..HEAD"});
      log && log->code == 0) {
    draft.commits = output_lines(log->stdout_text);
  }

  // With exactly one commit its subject is the title. With none or several, no single subject
  // stands for the work, so the branch name is used.
  draft.title = draft.commits.size() == 1 ? draft.commits.front() : title_from_branch(draft.branch);

  // This lookup is optional as well: if it fails, the draft is returned without an existing pull
  // request.
  if (const auto open = view({"pr", "list", "--head", draft.branch, "--state", "open", "--limit",
                              "1", "--json", std::string(kPullListFields)});
      open && open->is_array()) {
    for (const auto& item : *open) {
      if (auto pull = read_pull_item(item)) {
        draft.existing = std::move(*pull);
        break;
      }
    }
  }
  draft.needs_push = !upstream_has_everything();
  return draft;
}

std::expected<GhCreatedPull, std::string> GhRepo::create_pull(std::string_view title,
                                                              std::string_view base,
                                                              std::string_view body,
                                                              bool draft) const {
  // The title is checked before any command runs, so an empty one cannot cause a push.
  const std::string clean_title = trimmed_text(title);
  if (clean_title.empty()) return std::unexpected("A pull request needs a title.");
  const auto branch = current_branch();
  if (!branch) return std::unexpected(branch.error());
  if (*branch == "HEAD" || *branch == base) {
    return std::unexpected(
        fmt::format("`{}` can't be submitted into `{}`; switch to another branch.", *branch, base));
  }

  GhCreatedPull created;
  if (!upstream_has_everything()) {
    std::string remote = "origin";
    // A branch may be set up for a remote other than origin; git keeps its name under
    // branch.{name}.remote. An unset key makes git exit with an error, and origin stays.
    if (const auto config = run("git", {"config", "--get", "branch." + *branch + ".remote"});
        config && config->code == 0 && !trimmed_text(config->stdout_text).empty()) {
      remote = trimmed_text(config->stdout_text);
    }
    // --set-upstream records the pushed branch, so a later attempt finds nothing left to push.
    // This matters when the push works but gh fails: the error is returned and the commits stay on
    // the remote. A failed push ends the method before gh runs.
    const auto push = run("git", {"push", "--set-upstream", remote, "HEAD"}, kPushSeconds);
    if (!push) return std::unexpected(push.error());
    if (push->code != 0) return std::unexpected(command_failure("git push", *push));
    created.pushed = true;
  }

  // "--body-file -" makes gh read the body from standard input, which the run below supplies, so a
  // long text with line breaks need not fit into an argument.
  std::vector<std::string> args = {"pr", "create", "--title",         clean_title, "--body-file",
                                   "-",  "--base", std::string(base), "--head",    *branch};
  if (draft) args.emplace_back("--draft");
  const auto out = run(program, args, kCommandSeconds, body);
  if (!out) return std::unexpected(out.error());
  if (out->code != 0) return std::unexpected(command_failure("gh pr create", *out));

  for (const auto& line : output_lines(out->stdout_text)) {
    const std::string url = trimmed_text(line);
    // gh may print other lines, so the first one that starts like a web address is taken.
    if (url.starts_with("http")) {
      created.url = url;
      break;
    }
  }
  // Success rests on gh's exit code alone: without an address, or with one that does not end in a
  // number, the result is still returned, just without a number.
  if (!created.url.empty()) created.number = number_from_url(created.url);
  return created;
}

}  // namespace korvo_client::github
