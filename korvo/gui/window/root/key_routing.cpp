#include "korvo/gui/window/root/key_routing.h"

#include <array>
#include <optional>
#include <utility>

#include "korvo/gui/automations/automations_view.h"
#include "korvo/gui/browser/browser_chrome.h"
#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/database/db_browser.h"
#include "korvo/gui/diff/changes_actions.h"
#include "korvo/gui/diff/changes_upkeep.h"
#include "korvo/gui/files/files_documents.h"
#include "korvo/gui/files/find_bar.h"
#include "korvo/gui/home/home_prompt.h"
#include "korvo/gui/home/home_state.h"
#include "korvo/gui/keys/key_event.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/mission/mission_view.h"
#include "korvo/gui/orchestration/board_view.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/search/search_keys.h"
#include "korvo/gui/tasks/task_compose_view.h"
#include "korvo/gui/tasks/tasks_view.h"
#include "korvo/gui/window/dialogs/dialogs.h"
#include "korvo/gui/window/palette/overlay_render.h"
#include "korvo/gui/window/palette/quick_open.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/client_message.h"
#include "korvo_client/connection.h"
#include "korvo_client/predict.h"
#include "korvo_client/surface.h"

namespace korvo::gui {
namespace {

using korvo_ui::Context;
using korvo_ui::KeyDownEvent;

RightTab key_tab(RightSidebarTab tab) {
  switch (tab) {
    case RightSidebarTab::Changes:
      return RightTab::Changes;
    case RightSidebarTab::Browser:
      return RightTab::Browser;
    case RightSidebarTab::Tolka:
      return RightTab::Sixth;
    case RightSidebarTab::History:
    case RightSidebarTab::Files:
    case RightSidebarTab::Ports:
      break;
  }
  return RightTab::Other;
}

std::optional<KeyFocus> right_sidebar_focus(const KeyFocusInputs& in) {
  if (!in.right_sidebar_visible || !in.right_sidebar_focused) return std::nullopt;
  switch (in.right_tab) {
    case RightTab::Changes:
      if (in.focused_pane_has_diff) return KeyFocus::ChangesTab;
      break;
    case RightTab::Browser:
      if (in.browser_address_editing || in.browser_tab_has_web_view) return KeyFocus::BrowserTab;
      break;
    case RightTab::Sixth:
      if (in.sixth_tab_has_items) return KeyFocus::SixthTab;
      break;
    case RightTab::Other:
      break;
  }
  return std::nullopt;
}

std::optional<KeyFocus> page_focus(const KeyFocusInputs& in) {
  // A work page beside the panes leaves the keys to them while they hold the split's focus.
  if (is_work_page(in.shown_page) && in.split_panes_focused) return std::nullopt;
  switch (in.shown_page) {
    case Page::Tasks:
    case Page::Orchestration:
      return KeyFocus::Tasks;
    case Page::Mission:
      return KeyFocus::Mission;
    case Page::Automations:
      return KeyFocus::Automations;
    case Page::Search:
      return KeyFocus::Search;
    case Page::Stats:
      return KeyFocus::Stats;
    case Page::Process:
      return KeyFocus::Process;
    case Page::Database:
      return KeyFocus::Database;
    case Page::Chat:
      return KeyFocus::Chat;
    default:
      return std::nullopt;
  }
}

// The handlers of the pages and panels whose own code has not come yet take keys and do nothing.
void ignore_key(KorvoView&, const KeyDownEvent&, Context&) {}
// The browser's address field (or its note composer) takes Enter and Escape.
void address_key(KorvoView& view, const KeyDownEvent& e, Context& cx) {
  browser_address_key(view, e.keystroke.key, cx);
}
void home_key(KorvoView& view, const KeyDownEvent& e, Context& cx) {
  if (home_key_down(view, e, cx, *home_neighbours(view))) cx.notify();
}
// The compose form and an open task picker take the tasks page's keys first, then the board.
void tasks_page_key(KorvoView& view, const KeyDownEvent& e, Context& cx) {
  if (task_compose_key(view, e, cx) || board_key(view, e, cx)) return;
  tasks_key(view, e, cx);
}
// The process page has no keys; a key only redraws it.
void notify_only(KorvoView&, const KeyDownEvent&, Context& cx) { cx.notify(); }

using KeyHandler = void (*)(KorvoView&, const KeyDownEvent&, Context&);

// Indexed by KeyFocus.
constexpr std::array<KeyHandler, kKeyFocusCount> kHandlers{
    ignore_key,          // folder picker
    palette_key,         // command palette
    quick_open_key,      // quick-open list
    home_key,            // home page
    ignore_key,          // settings page
    tasks_page_key,      // tasks page
    diff_handle_key,     // Changes tab
    address_key,         // Browser tab
    mission_key_down,    // mission page
    automations_key,     // automations page
    search_key,          // search page
    ignore_key,          // statistics page
    notify_only,         // process page
    database_key,        // database page
    ignore_key,          // chat page
    ignore_key,          // the sixth tab: its own inputs take its keys
    send_terminal_key,   // terminal
};

// A pending dialog keeps every key from the areas below it. Escape closes it, Enter answers it;
// a plain "d" is "Don't Save" of unsaved changes: they are dropped and the step goes on.
void inline_dialog_key(KorvoView& view, const KeyDownEvent& e, Context& cx) {
  const std::string& key = e.keystroke.key;
  if (key == "esc" || key == "escape") {
    view.menu_prompt.reset();
    cx.notify();
  } else if (key == "enter") {
    submit_dialog(view, cx);
  } else if (key == "d" && !e.keystroke.modifiers.any() &&
             std::holds_alternative<SaveChanges>(view.menu_prompt->kind)) {
    auto action = std::get<SaveChanges>(std::move(view.menu_prompt->kind)).after_save;
    view.menu_prompt.reset();
    files_discard_and_resume(view, cx, std::move(action));
    cx.notify();
  }
}

}  // namespace

KeyFocus key_focus(const KeyFocusInputs& in) {
  if (in.folder_picker_open) return KeyFocus::FolderPicker;
  if (in.palette_open) return KeyFocus::Palette;
  if (in.quick_open_open) return KeyFocus::QuickOpen;
  if (in.home_open) return KeyFocus::Home;
  if (in.settings_open) return KeyFocus::Settings;
  if (auto f = right_sidebar_focus(in)) return *f;
  if (auto f = page_focus(in)) return *f;
  return KeyFocus::Terminal;
}

KeyFocusInputs key_focus_inputs(const KorvoView& view) {
  KeyFocusInputs in;
  in.folder_picker_open = view.overlays.folder_picker_open;
  in.palette_open = view.overlays.palette_open;
  in.quick_open_open = view.overlays.quick_open_open;
  in.home_open = view.pages.home.open;
  in.settings_open = view.settings_open;
  in.shown_page = select_page(view);
  in.split_panes_focused = view.split_axis != SplitAxis::None && view.split_panes_focused;
  in.right_sidebar_visible = view.layout_motion.open;
  in.right_sidebar_focused = view.overlays.right_sidebar_focused;
  in.right_tab = key_tab(view.right_sidebar.tab);
  // The Changes view shows the active tab's repository; without a folder it has nothing.
  in.focused_pane_has_diff = current_tab_has_folder(view);
  in.browser_address_editing = view.pages.browser.editing_address;
  in.browser_tab_has_web_view = view.pages.browser.active_has_view();
  return in;
}

void attach_key_listener(KorvoView& view, korvo_ui::Element& root) {
  root.on_key_down([self = view.self](const KeyDownEvent& e, korvo_ui::EventContext& ecx) {
    auto entity = self.upgrade();
    if (!entity) return;
    entity->update([&](KorvoView& v, Context& cx) { on_key_down(v, e, ecx, cx); });
  });
}

void on_key_down(KorvoView& view, const KeyDownEvent& e, korvo_ui::EventContext& ecx,
                 Context& cx) {
  // 1. The install page has nothing that takes keys.
  if (select_page(view) == Page::InstallDasko) return;
  // 2. The page holds the keyboard: the window's shortcuts stay the window's, the rest go on to
  // the page.
  if (const auto& page = view.pages.browser.active_tab().view;
      page && browser_on_show(view) && page->has_keyboard()) {
    if (keys::held_back(e.keystroke)) return;
    if (page->forward_routed_key()) ecx.stop_propagation();
    return;
  }
  // 3.
  if (view.menu_prompt) {
    inline_dialog_key(view, e, cx);
    return;
  }
  // 4. The notes bar comes with the right sidebar.
  // 5. The Files tab's find bar takes its keys before the field that has the focus, unless an
  // overlay or a page with keys of its own has the keyboard.
  const KeyFocusInputs inputs = key_focus_inputs(view);
  const KeyFocus focus = key_focus(inputs);
  if (focus == KeyFocus::Terminal &&
      files_document_key(view, e, cx, inputs.focused_pane_has_diff)) {
    ecx.stop_propagation();
    return;
  }
  // 6.
  kHandlers[static_cast<std::size_t>(focus)](view, e, cx);
  // A key that went to the terminal is not also typed into a text input.
  if (focus == KeyFocus::Terminal) ecx.stop_propagation();
}

void send_terminal_key(KorvoView& view, const KeyDownEvent& e, Context& cx) {
  // 1. Command shortcuts belong to the window's bindings, taken or not.
  if (keys::held_back(e.keystroke)) return;
  // 2 and 3.
  if (e.keystroke.key == "escape") {
    if (view.overlays.full_grid_overlay) {
      view.overlays.full_grid_overlay = false;
      cx.notify();
      return;
    }
    if (view.overlays.pinned_open && view.overlays.pinned_here) {
      view.overlays.pinned_open = false;
      cx.notify();
      return;
    }
  }
  // 4.
  auto input = keys::key_event(e.keystroke, e.text, korvo_client::KeyEventKind::Press);
  if (!input) return;
  // 5. A send that was not a key (a click, a paste, a resize) leaves the echo unsure of the
  // cursor, so it starts over before this key is predicted.
  if (view.session_attached) {
    const Instant now = cx.app().now();
    const korvo_protocol::frame::FrameData* frame =
        view.screen && view.screen->frame ? &*view.screen->frame : nullptr;
    bool changed = false;
    if (std::exchange(view.interrupt_predictions, false)) {
      changed = view.predictor.interrupt(frame, now);
    }
    if (view.predictor.key(*input, frame, now)) changed = true;
    if (changed) cx.notify();
  }
  // 6.
  if (view.connection) {
    (void)view.connection->send(
        korvo_client::ClientMessage{korvo_client::client_message::Key{*input}});
  }
}

}  // namespace korvo::gui
