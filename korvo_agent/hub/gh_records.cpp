// korvo_agent/hub/gh_records.cpp — the JSON forms of the GitHub records, keys in their order.
#include "korvo_agent/hub/gh_records.h"

#include "korvo_client/github/records.h"
#include "korvo_client/github/state.h"
#include "korvo_client/json.h"

namespace korvo_agent::hub {
namespace {

namespace github = korvo_client::github;

Json labels_json(const std::vector<github::GhLabel>& labels) {
  Json out = Json::array();
  for (const auto& label : labels) {
    Json item = Json::object();
    item["name"] = label.name;
    item["color"] = label.color;
    out.push_back(std::move(item));
  }
  return out;
}

Json comments_json(const std::vector<github::GhComment>& comments) {
  Json out = Json::array();
  for (const auto& comment : comments) {
    Json item = Json::object();
    item["author"] = comment.author;
    item["body"] = comment.body;
    item["created_at"] = comment.created_at;
    item["url"] = comment.url;
    out.push_back(std::move(item));
  }
  return out;
}

}  // namespace

Json pull_json(const github::GhPull& pull) {
  Json out = Json::object();
  out["number"] = pull.number;
  out["title"] = pull.title;
  out["state"] = pull.state;
  out["draft"] = pull.draft;
  out["author"] = pull.author;
  out["head"] = pull.head;
  out["base"] = pull.base;
  out["review"] = pull.review;
  out["labels"] = labels_json(pull.labels);
  out["updated_at"] = pull.updated_at;
  out["url"] = pull.url;
  return out;
}

Json issue_json(const github::GhIssue& issue) {
  Json out = Json::object();
  out["number"] = issue.number;
  out["title"] = issue.title;
  out["state"] = issue.state;
  out["author"] = issue.author;
  out["labels"] = labels_json(issue.labels);
  out["updated_at"] = issue.updated_at;
  out["url"] = issue.url;
  out["body"] = issue.body;
  return out;
}

Json pull_detail_json(const github::GhPullDetail& detail) {
  Json checks = Json::object();
  checks["passed"] = detail.checks.passed;
  checks["failed"] = detail.checks.failed;
  checks["pending"] = detail.checks.pending;
  Json out = Json::object();
  out["pull"] = pull_json(detail.pull);
  out["body"] = detail.body;
  out["comments"] = comments_json(detail.comments);
  out["additions"] = detail.additions;
  out["deletions"] = detail.deletions;
  out["changed_files"] = detail.changed_files;
  out["mergeable"] = detail.mergeable;
  out["checks"] = std::move(checks);
  return out;
}

Json issue_detail_json(const github::GhIssueDetail& detail) {
  Json out = Json::object();
  out["issue"] = issue_json(detail.issue);
  out["assignees"] = detail.assignees;
  out["created_at"] = detail.created_at;
  out["comments"] = comments_json(detail.comments);
  return out;
}

Json repo_json(const github::GhRepoInfo& repo) {
  Json out = Json::object();
  out["name"] = repo.name;
  out["url"] = repo.url;
  out["default_branch"] = repo.default_branch;
  out["can_write"] = repo.can_write;
  out["issues_enabled"] = repo.issues_enabled;
  return out;
}

Json pull_draft_json(const github::GhPullDraft& draft) {
  Json out = Json::object();
  out["branch"] = draft.branch;
  out["base"] = draft.base;
  out["title"] = draft.title;
  out["commits"] = draft.commits;
  out["needs_push"] = draft.needs_push;
  out["existing"] = draft.existing ? pull_json(*draft.existing) : Json();
  return out;
}

Json created_pull_json(const github::GhCreatedPull& created) {
  Json out = Json::object();
  out["url"] = created.url;
  out["number"] = created.number ? Json(*created.number) : Json();
  out["pushed"] = created.pushed;
  return out;
}

}  // namespace korvo_agent::hub
