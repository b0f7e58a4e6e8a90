/*
 * Connects the window's actions to operations on KorvoView. attach_window_handlers registers one
 * handler per action on the root element; each handler holds the view weakly and runs its body
 * inside an entity update. Longer operations are named functions, while the rest are short lambdas
 * that pass on to the page, palette, tab or find bar code. What a handler does depends on the
 * view's state when the action arrives, not when it was registered.
 */
#include "korvo/gui/window/window_actions.h"

#include <algorithm>
#include <cstdint>

#include "korvo/gui/keys/actions.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo_client/agent_feed.h"
#include "korvo/gui/window/app_poll.h"
#include "korvo/gui/window/app_shell.h"
#include "korvo/gui/window/browser_chrome.h"
#include "korvo/gui/window/command_workers.h"
#include "korvo/gui/window/dialogs.h"
#include "korvo/gui/window/find_bar.h"
#include "korvo/gui/window/image_paste.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/page_openers.h"
#include "korvo/gui/window/page_router.h"
#include "korvo/gui/window/palette_open.h"
#include "korvo/gui/window/pane_hit.h"
#include "korvo/gui/window/pane_mouse.h"
#include "korvo/gui/window/pane_toolbar.h"
#include "korvo/gui/window/quick_open.h"
#include "korvo/gui/window/right_sidebar_nav.h"
#include "korvo/gui/window/root_services.h"
#include "korvo/gui/window/session_switch.h"
#include "korvo/gui/window/tab_list.h"

