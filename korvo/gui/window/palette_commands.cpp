/*
 * Builds the rows the command palette offers and runs the one that is picked. command_entries
 * joins a fixed table with rows made from the view's current tabs, sessions, workspaces and
 * agents; session_entries and pinned_entries fill the narrower lists. A row carries a
 * PaletteCommand, a variant that run_palette_command visits, either calling a page or session
 * function directly or deferring a window action until the current event is over. Rows are a
 * snapshot, so a tab number or pinned index is checked against the view again when its command
 * runs.
 */
#include "korvo/gui/window/palette_commands.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/keys/actions.h"
#include "korvo/gui/keys/keymap.h"
#include "korvo/gui/process_samples.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/window/app_shell.h"
#include "korvo/gui/window/command_workers.h"
#include "korvo/gui/window/db_browser.h"
#include "korvo/gui/window/dialogs.h"
#include "korvo/gui/window/energy_mode.h"
#include "korvo/gui/window/feed_lists.h"
#include "korvo/gui/window/home_prompt.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/page_openers.h"
#include "korvo/gui/window/page_router.h"
#include "korvo/gui/window/palette_open.h"
#include "korvo/gui/window/palette_state.h"
#include "korvo/gui/window/process_page_state.h"
#include "korvo/gui/window/right_sidebar_nav.h"
#include "korvo/gui/window/root_services.h"
#include "korvo/gui/window/session_attach.h"
#include "korvo/gui/window/session_switch.h"
#include "korvo/gui/window/tab_list.h"
#include "korvo_client/overloaded.h"
#include "korvo_client/surface.h"
#include "korvo_ui/keystroke.h"
#include "korvo_ui/window.h"

