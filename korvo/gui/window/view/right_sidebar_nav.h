// korvo/gui/window/view/right_sidebar_nav.h — the window's side of the right sidebar: which tab it
// shows, the back/forward steps between the places visited, the tab kept in the settings, showing
// and hiding it on its spring, and the Ports icon that the tab bar and the sidebar's header draw.
// UI thread.
//   show_right_sidebar_tab(view, cx, RightSidebarTab::Files);  // a history step, saved
#pragma once

#include <cstddef>
#include <string_view>

#include "korvo/gui/right_sidebar/history.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {
class KorvoView;
namespace style {
struct Theme;
}
}  // namespace korvo::gui

namespace korvo::gui {

// The window's sidebar state from its settings: shown or not, the width (480 when the saved one
// is under 300), the saved tab, and a history holding that one place. Called by the constructor.
void restore_right_sidebar(KorvoView& view);

// The place on show: the tab, with the changes view's selected file on Changes and the open
// document on Files.
right_sidebar::Location right_sidebar_tab_key(const KorvoView& view);
// Switches to `tab` as a new step of the history and saves it; the tab on show changes nothing.
void show_right_sidebar_tab(KorvoView& view, korvo_ui::Context& cx, RightSidebarTab tab);
// Restores a place taken from the history, without a step of its own: the diff is opened again,
// the document reopened only when another one (or none) is open.
void set_right_sidebar_tab(KorvoView& view, korvo_ui::Context& cx, right_sidebar::Location place);
// Keeps the tab on show in the settings and marks its content for loading again.
void save_right_sidebar_layout(KorvoView& view);
// Shows or hides the sidebar on its spring (at once in energy mode) and saves the choice; an
// expanded sidebar that hides folds back. Opening marks the tab's content for loading again.
void toggle_right_sidebar(KorvoView& view, korvo_ui::Context& cx);
// Wakes the chat's poller for every followed agent, makes the window's contacts panel on the
// first reveal, and opens the sidebar on the Tolka tab.
void reveal_in_right_sidebar(KorvoView& view, korvo_ui::Context& cx);
// The header's Browser and Ports buttons: a hidden sidebar opens on `tab`, one showing `tab`
// hides, one showing another tab switches to it.
void toggle_right_sidebar_on(KorvoView& view, korvo_ui::Context& cx, RightSidebarTab tab);
// One step back (or forward) through the history: the place there is restored; at either end
// nothing happens.
void step_right_sidebar_history(KorvoView& view, korvo_ui::Context& cx, bool forward);

// The tab whose content shows: the selected one, but Files in place of Changes and History while
// the active workspace has no known branch. The selection stays, so they come back with one.
RightSidebarTab effective_right_sidebar_tab(RightSidebarTab selected, bool branch_known);
RightSidebarTab effective_right_sidebar_tab(const KorvoView& view);

// Whether a left press on the sidebar takes the keyboard from the panes: never while it has it
// already; on Changes, Files and the chat tab; on History only while the sidebar shows Files in
// its place (no active workspace with a known branch), as Changes does then; never on Ports or
// Browser, which read no keys.
bool press_takes_right_sidebar_focus(bool focused, RightSidebarTab tab, bool branch_known);
// The active workspace of the shown screen has a known branch.
bool active_workspace_branch_known(const KorvoView& view);
// The sidebar's left press: takes the keyboard as press_takes_right_sidebar_focus says, and
// redraws only when it did.
void on_right_sidebar_press(KorvoView& view, korvo_ui::Context& cx);

// The "ethernet-port" icon, 14 px, in `panel_fg` when selected else `muted`; with a 6 px dot in
// `ok` over its top-right corner while `forwarding` forwards are active.
korvo_ui::Element ports_icon(const style::Theme& theme, bool selected, std::size_t forwarding);

}  // namespace korvo::gui
