// korvo_agent/hub/gh_records.h — the GitHub records a device receives from the "hub.gh."
// methods: pull requests and issues with their details, a checkout's repository, a proposed and
// a created pull request. Member names and their order are the hub's wire format. Pure.
#pragma once

#include "korvo_client/json_fwd.h"

namespace korvo_client::github {
struct GhCreatedPull;
struct GhIssue;
struct GhIssueDetail;
struct GhPull;
struct GhPullDetail;
struct GhPullDraft;
struct GhRepoInfo;
}  // namespace korvo_client::github

namespace korvo_agent::hub {

using korvo_client::Json;

Json pull_json(const korvo_client::github::GhPull& pull);
Json issue_json(const korvo_client::github::GhIssue& issue);
Json pull_detail_json(const korvo_client::github::GhPullDetail& detail);
Json issue_detail_json(const korvo_client::github::GhIssueDetail& detail);
Json repo_json(const korvo_client::github::GhRepoInfo& repo);
Json pull_draft_json(const korvo_client::github::GhPullDraft& draft);
Json created_pull_json(const korvo_client::github::GhCreatedPull& created);

}  // namespace korvo_agent::hub
