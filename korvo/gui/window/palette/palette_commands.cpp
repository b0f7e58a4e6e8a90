/*
 * Carries out the command of a chosen palette entry on the window's view. run_palette_command
 * selects a handler by the alternative the variant holds, and fixed commands go on to a switch.
 * Some of those call a view function at once, while those that are window actions are deferred, so
 * their effect is not yet there when the call returns. Tab and pin commands are checked against
 * the present lists, which may have changed since the entry was built. Two separate helpers build
 * a message row and find the saved machine for an SSH target.
 */
#include "korvo/gui/window/palette/palette_commands.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/database/database_actions.h"
#include "korvo/gui/home/home_prompt.h"
#include "korvo/gui/keys/actions.h"
#include "korvo/gui/process/process_page_state.h"
#include "korvo/gui/process/process_window.h"
#include "korvo/gui/process/process_window_state.h"
#include "korvo/gui/ui_playground/ui_playground_view.h"
#include "korvo/gui/window/dialogs/dialogs.h"
#include "korvo/gui/window/palette/palette_state.h"
#include "korvo/gui/window/pump/energy_mode.h"
#include "korvo/gui/window/root/root_services.h"
#include "korvo/gui/window/session/command_workers.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/tab_bar/tab_list.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo/gui/window/view/page_openers.h"
#include "korvo/gui/window/view/right_sidebar_nav.h"
#include "korvo_client/connection.h"
#include "korvo_client/overloaded.h"
#include "korvo_client/surface.h"
#include "korvo_ui/window.h"

