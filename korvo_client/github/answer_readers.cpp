// korvo_client/github/answer_readers.cpp — the member rules of each record's reader and the
// places in GitHub's answers where the elements are.
#include "korvo_client/github/answer_readers.h"

#include <optional>
#include <vector>

#include "korvo_client/github/summaries.h"
#include "korvo_client/internal/json_read.h"
#include "korvo_client/json.h"
#include "korvo_client/tolka/record_io.h"

namespace korvo_client::github {
namespace {

namespace jr = korvo_client::internal::json_read;

// The value at an RFC 6901 pointer, or nullptr when there is none (also when a step meets a
// value that has no such member or element).
const Json* value_at(const Json& answer, std::string_view pointer) {
  // `at` throws for a missing key, for a step into a plain value and for a name used on an array;
  // each becomes nullptr. The pointer returned on success refers into `answer`, so it is valid
  // only while that value lives unchanged.
  try {
    return &answer.at(Json::json_pointer(std::string(pointer)));
  } catch (const Json::exception&) {
    return nullptr;
  }
}

// The text member `key` of the object member `outer`; "" when either is missing or mistyped.
std::string nested_text(const Json& object, std::string_view outer, std::string_view key) {
  const Json* inner = jr::member(object, outer);
  return inner ? jr::text(*inner, key) : std::string();
}

// A null or missing outer member, and a negative or mistyped count, all give 0.
std::uint64_t nested_count(const Json& object, std::string_view outer, std::string_view key) {
  const Json* inner = jr::member(object, outer);
  return inner ? jr::unsigned_int<std::uint64_t>(*inner, key).value_or(0) : 0;
}

// Serves both the repository list and the single summary, so the two give equal records for equal
// nodes. Only a missing or empty name refuses a node; every other member falls back to its
// default.
std::optional<RepoSummary> repo_from_node(const Json& node) {
  auto name = jr::non_empty_text(node, "nameWithOwner");
  // The name is looked up before the object check, so the `jr` helpers must accept a value that is
  // not an object.
  if (!node.is_object() || !name) return std::nullopt;
  RepoSummary repo;
  repo.name = std::move(*name);
  repo.description = jr::text(node, "description");
  repo.is_private = jr::boolean(node, "isPrivate");
  repo.fork = jr::boolean(node, "isFork");
  repo.archived = jr::boolean(node, "isArchived");
  // GitHub sends null here for a repository without a detected language, which ends as an empty
  // text.
  repo.language = nested_text(node, "primaryLanguage", "name");
  repo.stars = jr::unsigned_int<std::uint64_t>(node, "stargazerCount").value_or(0);
  repo.open_issues = nested_count(node, "issues", "totalCount");
  repo.open_pulls = nested_count(node, "pullRequests", "totalCount");
  repo.pushed_at = jr::text(node, "pushedAt");
  repo.url = jr::text(node, "url");
  repo.default_branch = nested_text(node, "defaultBranchRef", "name");
  return repo;
}

// The repository comes from the caller and is not read from the element. Only `number` is
// required.
std::optional<ItemSummary> item_from_element(const Json& element, std::string_view repo) {
  const auto number = jr::unsigned_int<std::uint64_t>(element, "number");
  if (!element.is_object() || !number) return std::nullopt;
  ItemSummary item;
  item.repo = std::string(repo);
  item.number = *number;
  item.title = jr::text(element, "title");
  item.author = nested_text(element, "user", "login");
  // A null `user` and an empty login both arrive here as an empty text. GitHub itself shows the
  // items of deleted accounts under this name.
  if (item.author.empty()) item.author = "ghost";
  item.draft = jr::boolean(element, "draft");
  item.branch = nested_text(element, "head", "ref");
  item.updated_at = jr::text(element, "updated_at");
  item.comments = jr::unsigned_int<std::uint64_t>(element, "comments").value_or(0);
  // In GitHub's REST answers `url` is the API address and `html_url` is the page a person opens.
  item.url = jr::text(element, "html_url");
  return item;
}

// Only `id` is required; `run_number` may be missing and is then 0.
std::optional<RunSummary> run_from_element(const Json& element) {
  const auto id = jr::unsigned_int<std::uint64_t>(element, "id");
  if (!element.is_object() || !id) return std::nullopt;
  RunSummary run;
  run.id = *id;
  run.workflow = jr::text(element, "name");
  run.title = jr::text(element, "display_title");
  run.number = jr::unsigned_int<std::uint64_t>(element, "run_number").value_or(0);
  run.status = jr::text(element, "status");
  // Null until the run has finished, which gives an empty text.
  run.conclusion = jr::text(element, "conclusion");
  run.branch = jr::text(element, "head_branch");
  run.event = jr::text(element, "event");
  run.actor = nested_text(element, "actor", "login");
  run.updated_at = jr::text(element, "updated_at");
  run.url = jr::text(element, "html_url");
  return run;
}

// The items of a REST list answer (the answer itself, when it is an array), at most the limit.
std::string item_list(const Json& answer, std::string_view repo, bool issues_only) {
  std::vector<ItemSummary> items;
  // An error answer is an object, so it skips the loop and gives an empty list.
  if (answer.is_array()) {
    for (const Json& element : answer) {
      // Counts kept items, not elements looked at. With 35 pull requests followed by 25 issues,
      // `read_issues` passes over the first 35 and still keeps all 25 issues.
      if (items.size() == kItemListLimit) break;
      // GitHub's REST issue list also contains pull requests and marks them with this member. The
      // check comes before the element is read, so they take no place in the limit.
      if (issues_only && jr::member(element, "pull_request")) continue;
      if (auto item = item_from_element(element, repo)) items.push_back(std::move(*item));
    }
  }
  return write_stored(items);
}

}  // namespace

// Written as JSON text, so a quote inside the login is escaped and the body stays parseable.
std::string read_login(const Json& answer) { return tolka::write_text(jr::text(answer, "login")); }

std::string read_repo_nodes(const Json& answer) {
  std::vector<RepoSummary> repos;
  const Json* nodes = value_at(answer, "/data/viewer/repositories/nodes");
  if (nodes && nodes->is_array()) {
    for (const Json& node : *nodes) {
      // Refused nodes are skipped and the others keep GitHub's order.
      if (auto repo = repo_from_node(node)) repos.push_back(std::move(*repo));
    }
  }
  return write_stored(repos);
}

std::string read_summary(const Json& answer) {
  std::vector<RepoSummary> repos;
  if (const Json* node = value_at(answer, "/data/repository")) {
    // A null repository is found by the pointer and gets this far; `repo_from_node` refuses it
    // because it is not an object. The result is a list even for one repository, so it is read
    // back as the same type as `read_repo_nodes`.
    if (auto repo = repo_from_node(*node)) repos.push_back(std::move(*repo));
  }
  return write_stored(repos);
}

std::string read_pulls(const Json& answer, std::string_view repo) {
  return item_list(answer, repo, false);
}

std::string read_issues(const Json& answer, std::string_view repo) {
  return item_list(answer, repo, true);
}

std::string read_runs(const Json& answer) {
  std::vector<RunSummary> runs;
  // Nothing is cut off here, unlike in `item_list`. A `workflow_runs` that is not an array gives
  // an empty list.
  if (const Json* elements = jr::array(answer, "workflow_runs")) {
    for (const Json& element : *elements) {
      if (auto run = run_from_element(element)) runs.push_back(std::move(*run));
    }
  }
  return write_stored(runs);
}

}  // namespace korvo_client::github