namespace korvo::gui {
namespace {

using korvo_ui::Context;
namespace k = keys;

// One handler: `body` runs on the view while it exists.
template <class A, class F>
void on_view(KorvoView& view, korvo_ui::Element& root, F body) {
  // Captures the weak handle and a copy of the body, not the view reference: a handler that runs
  // after the view has gone fails to upgrade and does nothing.
  root.on_action<A>([self = view.self, body](const A&, korvo_ui::EventContext&) {
    if (auto entity = self.upgrade()) {
      entity->update([&](KorvoView& v, Context& cx) { body(v, cx); });
    }
  });
}

// N is the tab's own number, not its place in the list: with tabs 1, 2 and 4, N = 3 names no tab
// although a third one exists.
template <class A, std::uint16_t N>
void on_focus_tab(KorvoView& view, korvo_ui::Element& root) {
  on_view<A>(view, root, [](KorvoView& v, Context& cx) { focus_tab(v, cx, N); });
}

// Serves both directions, chosen by `forward`. Nothing happens while the right sidebar is closed,
// so its history does not move unseen; when the history has no place to give, the current tab
// stays.
void go_back(KorvoView& v, Context& cx, bool forward) {
  if (!v.layout_motion.open) return;
  auto& history = v.right_sidebar.history;
  if (auto place = forward ? history.step_forward() : history.step()) {
    set_right_sidebar_tab(v, cx, *place);
  }
}

}  // namespace

// Selects the interior of the pane that holds the frame's cursor, or the whole visible grid when
// there is no cursor or no usable pane under it. Without a shown frame the old selection is kept.
void select_all_grid(KorvoView& v, Context& cx) {
  const korvo_protocol::frame::FrameData* frame = shown_frame(v);
  if (frame == nullptr) return;
  const GridRect region = visible_grid_region(v, v.window);
  GridRect chosen = region;
  if (frame->cursor) {
    const auto [col, row] = *frame->cursor;
    const auto inside = pane_interior_at(v.pane_frames.frames, region, col, row);
    // Bounds are inclusive, so a one-cell pane has min equal to max and passes. A min above the
    // max means the pane has no interior, and the whole region stays chosen.
    if (inside && inside->min_col <= inside->max_col && inside->min_row <= inside->max_row) {
      chosen = *inside;
    }
  }
  text_input::Selection selection;
  selection.anchor = {chosen.min_col, chosen.min_row};
  selection.head = {chosen.max_col, chosen.max_row};
  v.pointer.selection = selection;
  cx.notify();
}

// Picks the tab marked active, or the last in the list when none is marked. The tab's number is
// copied out first, so the calls below do not depend on the iterator.
void close_active_tab(KorvoView& v, Context& cx) {
  const auto& tabs = v.lists.tabs;
  if (tabs.empty()) return;
  auto active = std::find_if(tabs.begin(), tabs.end(), [](const auto& t) { return t.active; });
  const std::uint16_t tab = active != tabs.end() ? active->index : tabs.back().index;
  // With a single tab, close_tab refuses and shows a toast, so open pages are left as they are;
  // they close only when a tab can really go.
  if (tabs.size() > 1) close_transient_ui(v);
  close_tab(v, cx, tab);
}

// Only opens the prompt. GoToLine goes along with the dialog and the caret moves later, when
// submit_dialog handles the answer.
void open_go_to_line(KorvoView& v, Context& cx) {
  if (!editable_text_document(v)) return;
  open_dialog(v, cx, GoToLine{}, "Go to Line", "A line, or line:column", "");
}

void toggle_quick_open(KorvoView& v, Context& cx) {
  if (quick_open_is_open(v)) {
    close_quick_open(v);
    cx.notify();
    return;
  }
  close_palette(v);
  // The call is a toggle, so it must run only while the sidebar is closed; otherwise it would hide
  // the sidebar that the list is about to appear in.
  if (!v.layout_motion.open) toggle_right_sidebar(v, cx);
  show_right_sidebar_tab(v, cx, RightSidebarTab::Files);
  open_quick_open(v, cx);
  spawn_quick_open_listing(v, cx, true);
  refresh_quick_open_rows(v);
  cx.notify();
}

void attach_window_handlers(KorvoView& view, korvo_ui::Element& root) {
  auto& r = root;
  // For copy, paste and select all the browser is asked first. When it takes the action the call
  // returns true and the terminal's own version is skipped, so one key press never does both.
  on_view<k::CopySelection>(view, r, [](KorvoView& v, Context&) {
    if (!browser_forward_edit_action(v, browser::EditAction::Copy)) copy_selection(v);
  });
  on_view<k::PasteClipboard>(view, r, [](KorvoView& v, Context& cx) {
    if (!browser_forward_edit_action(v, browser::EditAction::Paste)) paste_clipboard_image(v, cx);
  });
  on_view<k::SelectAllGrid>(view, r, [](KorvoView& v, Context& cx) {
    if (!browser_forward_edit_action(v, browser::EditAction::SelectAll)) select_all_grid(v, cx);
  });
  // The transient UI closes and a redraw is asked for even without an agent feed; only the request
  // for a new tab needs one.
  on_view<k::NewTab>(view, r, [](KorvoView& v, Context& cx) {
    close_transient_ui(v);
    cx.notify();
    if (v.agent_feed) v.agent_feed->new_tab();
  });
  on_view<k::OpenLocalTerminal>(view, r, start_local_terminal);
  on_view<k::SplitVertical>(view, r,
                            [](KorvoView& v, Context& cx) { split_pane(v, cx, SplitAxis::SideBySide); });
  on_view<k::SplitHorizontal>(view, r,
                              [](KorvoView& v, Context& cx) { split_pane(v, cx, SplitAxis::Stacked); });
  on_view<k::CloseTab>(view, r, close_active_tab);
  on_view<k::ToggleSidebar>(view, r, toggle_left_sidebar);
  on_view<k::GoToLine>(view, r, open_go_to_line);
  on_view<k::ToggleRightSidebar>(view, r, toggle_right_sidebar);
  on_view<k::RightSidebarBack>(view, r, [](KorvoView& v, Context& cx) { go_back(v, cx, false); });
  on_view<k::RightSidebarForward>(view, r,
                                  [](KorvoView& v, Context& cx) { go_back(v, cx, true); });
  on_view<k::OpenCommandPalette>(view, r, [](KorvoView& v, Context& cx) {
    toggle_palette(v, cx, PaletteMode::Commands);
  });
  on_view<k::OpenPinnedWorkspaces>(view, r, [](KorvoView& v, Context& cx) {
    toggle_palette(v, cx, PaletteMode::Pinned);
  });
  on_view<k::OpenSessionSwitcher>(view, r, [](KorvoView& v, Context& cx) {
    toggle_palette(v, cx, PaletteMode::Sessions);
  });
  on_view<k::OpenQuickOpen>(view, r, toggle_quick_open);
  on_view<k::FindInFile>(view, r, [](KorvoView& v, Context& cx) { open_find_bar(v, cx, false); });
  on_view<k::ReplaceInFile>(view, r,
                            [](KorvoView& v, Context& cx) { open_find_bar(v, cx, true); });
  on_view<k::OpenWorkspacePicker>(view, r, [](KorvoView& v, Context& cx) {
    close_transient_ui(v);
    open_folder_picker(v, cx);
  });
  on_view<k::OpenSettings>(view, r, open_settings_page);
  // A second press closes the home page and leaves the rest of the UI alone; opening it clears the
  // transient UI first.
  on_view<k::OpenHome>(view, r, [](KorvoView& v, Context& cx) {
    if (v.pages.home.open) {
      v.pages.home.open = false;
      cx.notify();
      return;
    }
    close_transient_ui(v);
    show_home_page(v, cx);
  });
  on_view<k::OpenAbout>(view, r,
                        [](KorvoView& v, Context&) { v.shell.ports().aux_windows->open_about(); });
  on_view<k::CheckForUpdates>(view, r, [](KorvoView& v, Context&) { with_updater(v); });
  on_focus_tab<k::FocusTab1, 1>(view, r);
  on_focus_tab<k::FocusTab2, 2>(view, r);
  on_focus_tab<k::FocusTab3, 3>(view, r);
  on_focus_tab<k::FocusTab4, 4>(view, r);
  on_focus_tab<k::FocusTab5, 5>(view, r);
  on_focus_tab<k::FocusTab6, 6>(view, r);
  on_focus_tab<k::FocusTab7, 7>(view, r);
  on_focus_tab<k::FocusTab8, 8>(view, r);
  // Nine means the last tab whatever its number: with tabs 1, 2 and 4 it focuses 4. The check for
  // an empty list is needed because back() on an empty vector is undefined.
  on_view<k::FocusTab9>(view, r, [](KorvoView& v, Context& cx) {
    if (!v.lists.tabs.empty()) focus_tab(v, cx, v.lists.tabs.back().index);
  });
}

}  // namespace korvo::gui
