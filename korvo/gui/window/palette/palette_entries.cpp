/*
 * Turns stored workspaces, sessions and machines into rows for the palette and the status item.
 * Pinned workspaces pass one of two filters: session and endpoint for the status rows, session
 * alone for the palette's group. Both filters return pointers into the caller's list, which must
 * outlive them and stay unchanged while they are used. Titles and machine labels come from shared
 * helpers, so a workspace reads the same in both places.
 */
#include "korvo/gui/window/palette/palette_entries.h"

#include <utility>

#include "korvo/gui/window/session/endpoints.h"
#include "korvo/settings.h"
#include "korvo_client/machines.h"

namespace korvo::gui {

bool pinned_kept(const settings::SavedWorkspace& workspace,
                 const std::optional<std::string>& session,
                 const std::optional<std::string>& endpoint) {
  // Two absent sessions compare equal, so a workspace saved without a session is kept only when
  // the window has none either; it is no wildcard.
  if (workspace.session != session) return false;
  return endpoint ? workspace.endpoint == *endpoint : workspace.endpoint == kLocalEndpoint;
}

std::vector<const settings::SavedWorkspace*> kept_pinned(
    std::span<const settings::SavedWorkspace> pinned, const std::optional<std::string>& session,
    const std::optional<std::string>& endpoint) {
  std::vector<const settings::SavedWorkspace*> kept;
  // Iterates by reference because the address is kept; a copy would leave a dangling pointer.
  for (const settings::SavedWorkspace& w : pinned) {
    if (pinned_kept(w, session, endpoint)) kept.push_back(&w);
  }
  return kept;
}

// OpenPinned's index counts into this result, so resolving it needs the same `pinned` and
// `session` that produced the row.
std::vector<const settings::SavedWorkspace*> session_pinned(
    std::span<const settings::SavedWorkspace> pinned, const std::optional<std::string>& session) {
  std::vector<const settings::SavedWorkspace*> out;
  for (const settings::SavedWorkspace& w : pinned) {
    if (w.session == session) out.push_back(&w);
  }
  return out;
}

std::string workspace_title(const settings::SavedWorkspace& workspace) {
  return settings::workspace_label(workspace);
}

std::optional<std::string> pinned_machine_label(
    const std::vector<korvo_client::machines::MachineInfo>& machines,
    const settings::SavedWorkspace& workspace) {
  if (workspace.endpoint == kLocalEndpoint) return std::nullopt;
  return endpoint_label(machines, workspace.endpoint);
}

namespace palette {

void session_entries(std::span<const korvo_client::discovery::SessionInfo> sessions,
                     const settings::TextMap& labels, std::string_view current,
                     std::vector<PaletteEntry>& out) {
  for (const auto& session : sessions) {
    const auto label = labels.find(session.name);
    std::string title = label != labels.end() ? label->second : session.name;
    // Current is tested before running, so a stopped current session reads "Current" and still
    // gets StartSession below.
    const char* hint = session.name == current ? "Current"
                       : session.running       ? "Running"
                                               : "Stopped";
    // The command carries the stored name, since the label is only for display and may be empty or
    // shared by two sessions.
    PaletteCommand command = SwitchSession{session.name};
    if (!session.running) command = StartSession{session.name};
    out.push_back({std::move(title), hint, "", std::move(command)});
  }
}

std::vector<PaletteEntry> pinned_entries_group(
    std::span<const settings::SavedWorkspace> pinned, const std::optional<std::string>& session,
    const std::vector<korvo_client::machines::MachineInfo>& machines) {
  std::vector<PaletteEntry> out;
  for (const settings::SavedWorkspace* w : session_pinned(pinned, session)) {
    std::string title = workspace_title(*w);
    if (auto machine = pinned_machine_label(machines, *w)) title += " · " + *machine;
    // The size is read before the row is added, so it is the row's own position. With one foreign
    // workspace ahead of it, an entry at 5 in `pinned` gets index 4.
    out.push_back({std::move(title), "Pinned", "", OpenPinned{out.size()}});
  }
  return out;
}

}  // namespace palette

std::vector<menubar::StatusPinnedRow> status_pinned_rows(
    std::span<const settings::SavedWorkspace> pinned, const std::optional<std::string>& session,
    const std::optional<std::string>& endpoint,
    const std::vector<korvo_client::machines::MachineInfo>& machines) {
  std::vector<menubar::StatusPinnedRow> rows;
  for (const settings::SavedWorkspace* w : kept_pinned(pinned, session, endpoint)) {
    // An absent session and an absent machine label both become empty strings. The path goes
    // through as stored, so "/w/app/" keeps its slash while the title is "app".
    rows.push_back({w->session.value_or(""), w->path, workspace_title(*w),
                    pinned_machine_label(machines, *w).value_or("")});
  }
  return rows;
}

}  // namespace korvo::gui