namespace korvo::gui {
namespace {

using korvo_ui::AnyAction;
using korvo_ui::Context;
namespace k = keys;

// The views point at string literals and action names with static storage, which lets the table be
// constexpr; command_entries copies label and group into owned strings for the rows it hands out.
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
    {FixedCommand::Process, "Process", "Workspace", ""},
    {FixedCommand::Database, "Database", "Workspace", ""},
};

// "Ctrl+Shift+T": the first chord the key map binds to `action`, as Linux reads it.
std::string shortcut_for(std::string_view action) {
  // Rows without a bound action, such as New Session, leave here and show no shortcut.
  if (action.empty()) return "";
  for (const keys::KeyMapEntry& row : keys::key_map()) {
    // Key map order decides which chord is shown: with two bindings for one action, the earlier
    // row wins and the later is not looked at.
    if (row.action_name != action) continue;
    auto stroke = korvo_ui::parse_keystroke(row.keystroke);
    // A first binding that does not parse gives no shortcut at all; the search does not go on to a
    // later binding of the same action.
    if (!stroke) return "";
    std::string out;
    // Modifiers are written in this fixed order whatever order the key map uses, so control, shift
    // and alt with "t" read "Ctrl+Alt+Shift+T".
    if (stroke->modifiers.control) out += "Ctrl+";
    if (stroke->modifiers.alt) out += "Alt+";
    if (stroke->modifiers.shift) out += "Shift+";
    if (stroke->modifiers.super_key) out += "Super+";
    std::string key = stroke->key;
    // Single letters are raised, "t" to "T", while longer key names keep the key map's spelling.
    // The cast to unsigned char is needed because std::toupper is undefined for negative values
    // other than EOF.
    if (key.size() == 1) {
      key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    }
    return out + key;
  }
  return "";
}

// A toggle's label names what running it will do next, so the texts here belong to the "on" state
// and the table holds those for "off". With energy_mode set the row reads "Turn Off Energy Mode";
// every other row falls through to its table label.
std::string fixed_command_label(const KorvoView& v, const FixedCommandRow& row) {
  if (row.command == FixedCommand::ToggleEnergyMode && v.settings.energy_mode) {
    return "Turn Off Energy Mode";
  }
  if (row.command == FixedCommand::TogglePaneToolbar && v.settings.pane_toolbar) {
    return "Hide Pane Toolbar";
  }
  return std::string(row.label);
}

// The agent's given name, else its kind, else its folder's last component.
std::string agent_display_name(const korvo_client::control::AgentInfo& a) {
  if (!a.name.empty()) return a.name;
  if (!a.agent.empty()) return a.agent;
  // A cwd of "/srv/app" gives "app".
  return std::filesystem::path(a.cwd).filename().string();
}

// The window actions run through the window's own dispatch, after the current event: the
// view is in use while a command runs.
template <class A>
void dispatch_action_later(KorvoView& v) {
  v.shell.ui().defer([self = v.self] {
    // The deferred call holds a handle that must be upgraded first, because the view may be gone
    // by the time it runs; the action is then dropped.
    if (auto view = self.upgrade()) (*view)->window.dispatch_action(AnyAction::of(A{}));
  });
}

void open_database_page(KorvoView& v, Context& cx) {
  close_transient_ui(v);
  DbBrowser& browser = *v.database;
  // The browser is reset before the open, so the new database or the error text stored below is
  // not wiped by it.
  browser.reset();
  auto db = korvo_db::Db::open(v.config_dir / "korvo.db");
  if (db) {
    browser.database.emplace(std::move(*db));
  } else {
    // A failed open does not stop the page from opening: the error's message takes the place of
    // the rows.
    browser.rows = db.error().message();
  }
  // Selection and scroll offset go back to the top before load_database runs, so positions from an
  // earlier visit are not applied to the new contents.
  browser.selected = 0;
  browser.offset = 0;
  v.page_flags.database_open = true;
  load_database(v, cx);
  cx.notify();
}

// n counts within the list kept_pinned returns for the current session and endpoint, not within
// settings.pinned_workspaces. The list is built again here and may be shorter than when the
// palette drew its rows, hence the bounds check.
void open_pinned_entry(KorvoView& v, Context& cx, std::size_t n) {
  const auto kept = kept_pinned(v.settings.pinned_workspaces, v.session_name, v.endpoint);
  if (n >= kept.size()) return;
  // Copied out because open_saved_workspace works on the same view whose settings supplied the
  // list; the pick must not depend on that list staying unchanged.
  const settings::SavedWorkspace pick = *kept[n];
  open_saved_workspace(v, cx, pick);
}

// Asks for a workspace at most once in a row. The overlays close before the checks, so picking a
// row dismisses the palette even when no request goes out.
void open_workspace_by_id(KorvoView& v, Context& cx, const std::string& id) {
  close_transient_ui(v);
  cx.notify();
  WorkspaceRequest request{v.session_name, v.endpoint, id};
  auto& last = v.pages.palette.last_workspace_request;
  // A request counts as a repeat only if session, endpoint and workspace id all match the last
  // one: picking "w9" twice in the same session sends one request, while "w9" on another endpoint
  // is a new one.
  if (last == request) return;
  // Leaving here without recording the request lets the same pick go through once there is a
  // connection.
  if (!v.connection) return;
  request_session(v, id);
  last = std::move(request);
}

// Commands that have a window action go through dispatch_action_later where the case says so; the
// others call their function directly with the context of the running update.
void run_fixed_command(KorvoView& v, FixedCommand command, Context& cx) {
  // There is no default case, so a compiler that warns about unhandled enumerators can point out a
  // new command missing here; at run time such a command would do nothing.
  switch (command) {
    case FixedCommand::NewTab: return dispatch_action_later<k::NewTab>(v);
    case FixedCommand::OpenLocalTerminal: return start_local_terminal(v, cx);
    case FixedCommand::CloseTab: return dispatch_action_later<k::CloseTab>(v);
    case FixedCommand::SplitVertical: return dispatch_action_later<k::SplitVertical>(v);
    case FixedCommand::SplitHorizontal: return dispatch_action_later<k::SplitHorizontal>(v);
    case FixedCommand::NewSession: return new_session(v, cx);
    case FixedCommand::RenameSession:
      // An unnamed session is treated as "default", the same fallback session_entries uses.
      return begin_rename_session(v, cx, v.session_name.value_or("default"));
    case FixedCommand::NewWindow: return dispatch_action_later<k::NewWindow>(v);
    case FixedCommand::OpenAppearances: return dispatch_action_later<k::OpenAppearances>(v);
    case FixedCommand::AboutKorvo: return dispatch_action_later<k::OpenAbout>(v);
    case FixedCommand::QuitKorvo: return dispatch_action_later<k::QuitApp>(v);
    case FixedCommand::ToggleSidebar: return dispatch_action_later<k::ToggleSidebar>(v);
    case FixedCommand::ToggleRightSidebar: return dispatch_action_later<k::ToggleRightSidebar>(v);
    case FixedCommand::ShowTolka: return reveal_in_right_sidebar(v, cx);
    case FixedCommand::ToggleEnergyMode: return toggle_energy_mode(v, cx);
    case FixedCommand::TogglePaneToolbar:
      // The flag is flipped before saving, so the file gets the new value, and the notify asks for
      // a redraw with it. The palette label follows the next time command_entries runs.
      v.settings.pane_toolbar = !v.settings.pane_toolbar;
      v.save_settings();
      cx.notify();
      return;
    case FixedCommand::IncreaseFontSize: return dispatch_action_later<k::IncreaseFontSize>(v);
    case FixedCommand::DecreaseFontSize: return dispatch_action_later<k::DecreaseFontSize>(v);
    case FixedCommand::ResetFontSize: return dispatch_action_later<k::ResetFontSize>(v);
    case FixedCommand::Copy: return dispatch_action_later<k::CopySelection>(v);
    case FixedCommand::Paste: return dispatch_action_later<k::PasteClipboard>(v);
    case FixedCommand::SelectAll: return dispatch_action_later<k::SelectAllGrid>(v);
    case FixedCommand::CloseWindow: return dispatch_action_later<k::CloseWindow>(v);
    case FixedCommand::CloseAllWindows: return dispatch_action_later<k::CloseAllWindows>(v);
    case FixedCommand::OpenWorkspace: return open_folder_picker(v, cx);
    case FixedCommand::NewAgent:
      close_transient_ui(v);
      return open_agent_picker(v, cx);
    case FixedCommand::SearchSessions: return open_search(v, cx);
    case FixedCommand::Home: return show_overview(v, cx);
    case FixedCommand::Insights: return open_insights(v, cx);
    case FixedCommand::Settings: return open_settings_page(v, cx);
    case FixedCommand::Process:
      close_transient_ui(v);
      v.page_flags.process_open = true;
      // The sample is taken before the notify, so the redraw that first shows the page can already
      // draw it.
      sample_self(v);
      cx.notify();
      return;
    case FixedCommand::Database: return open_database_page(v, cx);
  }
}

}  // namespace

