/*
 * Attaches the window's actions to its root element, pairing each action type with a plain
 * function of the view and its context. When an action fires, the weak handle is upgraded and the
 * function runs inside an update; once the view has gone, nothing happens. This path does not
 * notify by itself, so a function that changes what is drawn has to notify or call something that
 * does. The update check is attached by a function of its own.
 */
#include "korvo/gui/window/root/window_actions.h"

#include <cstdint>

#include "korvo/gui/browser/browser_chrome.h"
#include "korvo/gui/files/files_documents.h"
#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/find_bar.h"
#include "korvo/gui/home/home_prompt.h"
#include "korvo/gui/home/home_state.h"
#include "korvo/gui/keys/actions.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/window/palette/palette_open.h"
#include "korvo/gui/window/panes/image_paste.h"
#include "korvo/gui/window/panes/pane_mouse.h"
#include "korvo/gui/window/panes/pane_toolbar.h"
#include "korvo/gui/window/root/root_services.h"
#include "korvo/gui/window/session/command_workers.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/shell/app_poll.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/update_check.h"
#include "korvo/gui/window/tab_bar/tab_list.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo/gui/window/view/page_openers.h"
#include "korvo/gui/window/view/right_sidebar_nav.h"
#include "korvo_client/agent_feed.h"

namespace korvo::gui {
namespace {

using korvo_ui::Context;
namespace k = keys;

using WindowAction = void (*)(KorvoView&, Context&);

// The handlers' shared part, compiled once rather than once per action.
void run_on_view(const korvo_ui::WeakEntity<KorvoView>& self, WindowAction body) {
  // The upgraded handle lives until the update returns, so the view cannot go away while body
  // runs.
  if (auto entity = self.upgrade()) entity->update(body);
}

// One handler: `body` runs on the view while it exists.
template <class A>
void on_window_action(KorvoView& view, korvo_ui::Element& root, WindowAction body) {
  // Captures the weak handle and the function pointer, not the view reference, which may no longer
  // be valid when the action fires.
  root.on_action<A>([self = view.self, body](const A&, korvo_ui::EventContext&) {
    run_on_view(self, body);
  });
}

// N is a template argument because a lambda that captured the number would not convert to the
// plain function pointer WindowAction.
template <class A, std::uint16_t N>
void on_focus_tab_action(KorvoView& view, korvo_ui::Element& root) {
  on_window_action<A>(view, root, [](KorvoView& v, Context& cx) { focus_tab(v, cx, N); });
}

// The actions step only while the sidebar shows; its buttons always do.
void step_shown_right_sidebar(KorvoView& v, Context& cx, bool forward) {
  // With the sidebar closed the history keeps its place, so the keys cannot move it unseen.
  if (v.layout_motion.open) step_right_sidebar_history(v, cx, forward);
}

}  // namespace

// Lambdas given here must stay without captures, or they will not convert to WindowAction.
// Functions that already have its signature, such as close_active_tab, are passed as they are.
void attach_window_handlers(KorvoView& view, korvo_ui::Element& root) {
  auto& r = root;
  on_window_action<k::CopySelection>(view, r, [](KorvoView& v, Context&) {
    // The browser is offered the edit first, and a true result means that it took it. Only a false
    // one lets the copy fall through to the window's own selection; paste and select-all below
    // follow the same order.
    if (!browser_forward_edit_action(v, browser::EditAction::Copy)) copy_selection(v);
  });
  on_window_action<k::PasteClipboard>(view, r, [](KorvoView& v, Context& cx) {
    if (!browser_forward_edit_action(v, browser::EditAction::Paste)) paste_clipboard_image(v, cx);
  });
  on_window_action<k::SelectAllGrid>(view, r, [](KorvoView& v, Context& cx) {
    if (!browser_forward_edit_action(v, browser::EditAction::SelectAll)) select_all_grid(v, cx);
  });
  on_window_action<k::NewTab>(view, r, [](KorvoView& v, Context& cx) {
    // The transient pages close and the window redraws even without an agent feed; only the
    // request for the new tab needs one.
    close_transient_ui(v);
    cx.notify();
    if (v.agent_feed) v.agent_feed->new_tab();
  });
  on_window_action<k::OpenLocalTerminal>(view, r, start_local_terminal);
  on_window_action<k::SplitVertical>(view, r,
                            [](KorvoView& v, Context& cx) { split_pane(v, cx, SplitAxis::SideBySide); });
  on_window_action<k::SplitHorizontal>(view, r,
                              [](KorvoView& v, Context& cx) { split_pane(v, cx, SplitAxis::Stacked); });
  on_window_action<k::CloseTab>(view, r, close_active_tab);
  on_window_action<k::ToggleSidebar>(view, r, toggle_left_sidebar);
  on_window_action<k::GoToLine>(view, r, open_go_to_line);
  on_window_action<k::SaveDoc>(view, r, [](KorvoView& v, Context& cx) {
    // A document without unsaved changes is not written again.
    if (files::files_doc_dirty(v)) files::files_save(v, cx);
  });
  on_window_action<k::CloseDoc>(view, r, close_files_document);
  on_window_action<k::ReloadDoc>(view, r, [](KorvoView& v, Context& cx) {
    // Without an open document there is nothing to reload, and the action does nothing.
    if (v.pages.get<files::FilesView>().tab.doc) files::files_reload(v, cx);
  });
  on_window_action<k::ToggleRightSidebar>(view, r, toggle_right_sidebar);
  on_window_action<k::RightSidebarBack>(view, r, [](KorvoView& v, Context& cx) { step_shown_right_sidebar(v, cx, false); });
  on_window_action<k::RightSidebarForward>(view, r,
                                  [](KorvoView& v, Context& cx) { step_shown_right_sidebar(v, cx, true); });
  // This and the next two actions share one toggle and differ only in the mode they pass.
  on_window_action<k::OpenCommandPalette>(view, r, [](KorvoView& v, Context& cx) {
    toggle_palette(v, cx, PaletteMode::Commands);
  });
  on_window_action<k::OpenPinnedWorkspaces>(view, r, [](KorvoView& v, Context& cx) {
    toggle_palette(v, cx, PaletteMode::Pinned);
  });
  on_window_action<k::OpenSessionSwitcher>(view, r, [](KorvoView& v, Context& cx) {
    toggle_palette(v, cx, PaletteMode::Sessions);
  });
  on_window_action<k::OpenQuickOpen>(view, r, toggle_quick_open);
  // The last argument tells find (false) from find and replace (true); both use the same bar.
  on_window_action<k::FindInFile>(
      view, r, [](KorvoView& v, Context& cx) { files::open_find_bar(v, cx, false); });
  on_window_action<k::ReplaceInFile>(
      view, r, [](KorvoView& v, Context& cx) { files::open_find_bar(v, cx, true); });
  on_window_action<k::OpenWorkspacePicker>(view, r, [](KorvoView& v, Context& cx) {
    // Closing comes first, so that it cannot touch the picker opened on the next line.
    close_transient_ui(v);
    open_folder_picker(v, cx);
  });
  on_window_action<k::OpenSettings>(view, r, open_settings_page);
  on_window_action<k::OpenHome>(view, r, [](KorvoView& v, Context& cx) {
    // The action works as a toggle: an open home page is closed and the function returns, so the
    // same press does not go on to open the agent picker.
    if (v.pages.get<HomeState>().open) {
      v.pages.get<HomeState>().open = false;
      cx.notify();
      return;
    }
    close_transient_ui(v);
    home::open_agent_picker(v, cx);
  });
  // The about window is opened through a port and nothing in this view changes, so there is no
  // notify.
  on_window_action<k::OpenAbout>(view, r,
                        [](KorvoView& v, Context&) { v.shell.ports().aux_windows->open_about(); });
  attach_check_for_updates(view, r);
  // The number has to match the one in the action's name. It is a tab's own number and not its
  // position: with tabs 1 and 3, FocusTab3 reaches the second in the list and FocusTab2 finds
  // none.
  on_focus_tab_action<k::FocusTab1, 1>(view, r);
  on_focus_tab_action<k::FocusTab2, 2>(view, r);
  on_focus_tab_action<k::FocusTab3, 3>(view, r);
  on_focus_tab_action<k::FocusTab4, 4>(view, r);
  on_focus_tab_action<k::FocusTab5, 5>(view, r);
  on_focus_tab_action<k::FocusTab6, 6>(view, r);
  on_focus_tab_action<k::FocusTab7, 7>(view, r);
  on_focus_tab_action<k::FocusTab8, 8>(view, r);
  // Goes to the last tab whatever its number: with tabs 1, 2 and 12 it focuses 12, and with a
  // single tab that one.
  on_window_action<k::FocusTab9>(view, r, [](KorvoView& v, Context& cx) {
    // back() on an empty list is undefined behaviour, so the check has to come before it.
    if (!v.lists.tabs.empty()) focus_tab(v, cx, v.lists.tabs.back().index);
  });
}

}  // namespace korvo::gui