namespace korvo::gui {
namespace {

using korvo_ui::AnyAction;
using korvo_ui::Context;
namespace k = keys;

// The window actions run through the window's own dispatch, after the current event: the
// view is in use while a command runs. One deferred task serves every action type: a lambda
// per type would make a std::function of its own for each, which weighs on this file's build.
void dispatch_later(KorvoView& v, AnyAction action) {
  // The task holds a handle that must be upgraded first, so if the view is gone by the time it
  // runs, the action is dropped.
  v.shell.ui().defer([self = v.self, action = std::move(action)] {
    if (auto view = self.upgrade()) (*view)->window.dispatch_action(action);
  });
}

// The wrapper only builds a default A, so an action that needs arguments cannot be sent this way.
template <class A>
void dispatch_action_later(KorvoView& v) {
  dispatch_later(v, AnyAction::of(A{}));
}

// The index counts the pins of this window's session, not all stored pins, so the same filter has
// to be applied again here. If the third of four pins belongs to another session, n = 2 means the
// fourth.
void open_pinned_entry(KorvoView& v, Context& cx, std::size_t n) {
  const auto kept = session_pinned(v.settings.pinned_workspaces, v.session_name);
  // A pin removed since the entry was built can leave the index past the end, and the command then
  // does nothing.
  if (n >= kept.size()) return;
  // The copy stays valid even if opening the workspace changes the stored pins that kept refers
  // to.
  const settings::SavedWorkspace pick = *kept[n];
  open_saved_workspace(v, cx, pick);
}

void open_workspace_by_id(KorvoView& v, Context& cx, const std::string& id) {
  // The palette closes first, so choosing the entry has a visible result even when no request is
  // sent below.
  close_transient_ui(v);
  cx.notify();
  // Session, endpoint and id together identify a request, so an equal id in another session or on
  // another endpoint is not taken for a repeat.
  WorkspaceRequest request{v.session_name, v.endpoint, id};
  auto& last = v.palette.last_workspace_request;
  if (last == request) return;
  // Returning before the request is recorded matters: a choice made without a connection can be
  // made again later and is not dropped as a repeat.
  if (!v.connection) return;
  request_session(v, id);
  last = std::move(request);
}

// The switch has no default, so a compiler that warns about unhandled enumerators will point out a
// new command that has no case.
void run_fixed_command(KorvoView& v, FixedCommand command, Context& cx) {
  switch (command) {
    case FixedCommand::NewTab: return dispatch_action_later<k::NewTab>(v);
    case FixedCommand::OpenLocalTerminal: return start_local_terminal(v, cx);
    case FixedCommand::CloseTab: return dispatch_action_later<k::CloseTab>(v);
    case FixedCommand::SplitVertical: return dispatch_action_later<k::SplitVertical>(v);
    case FixedCommand::SplitHorizontal: return dispatch_action_later<k::SplitHorizontal>(v);
    case FixedCommand::NewSession: return new_session(v, cx);
    case FixedCommand::RenameSession:
      // A window without a session name is on the session called "default", and the rename needs
      // that name spelled out.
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
      // The command list reads this same setting for its label, so the entry reads "Hide Pane
      // Toolbar" the next time the list is built with it on.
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
      // Closing comes before the picker opens, so the closing cannot affect the picker.
      close_transient_ui(v);
      return home::open_agent_picker(v, cx);
    case FixedCommand::SearchSessions:
      return open_search_page(v, cx);
    case FixedCommand::Home:
      return open_overview_page(v, cx);
    case FixedCommand::Insights:
      return open_insights_page(v, cx);
    case FixedCommand::Settings: return open_settings_page(v, cx);
    case FixedCommand::UiPlayground:
      close_transient_ui(v);
      // The playground is given the theme, settings and UI rather than this view, so the view
      // needs its own redraw to show the palette gone.
      cx.notify();
      return ui_playground::open(v.theme, v.shared_settings, v.shell.ui());
    case FixedCommand::Process:
      close_transient_ui(v);
      // The window is marked open and a sample is taken before the notify, so the next frame can
      // show both.
      v.pages.get<process::ProcessWindow>().open = true;
      process::sample_self(v);
      cx.notify();
      return;
    case FixedCommand::Database: return database::open_database_page(v, cx);
  }
}

}  // namespace

// Each alternative of the variant has its own handler, and adding one without a handler here fails
// to compile.
void run_palette_command(KorvoView& v, const PaletteCommand& command, Context& cx) {
  std::visit(korvo_client::Overloaded{
                 [&](FixedCommand c) { run_fixed_command(v, c, cx); },
                 [&](const GoToTab& c) {
                   // The tab may have closed after the entry was built, and an index no longer in
                   // the list is ignored.
                   const bool known = std::any_of(v.lists.tabs.begin(), v.lists.tabs.end(),
                                                  [&](const auto& t) { return t.index == c.tab; });
                   if (known) focus_tab(v, cx, c.tab);
                 },
                 [&](const SwitchSession& c) { connect_session(v, cx, c.name); },
                 [&](const StartSession& c) { spawn_session_start(v, cx, c.name); },
                 [&](const OpenWorkspaceById& c) { open_workspace_by_id(v, cx, c.id); },
                 [&](const FocusAgent& c) {
                   // The palette is closed before the focus moves, so that closing it does not
                   // come after the pane has been chosen.
                   close_transient_ui(v);
                   focus_pane_via_feed(v, cx, c.pane);
                 },
                 [&](const OpenPinned& c) { open_pinned_entry(v, cx, c.index); },
             },
             command);
}

// The text has 16 px above and below it, so the row is 32 px taller than its text.
korvo_ui::Element palette_message_row(float size, korvo_ui::Hsla color, std::string text) {
  return korvo_ui::div()
      .px(korvo_ui::px(12))
      .py(korvo_ui::px(16))
      .text_size(korvo_ui::px(size))
      .text_color(color)
      .child(korvo_ui::text(std::move(text)));
}

std::expected<std::string, MachineLookup> machine_for_target(
    std::span<const korvo_client::machines::MachineInfo> machines,
    const std::optional<korvo_client::transport::SshTarget>& target) {
  // A missing target is reported apart from a failed search, so a caller can tell a window without
  // SSH from a host that was not saved.
  if (!target) return std::unexpected(MachineLookup::NoTarget);
  for (const auto& machine : machines) {
    const auto own = machine.ssh_target();
    // Machines without an SSH target are skipped. All three parts must be equal, so the same
    // destination with another remote session is no match. If two saved machines are equal in all
    // three, the earlier one is returned.
    if (own && own->destination == target->destination && own->binary == target->binary &&
        own->session == target->session) {
      return machine.id;
    }
  }
  return std::unexpected(MachineLookup::NoMatch);
}


}  // namespace korvo::gui