// The fixed rows come first in table order, then tabs, sessions, workspaces and agents. Everything
// is read afresh on each call, and toggle labels depend on that.
std::vector<PaletteEntry> command_entries(const KorvoView& v) {
  std::vector<PaletteEntry> out;
  for (const FixedCommandRow& row : kFixedCommandRows) {
    out.push_back({fixed_command_label(v, row), std::string(row.group), shortcut_for(row.action),
                   row.command});
  }
  for (const auto& tab : v.lists.tabs) {
    // A tab without a name shows its number: index 3 gives "Go to Tab 3". The command carries the
    // index in both cases.
    const std::string label = tab.name.empty() ? std::to_string(tab.index) : tab.name;
    out.push_back({"Go to Tab " + label, "Navigate", "", GoToTab{tab.index}});
  }
  for (const auto& session : v.session_infos) {
    // A saved label changes just the text shown. The command keeps session.name, which is what
    // connect_session is given.
    auto saved = v.settings.session_labels.find(session.name);
    const std::string& label =
        saved != v.settings.session_labels.end() ? saved->second : session.name;
    out.push_back({"Switch to Session " + label, "Navigate", "", SwitchSession{session.name}});
  }
  // Workspaces come from the screen, so there are no such rows until one is present.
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
  palette::session_entries(v.session_infos, v.settings.session_labels,
                           v.session_name.value_or("default"), out);
  // This closing row means the list has at least one entry even with no sessions known.
  out.push_back({"New session", "Session", "", FixedCommand::NewSession});
  return out;
}

// The picked OpenPinned index is resolved by open_pinned_entry against kept_pinned, which gets the
// same pinned list, session name and endpoint. Both sides must filter and order alike, or a row
// opens a different workspace.
std::vector<PaletteEntry> pinned_entries(const KorvoView& v) {
  return palette::pinned_entries_group(v.settings.pinned_workspaces, v.session_name, v.endpoint,
                                       v.machines);
}

// The visitor needs a handler for each kind of command; adding a kind to the variant without a
// matching one fails to compile.
void run_palette_command(KorvoView& v, const PaletteCommand& command, Context& cx) {
  std::visit(korvo_client::Overloaded{
                 [&](FixedCommand c) { run_fixed_command(v, c, cx); },
                 [&](const GoToTab& c) {
                   // The tab may have closed since the row was built. An index no longer in the
                   // list is ignored and leaves open pages as they are.
                   const bool known = std::any_of(v.lists.tabs.begin(), v.lists.tabs.end(),
                                                  [&](const auto& t) { return t.index == c.tab; });
                   if (known) focus_tab(v, cx, c.tab);
                 },
                 [&](const SwitchSession& c) { connect_session(v, cx, c.name); },
                 [&](const StartSession& c) { spawn_session_start(v, cx, c.name); },
                 [&](const OpenWorkspaceById& c) { open_workspace_by_id(v, cx, c.id); },
                 [&](const FocusAgent& c) {
                   close_transient_ui(v);
                   focus_pane_via_feed(v, cx, c.pane);
                 },
                 [&](const OpenPinned& c) { open_pinned_entry(v, cx, c.index); },
             },
             command);
}

korvo_ui::Element palette_message_row(float size, korvo_ui::Hsla color, std::string text) {
  return korvo_ui::div()
      .px(korvo_ui::px(12))
      .py(korvo_ui::px(16))
      .text_size(korvo_ui::px(size))
      .text_color(color)
      .child(korvo_ui::text(std::move(text)));
}

// Destination, binary and session must all agree, because one host can be listed several times
// with different sessions; the first full match wins. The two errors keep "there was no target to
// look up" apart from "no machine fits it".
std::expected<std::string, MachineLookup> machine_for_target(
    std::span<const korvo_client::machines::MachineInfo> machines,
    const std::optional<korvo_client::transport::SshTarget>& target) {
  if (!target) return std::unexpected(MachineLookup::NoTarget);
  for (const auto& machine : machines) {
    const auto own = machine.ssh_target();
    // A machine without an SSH target of its own is passed over.
    if (own && own->destination == target->destination && own->binary == target->binary &&
        own->session == target->session) {
      return machine.id;
    }
  }
  return std::unexpected(MachineLookup::NoMatch);
}

void sample_self(KorvoView& v) {
  // If no sample can be taken the history is left as it was. The time comes from the UI's clock.
  if (auto sample = take_process_sample(v.shell.ui().now())) {
    v.pages.process.history.push(std::move(*sample));
  }
}

}  // namespace korvo::gui
