// korvo_agent/hub/access.cpp — the reading rule, the two method tables, and the checks on them.
#include "korvo_agent/hub/access.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "korvo_agent/hub/reply.h"
#include "korvo_client/json.h"

namespace korvo_agent::hub {
namespace {

constexpr std::string_view kReadingNames[] = {"ping", "search", "mission.refresh"};
constexpr std::string_view kReadingSuffixes[] = {
    ".list",     ".get",      ".status",   ".snapshot", ".read",      ".capabilities",
    ".layout",   ".edges",    ".neighbor", ".current",  ".explain",   ".tree",
    ".log",      ".branches", ".query",    ".capture",  ".inventory", ".processes",
    ".validate", ".sessions", ".stats",    ".health",
};

// The groups of the two tables, each named once.
constexpr std::array<std::string_view, 7> kDiffGroup = {
    "diff.refresh",     "diff.note.add",    "diff.note.edit", "diff.note.resolve",
    "diff.note.reopen", "diff.note.remove", "diff.note.send"};
constexpr std::array<std::string_view, 6> kGithubReadGroup = {"hub.gh.status", "hub.gh.issues",
                                                              "hub.gh.issue",  "hub.gh.pulls",
                                                              "hub.gh.pull",   "hub.gh.pull_draft"};
constexpr std::array<std::string_view, 2> kSessionGroup = {"hub.sessions", "hub.transcript"};
constexpr std::array<std::string_view, 1> kGitGroup = {"hub.git.show"};
constexpr std::array<std::string_view, 5> kActionGroup = {"task.add", "task.start", "agent.start",
                                                          "workspace.open", "pane.close"};
constexpr std::array<std::string_view, 3> kGithubWriteGroup = {
    "hub.gh.issue_comment", "hub.gh.pull_comment", "hub.gh.pull_create"};

template <std::size_t... N>
constexpr auto joined(const std::array<std::string_view, N>&... groups) {
  std::array<std::string_view, (N + ...)> out{};
  auto at = out.begin();
  ((at = std::copy(groups.begin(), groups.end(), at)), ...);
  return out;
}

constexpr auto kControlTable = joined(kDiffGroup, kGithubReadGroup, kSessionGroup, kGitGroup);
constexpr auto kOperateTable =
    joined(kDiffGroup, kActionGroup, kGithubReadGroup, kGithubWriteGroup, kSessionGroup, kGitGroup);

static_assert(kControlTable.size() == 16);
static_assert(kOperateTable.size() == 24);

}  // namespace

bool is_read(std::string_view method) {
  if (std::find(std::begin(kReadingNames), std::end(kReadingNames), method) !=
      std::end(kReadingNames)) {
    return true;
  }
  return std::any_of(std::begin(kReadingSuffixes), std::end(kReadingSuffixes),
                     [&](std::string_view suffix) { return method.ends_with(suffix); });
}

std::span<const std::string_view> control_methods() { return kControlTable; }
std::span<const std::string_view> operate_methods() { return kOperateTable; }

std::vector<std::string> effective_methods(Level level, std::span<const std::string> allowed) {
  std::vector<std::string> out;
  if (allowed.empty()) return out;
  if (level == Level::View) {
    for (const auto& name : allowed) {
      if (is_read(name)) out.push_back(name);
    }
    return out;
  }
  out.assign(allowed.begin(), allowed.end());
  for (const std::string_view name :
       level == Level::Control ? control_methods() : operate_methods()) {
    if (std::find(out.begin(), out.end(), name) == out.end()) out.emplace_back(name);
  }
  return out;
}

std::optional<Json> refusal(Level level, std::string_view method,
                            std::span<const std::string> allowed) {
  if (method.empty()) return failure("bad_request", "a request needs a method");
  if (std::find(kStreamingMethods.begin(), kStreamingMethods.end(), method) !=
      kStreamingMethods.end()) {
    return failure("unsupported", "streaming methods are not available through the hub");
  }
  if (allowed.empty()) {
    return failure("unavailable", "the gateway has not reported what it allows yet");
  }
  const auto methods = effective_methods(level, allowed);
  if (std::find(methods.begin(), methods.end(), method) != methods.end()) return std::nullopt;
  return not_allowed(method, level);
}

Json not_allowed(std::string_view method, Level level) {
  return failure("forbidden", fmt::format("{} is not allowed for a {} device", method,
                                          enroll::level_word(level)));
}

Json describe_access(Level level, Json result, std::span<const std::string> allowed) {
  if (!result.is_object()) return result;
  const auto access = result.find("access");
  if (access == result.end() || !access->is_object()) return result;
  (*access)["allowed_methods"] = effective_methods(level, allowed);
  (*access)["level"] = enroll::level_word(level);
  return result;
}

}  // namespace korvo_agent::hub
