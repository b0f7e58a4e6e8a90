// korvo_agent/hub/launch_rules.cpp — the pure rules of a launch: when a workspace path and a
// folder an agent reports name the same folder, and what a new agent is called.
#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

#include "korvo_agent/hub/launch.h"
#include "korvo_client/folders.h"

namespace korvo_agent::hub {
namespace {

std::string_view without_trailing_slashes(std::string_view path) {
  while (path.ends_with('/')) path.remove_suffix(1);
  return path.empty() ? std::string_view("/") : path;
}

bool is_ascii_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::optional<std::filesystem::path> real_path(const std::filesystem::path& path) {
  std::error_code error;
  auto resolved = std::filesystem::canonical(path, error);
  if (error) return std::nullopt;
  return resolved;
}

}  // namespace

bool same_directory(std::string_view workspace, std::string_view other, bool resolve) {
  workspace = without_trailing_slashes(workspace);
  other = without_trailing_slashes(other);
  if (workspace == other) return true;
  if (!resolve) return false;
  // Only a tilde or an absolute path names a folder here; a relative one is not resolved against
  // wherever the agent happens to run.
  if (!(workspace.starts_with('/') || workspace == "~" || workspace.starts_with("~/"))) {
    return false;
  }
  const auto mine = real_path(korvo_client::folders::expand_path(workspace));
  const auto theirs = real_path(std::filesystem::path(other));
  return mine && theirs && *mine == *theirs;
}

std::string new_agent_name(std::string_view kind, std::string_view workspace_id,
                           std::string_view workspace_path, const std::vector<std::string>& taken) {
  const std::string_view source = workspace_id.empty() ? workspace_path : workspace_id;
  std::string tail;
  for (auto it = source.rbegin(); it != source.rend() && tail.size() < 6; ++it) {
    if (is_ascii_alnum(*it)) tail.insert(tail.begin(), ascii_lower(*it));
  }
  std::string name;
  for (char c : fmt::format("phone-{}-{}", kind, tail)) {
    c = ascii_lower(c);
    const bool kept = c == '_' || c == '-' || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!kept) continue;
    if (name.empty() && !(c >= 'a' && c <= 'z')) continue;
    name.push_back(c);
  }
  if (name.empty()) name = "phone";
  if (name.size() > kAgentNameLimit) name.resize(kAgentNameLimit);

  const auto is_taken = [&](const std::string& candidate) {
    return std::find(taken.begin(), taken.end(), candidate) != taken.end();
  };
  if (!is_taken(name)) return name;
  for (std::size_t n = 2;; ++n) {
    const std::string suffix = fmt::format("-{}", n);
    std::string candidate = name.substr(0, kAgentNameLimit - suffix.size()) + suffix;
    if (!is_taken(candidate)) return candidate;
  }
}

}  // namespace korvo_agent::hub
