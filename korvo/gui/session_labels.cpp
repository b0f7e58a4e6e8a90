// korvo/gui/session_labels.cpp — how paths and agents are shown in the window's lists.
#include "korvo/gui/session_labels.h"

#include <cmath>

#include "korvo/gui/home_paths.h"

namespace korvo::gui {
namespace {

// Some other machine's path that a workspace of that machine names relative to its home: the
// tail after "~/" is looked for as a whole folder in `path`. Only the first occurrence counts.
std::optional<std::string> rewrite_from_workspace(std::string_view path,
                                                  std::string_view workspace) {
  if (!workspace.starts_with("~/") || workspace.size() <= 2) return std::nullopt;
  const std::string needle = "/" + std::string(workspace.substr(2));
  const std::size_t at = path.find(needle);
  if (at == std::string_view::npos) return std::nullopt;
  const std::size_t end = at + needle.size();
  if (end != path.size() && path[end] != '/') return std::nullopt;
  return "~" + std::string(path.substr(at));
}

// A theme channel from 0..1 as a byte; NaN and negatives read as 0.
std::uint8_t channel_byte(float c) {
  const float scaled = std::round(c * 255.0f);
  if (!(scaled > 0.0f)) return 0;
  return scaled >= 255.0f ? 255 : static_cast<std::uint8_t>(scaled);
}

std::string_view last_folder(std::string_view path) {
  while (!path.empty()) {
    const std::size_t slash = path.rfind('/');
    const std::string_view part = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!part.empty()) return part;
    path = path.substr(0, slash);
  }
  return {};
}

}  // namespace

std::string display_path(const DisplayPathSource& source, std::string_view path) {
  for (const auto& home : {source.endpoint_home, source.local_home}) {
    if (!home) continue;
    std::string shown = abbreviate_home(path, *home);
    if (shown != path) return shown;
  }
  if (!path.starts_with("~")) {
    for (const auto& workspace : source.workspaces) {
      if (auto shown = rewrite_from_workspace(path, workspace.cwd)) return *shown;
    }
  }
  return std::string(path);
}

AgentRow agent_row(std::string_view endpoint_key, std::string_view caption,
                   const korvo_client::control::AgentInfo& agent, std::string_view shown_path,
                   std::array<float, 3> other_color) {
  std::string label;
  if (agent.agent_session_title) {
    label = *agent.agent_session_title;
  } else if (!agent.name.empty()) {
    label = agent.name;
  } else if (auto folder = last_folder(agent.cwd); !folder.empty()) {
    label = std::string(folder);
  } else {
    label = agent.agent;
  }

  std::array<std::uint8_t, 3> color{};
  if (agent.status == "done") {
    color = {50, 215, 75};
  } else if (agent.status == "working") {
    color = {255, 159, 10};
  } else if (agent.status == "blocked") {
    color = {255, 95, 86};
  } else {
    color = {channel_byte(other_color[0]), channel_byte(other_color[1]),
             channel_byte(other_color[2])};
  }
  return AgentRow{std::string(endpoint_key),
                  std::string(caption),
                  agent.pane,
                  std::move(label),
                  agent.status,
                  std::string(shown_path),
                  color};
}

}  // namespace korvo::gui
