// korvo/gui/session_labels.h — what only this client adds to the daemon's sessions and agents:
// a session's own label and icon, the list of recently opened workspaces, how a workspace or
// agent path is shown (with "~" for a home folder, also on another machine), and how an agent
// becomes a row of the sidebar and the menu-bar list.
//   set_session_label(settings, "work", "  Client work ");  // the caller then saves
//   std::string shown = display_path(source, agent.cwd);
//
// The three setters edit the settings record and are defined in this header: the settings live in
// korvo_core, which links this library, so the library itself must not call into korvo_core.
// Their callers are the window's, which link both.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "korvo/settings.h"
#include "korvo_client/control_agents.h"
#include "korvo_client/messages.h"
#include "korvo_client/unicode.h"

namespace korvo::gui {

// How many recently opened workspaces the palette offers.
inline constexpr std::size_t kRecentWorkspaces = 8;
// The icon a session shows when it has none of its own; it is never stored.
inline constexpr std::string_view kDefaultSessionIcon = "layers";

// Stores `key` as the session's icon when it is one of the icons a session may choose
// (settings::kSessionIcons other than "layers"); any other key, "layers" included, removes the
// session's icon.
inline void set_session_icon(settings::Settings& settings, std::string_view session,
                             std::string_view key) {
  const bool known =
      std::find(std::begin(settings::kSessionIcons), std::end(settings::kSessionIcons), key) !=
      std::end(settings::kSessionIcons);
  if (known && key != kDefaultSessionIcon) {
    settings.session_icons[std::string(session)] = std::string(key);
  } else {
    settings.session_icons.erase(std::string(session));
  }
}

// Stores `label` trimmed of white space as the session's label; a label that is blank or equal
// to the session's own name removes it instead, so the daemon's name shows again.
inline void set_session_label(settings::Settings& settings, std::string_view session,
                              std::string_view label) {
  const std::string_view trimmed = korvo_client::unicode::trim_white_space(label);
  if (!trimmed.empty() && trimmed != session) {
    settings.session_labels[std::string(session)] = std::string(trimmed);
  } else {
    settings.session_labels.erase(std::string(session));
  }
}

// Puts `workspace` first in the recent list, removing every entry that is the same workspace
// (same endpoint and session, paths equal but for trailing "/"), and keeps at most eight.
inline void remember_recent_workspace(settings::Settings& settings,
                                      settings::SavedWorkspace workspace) {
  auto& recent = settings.recent_workspaces;
  std::erase_if(recent, [&](const settings::SavedWorkspace& entry) {
    return entry.matches(workspace.session, workspace.endpoint, workspace.path);
  });
  recent.insert(recent.begin(), std::move(workspace));
  if (recent.size() > kRecentWorkspaces) recent.resize(kRecentWorkspaces);
}

// What display_path reads from the window for one endpoint.
struct DisplayPathSource {
  // The endpoint's home folder, when the window has learned it.
  std::optional<std::string_view> endpoint_home;
  // This computer's home folder (HOME), when set.
  std::optional<std::string_view> local_home;
  // The workspaces of the endpoint's session, shown or parked; empty when the window has neither
  // (for this computer: when its session is neither shown nor parked).
  std::span<const korvo_client::ShellWorkspace> workspaces;
};

// The text to show for a path of an endpoint: abbreviated against the endpoint's home, else
// against this computer's home; else, for a path that does not start with "~", rewritten from
// the first workspace whose path is "~/" plus a tail that the path contains as a whole folder
// ("/home/bob/proj/x" with a workspace "~/proj" shows as "~/proj/x"); else unchanged.
std::string display_path(const DisplayPathSource& source, std::string_view path);

// One row of an agent list (the sidebar, the menu-bar list).
struct AgentRow {
  std::string endpoint_key;
  std::string caption;  // the caller's second text, the endpoint's label
  std::string pane;
  std::string label;
  std::string status;
  std::string path;                   // the working folder as shown
  std::array<std::uint8_t, 3> color;  // red, green, blue
};

// The row of `agent`: labelled by its session title, else its name, else the last folder of its
// working directory, else its kind; coloured green when "done", orange when "working", red when
// "blocked", else `other_color` (red, green, blue from 0 to 1, the theme's colour for other
// states) in bytes.
AgentRow agent_row(std::string_view endpoint_key, std::string_view caption,
                   const korvo_client::control::AgentInfo& agent, std::string_view shown_path,
                   std::array<float, 3> other_color);

}  // namespace korvo::gui
