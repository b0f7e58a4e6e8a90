/*
 * Turns the present state of a window into palette entries, each with a label, a group, a chord
 * text and a command to run. The command list is a constant table followed by entries read from
 * the view's tabs, sessions, workspaces and agents. The session and pinned lists pass the view's
 * state to helpers in the palette namespace. The view is taken as const and nothing is kept
 * between calls, so a caller that needs fresh rows builds them again.
 */
#include "korvo/gui/window/palette/palette_commands.h"

#include <cctype>
#include <string_view>

#include "korvo/gui/keys/actions.h"
#include "korvo/gui/keys/keymap.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/surface.h"
#include "korvo_ui/keystroke.h"

namespace korvo::gui {
namespace {

namespace k = keys;

// The action serves the chord text alone, and what runs is decided by the command, so the two have
// to be kept in step by hand. About korvo, for one, shows no chord although its command dispatches
// an action. The views point at constant text, which lets the table be constexpr.
struct FixedCommandRow {
  FixedCommand command;
  std::string_view label;
  std::string_view group;
  std::string_view action;  // the key map's action whose chord the row shows; empty for none
};

// The command list in its order; the two toggles' labels follow their settings.
constexpr FixedCommandRow kFixedCommandRows[] = {
    {FixedCommand::NewTab, "New Tab", "Session", k::NewTab::kName},
    {FixedCommand::OpenLocalTerminal, "Open Local Terminal", "Session", k::OpenLocalTerminal::kName},
    {FixedCommand::CloseTab, "Close Tab", "Session", k::CloseTab::kName},
    {FixedCommand::SplitVertical, "Split Vertical", "Session", k::SplitVertical::kName},
    {FixedCommand::SplitHorizontal, "Split Horizontal", "Session", k::SplitHorizontal::kName},
    {FixedCommand::NewSession, "New Session", "Session", ""},
    {FixedCommand::RenameSession, "Rename Session", "Session", ""},
    {FixedCommand::NewWindow, "New Window", "Application", k::NewWindow::kName},
    {FixedCommand::OpenAppearances, "Open Appearances", "Application", k::OpenAppearances::kName},
    {FixedCommand::AboutKorvo, "About korvo", "Application", ""},
    {FixedCommand::QuitKorvo, "Quit korvo", "Application", k::QuitApp::kName},
    {FixedCommand::ToggleSidebar, "Toggle Sidebar", "View", k::ToggleSidebar::kName},
    {FixedCommand::ToggleRightSidebar, "Toggle Right Sidebar", "View",
     k::ToggleRightSidebar::kName},
    {FixedCommand::ShowTolka, "Show Tolka", "View", ""},
    {FixedCommand::ToggleEnergyMode, "Turn On Energy Mode", "View", ""},
    {FixedCommand::TogglePaneToolbar, "Show Pane Toolbar", "View", ""},
    {FixedCommand::IncreaseFontSize, "Increase Font Size", "View", k::IncreaseFontSize::kName},
    {FixedCommand::DecreaseFontSize, "Decrease Font Size", "View", k::DecreaseFontSize::kName},
    {FixedCommand::ResetFontSize, "Reset Font Size", "View", k::ResetFontSize::kName},
    {FixedCommand::Copy, "Copy", "Edit", k::CopySelection::kName},
    {FixedCommand::Paste, "Paste", "Edit", k::PasteClipboard::kName},
    {FixedCommand::SelectAll, "Select All", "Edit", k::SelectAllGrid::kName},
    {FixedCommand::CloseWindow, "Close Window", "Window", k::CloseWindow::kName},
    {FixedCommand::CloseAllWindows, "Close All Windows", "Window", k::CloseAllWindows::kName},
    {FixedCommand::OpenWorkspace, "Open Workspace", "Workspace", k::OpenWorkspacePicker::kName},
    {FixedCommand::NewAgent, "New Agent", "Application", k::OpenHome::kName},
    {FixedCommand::SearchSessions, "Search Sessions", "Workspace", ""},
    {FixedCommand::Home, "Home", "Workspace", ""},
    {FixedCommand::Insights, "Insights", "Workspace", ""},
    {FixedCommand::Settings, "Settings", "Application", k::OpenSettings::kName},
    {FixedCommand::UiPlayground, "Open UI Playground", "Application", ""},
    {FixedCommand::Process, "Process", "Workspace", ""},
    {FixedCommand::Database, "Database", "Workspace", ""},
};

// "Ctrl+Shift+T": the first chord the key map binds to `action`, as Linux reads it.
std::string shortcut_for(std::string_view action) {
  if (action.empty()) return "";
  for (const keys::KeyMapEntry& row : keys::key_map()) {
    // Several rows may bind one action, and the first in key map order decides the text.
    if (row.action_name != action) continue;
    auto stroke = korvo_ui::parse_keystroke(row.keystroke);
    // If that first chord does not parse, the row shows no shortcut, and later bindings of the
    // action are not tried.
    if (!stroke) return "";
    std::string out;
    // Modifiers are written in this fixed order, whatever order the key map's text uses, so all
    // rows read alike.
    if (stroke->modifiers.control) out += "Ctrl+";
    if (stroke->modifiers.alt) out += "Alt+";
    if (stroke->modifiers.shift) out += "Shift+";
    if (stroke->modifiers.super_key) out += "Super+";
    std::string key = stroke->key;
    // A one-character key is raised to upper case, so "t" becomes "T" while "," and "=" stay as
    // they are. Longer key names are kept as parsed. The cast matters because toupper is undefined
    // for negative char values.
    if (key.size() == 1) {
      key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    }
    return out + key;
  }
  return "";
}

// The table holds the wording for a setting that is off, and only a setting that is on replaces
// it.
std::string fixed_command_label(const KorvoView& v, const FixedCommandRow& row) {
  if (row.command == FixedCommand::ToggleEnergyMode && v.settings.energy_mode) {
    return "Turn Off Energy Mode";
  }
  if (row.command == FixedCommand::TogglePaneToolbar && v.settings.pane_toolbar) {
    return "Hide Pane Toolbar";
  }
  return std::string(row.label);
}

// The last component of `path`, trailing slashes ignored; empty for "" and "/".
std::string_view last_component(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  // For "/src/app/" the loop leaves "/src/app", the last slash is at 4, and the text from 5 is
  // "app". A path without a slash is returned whole. The result points into the caller's string
  // and must not outlive it.
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The agent's given name, else its terminal's title, else its folder's last component, else
// its kind.
std::string agent_display_name(const korvo_client::control::AgentInfo& a) {
  if (!a.name.empty()) return a.name;
  // A missing title and an empty one are both passed over.
  if (a.title && !a.title->empty()) return *a.title;
  if (const auto folder = last_component(a.cwd); !folder.empty()) return std::string(folder);
  return a.agent;
}

}  // namespace

// The generated entries follow the fixed ones, in the order tabs, sessions, workspaces, agents,
// each group in the order of its source.
std::vector<PaletteEntry> command_entries(const KorvoView& v) {
  std::vector<PaletteEntry> out;
  for (const FixedCommandRow& row : kFixedCommandRows) {
    out.push_back({fixed_command_label(v, row), std::string(row.group), shortcut_for(row.action),
                   row.command});
  }
  for (const auto& tab : v.lists.tabs) {
    out.push_back({"Go to Tab " + tab.label(), "Navigate", "", GoToTab{tab.index}});
  }
  for (const auto& session : v.core.session_infos) {
    // A saved label changes the text alone. A session "x" labelled "Build" reads "Switch to
    // Session Build", yet its command still carries "x", the name used to connect.
    auto saved = v.settings.session_labels.find(session.name);
    const std::string& label =
        saved != v.settings.session_labels.end() ? saved->second : session.name;
    out.push_back({"Switch to Session " + label, "Navigate", "", SwitchSession{session.name}});
  }
  // Without a screen there are no workspaces to list, and the other entries are still built.
  if (v.screen) {
    for (const auto& w : v.screen->workspaces) {
      out.push_back({"Open Workspace " + w.name, "Workspace", "", OpenWorkspaceById{w.id}});
    }
  }
  for (const auto& agent : v.lists.agents) {
    out.push_back(
        {"Focus Agent " + agent_display_name(agent), "Navigate", "", FocusAgent{agent.pane}});
  }
  return out;
}

std::vector<PaletteEntry> session_entries(const KorvoView& v) {
  std::vector<PaletteEntry> out;
  // The helper fills the vector passed to it. A window without a session name counts as "default",
  // so that row can be marked as current.
  palette::session_entries(v.core.session_infos, v.settings.session_labels,
                           v.session_name.value_or("default"), out);
  // Added after the sessions, this entry keeps the list from being empty even when no session is
  // known.
  out.push_back({"New session", "Session", "", FixedCommand::NewSession});
  return out;
}

// The machines are passed along so that a pin on another endpoint can show that machine's label.
std::vector<PaletteEntry> pinned_entries(const KorvoView& v) {
  return palette::pinned_entries_group(v.settings.pinned_workspaces, v.session_name, v.machines);
}

}  // namespace korvo::gui
