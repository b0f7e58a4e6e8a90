// korvo_agent/hub/gh_call.cpp — reading a "hub.gh." request into its call, and the host method
// that chooses the checkout's machine. The call runs in gh_run.cpp.
#include "korvo_agent/hub/gh_call.h"

#include <fmt/format.h>

#include <algorithm>

#include "korvo_agent/hub/host_methods.h"
#include "korvo_agent/hub/hub.h"
#include "korvo_client/json.h"
#include "korvo_client/unicode.h"

namespace korvo_agent::hub {
namespace {

namespace github = korvo_client::github;

Json bad_request(std::string_view message) { return failure("bad_request", message); }

// The member `key` of an object, or null.
const Json& param(const Json& params, std::string_view key) {
  static const Json kNull;
  const auto it = params.find(key);
  return it == params.end() ? kNull : *it;
}

github::ListState state_param(const Json& params) {
  const Json& state = param(params, "state");
  if (state.is_string()) {
    const auto& word = state.get_ref<const std::string&>();
    if (word == "closed") return github::ListState::Closed;
    if (word == "merged") return github::ListState::Merged;
    if (word == "all") return github::ListState::All;
  }
  return github::ListState::Open;
}

std::uint32_t limit_param(const Json& params) {
  const Json& limit = param(params, "limit");
  if (!limit.is_number_unsigned()) return kDefaultListLimit;
  return static_cast<std::uint32_t>(
      std::clamp<std::uint64_t>(limit.get<std::uint64_t>(), 1, kMaxListLimit));
}

std::expected<std::uint64_t, Json> number_param(const Json& params) {
  const Json& number = param(params, "number");
  if (!number.is_number_unsigned() || number.get<std::uint64_t>() == 0) {
    return std::unexpected(bad_request("`number` must be an issue or pull request number"));
  }
  return number.get<std::uint64_t>();
}

bool blank(std::string_view text) { return korvo_client::unicode::trim_white_space(text).empty(); }

std::expected<std::string, Json> body_param(const Json& params) {
  std::string body = text_param(params, "body");
  if (blank(body)) return std::unexpected(bad_request("`body` is empty"));
  return body;
}

}  // namespace

std::expected<GhCall, Json> GhCall::parse(std::string_view method, const Json& raw_params) {
  const Json params = raw_params.is_object() ? raw_params : Json::object();
  const auto state = state_param(params);
  const auto limit = limit_param(params);
  if (method == "hub.gh.status") return GhCall{Status{}};
  if (method == "hub.gh.issues") return GhCall{Issues{state, limit}};
  if (method == "hub.gh.pulls") return GhCall{Pulls{state, limit}};
  if (method == "hub.gh.pull_draft") return GhCall{PullDraft{}};
  if (method == "hub.gh.issue" || method == "hub.gh.pull" || method == "hub.gh.issue_comment" ||
      method == "hub.gh.pull_comment") {
    const auto number = number_param(params);
    if (!number) return std::unexpected(number.error());
    if (method == "hub.gh.issue") return GhCall{Issue{*number}};
    if (method == "hub.gh.pull") return GhCall{Pull{*number}};
    auto body = body_param(params);
    if (!body) return std::unexpected(body.error());
    if (method == "hub.gh.issue_comment") return GhCall{IssueComment{*number, std::move(*body)}};
    return GhCall{PullComment{*number, std::move(*body)}};
  }
  if (method == "hub.gh.pull_create") {
    std::string title = text_param(params, "title");
    if (blank(title)) return std::unexpected(bad_request("`title` is empty"));
    std::string base = text_param(params, "base");
    if (blank(base))
      return std::unexpected(bad_request("`base` must name the branch to merge into"));
    const Json& draft = param(params, "draft");
    return GhCall{PullCreate{std::move(title), std::move(base), text_param(params, "body"),
                             draft.is_boolean() && draft.get<bool>()}};
  }
  return std::unexpected(failure("unsupported", fmt::format("unknown method {}", method)));
}

Outcome gh_request(const Hub& hub, std::string_view method, const Json& params,
                   std::string_view machine, std::stop_token stop) {
  const auto path = trimmed_param(params, "path");
  if (!path) return std::unexpected(bad_request("`path` must be the checkout's directory"));
  const auto call = GhCall::parse(method, params);
  if (!call) return std::unexpected(call.error());
  // The work holds a saved machine's permit until the call has ended.
  const auto work = hub.host_work(machine, stop);
  if (!work) return std::unexpected(work.error());
  return call->run(github::GhRepo{*path, "gh", work->target, std::nullopt});
}

}  // namespace korvo_agent::hub
