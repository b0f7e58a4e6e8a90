// korvo_agent/hub/gh_run.cpp — running a "hub.gh." call in a checkout through `gh` and `git`,
// and the records of its result.
#include "korvo_agent/hub/gh_call.h"
#include "korvo_agent/hub/gh_records.h"
#include "korvo_client/json.h"
#include "korvo_client/overloaded.h"

namespace korvo_agent::hub {
namespace {

namespace github = korvo_client::github;

std::string_view state_name(github::GhState::Kind kind) {
  switch (kind) {
    case github::GhState::Kind::NotInstalled:
      return "missing";
    case github::GhState::Kind::NotSignedIn:
      return "signed_out";
    case github::GhState::Kind::NoRepo:
      return "no_repo";
    case github::GhState::Kind::Failed:
      return "failed";
    case github::GhState::Kind::Ready:
      return "ready";
  }
  return "failed";
}

// The result of a GitHub step, or "gh_failed" with its text.
template <typename T, typename ToJson>
Outcome answered(const std::expected<T, std::string>& done, ToJson to_json) {
  if (!done) return std::unexpected(failure("gh_failed", done.error()));
  return to_json(*done);
}

}  // namespace

Outcome GhCall::run(const github::GhRepo& repo) const {
  const auto list_json = [](const auto& items, auto item_json) {
    Json out = Json::array();
    for (const auto& item : items) out.push_back(item_json(item));
    return out;
  };
  return std::visit(
      korvo_client::Overloaded{
          [&](const Status&) -> Outcome {
            const github::GhState state = repo.probe();
            const auto advice = state.advice();
            Json out = Json::object();
            out["state"] = state_name(state.kind);
            out["repo"] =
                state.kind == github::GhState::Kind::Ready ? repo_json(state.repo) : Json();
            out["advice"] = advice ? Json(*advice) : Json();
            return out;
          },
          [&](const Issues& c) -> Outcome {
            return answered(repo.issues(c.state, c.limit), [&](const auto& issues) {
              return Json{{"issues", list_json(issues, issue_json)}};
            });
          },
          [&](const Pulls& c) -> Outcome {
            return answered(repo.pulls(c.state, c.limit), [&](const auto& pulls) {
              return Json{{"pulls", list_json(pulls, pull_json)}};
            });
          },
          [&](const Issue& c) -> Outcome {
            return answered(repo.issue(c.number), issue_detail_json);
          },
          [&](const Pull& c) -> Outcome { return answered(repo.pull(c.number), pull_detail_json); },
          [&](const IssueComment& c) -> Outcome {
            return answered(repo.comment(github::CommentKind::Issue, c.number, c.body),
                            [](const std::string& url) {
                              return Json{{"url", url}};
                            });
          },
          [&](const PullComment& c) -> Outcome {
            return answered(repo.comment(github::CommentKind::Pull, c.number, c.body),
                            [](const std::string& url) {
                              return Json{{"url", url}};
                            });
          },
          [&](const PullDraft&) -> Outcome { return answered(repo.pull_draft(), pull_draft_json); },
          [&](const PullCreate& c) -> Outcome {
            return answered(repo.create_pull(c.title, c.base, c.body, c.draft), created_pull_json);
          },
      },
      call);
}

}  // namespace korvo_agent::hub
