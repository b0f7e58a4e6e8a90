#include "korvo/gui/window/root/key_routing.h"

#include <optional>
#include <utility>

#include "korvo/gui/browser/browser_chrome.h"
#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/web_view.h"
#include "korvo/gui/daemon_setup/daemon_setup_window.h"
#include "korvo/gui/files/files_documents.h"
#include "korvo/gui/files/find_bar.h"
#include "korvo/gui/keys/key_event.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/perf.h"
#include "korvo/gui/window/dialogs/dialogs.h"
#include "korvo/gui/window/palette/palette_box.h"
#include "korvo/gui/window/palette/quick_open.h"
#include "korvo/gui/window/palette/session_switcher.h"
#include "korvo/gui/window/palette/workspace_picker_actions.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/tab_bar/tab_list.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo/gui/window/view/right_sidebar_nav.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo/gui/window/view/window_parts.h"
#include "korvo_client/client_message.h"
#include "korvo_client/connection.h"
#include "korvo_client/predict.h"
#include "korvo_client/surface.h"

namespace korvo::gui {
namespace {

using korvo_ui::Context;
using korvo_ui::KeyDownEvent;
using Kind = KeyFocus::Kind;

// The tab whose content is on screen: without a branch the Files tab stands in for Changes and
// History, and the keys go to it.
const SideTab& shown_side_tab(const KorvoView& v) {
  return v.shell.parts().side_tabs[static_cast<std::size_t>(effective_right_sidebar_tab(v))];
}

KeyHandler handler(const KorvoView& v, KeyFocus focus) {
  switch (focus.kind) {
    case Kind::FolderPicker:
      return &palette::workspace_picker::on_key;
    case Kind::Palette:
      return &palette_key;
    case Kind::QuickOpen:
      return &quick_open_key;
    case Kind::KeyArea:
      return v.shell.parts().key_areas[focus.key_area].keys;
    case Kind::SideTab:
      return shown_side_tab(v).keys;
    case Kind::Page:
      return shown_page(v)->keys;
    case Kind::Terminal:
      break;
  }
  return &send_terminal_key;
}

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
    files::files_discard_and_resume(view, cx, std::move(action));
    cx.notify();
  }
}

}  // namespace

KeyFocus key_focus(const KeyFocusInputs& in) {
  if (in.folder_picker_open) return {Kind::FolderPicker};
  if (in.palette_open) return {Kind::Palette};
  if (in.quick_open_open) return {Kind::QuickOpen};
  if (in.open_key_area) return {Kind::KeyArea, *in.open_key_area};
  if (in.right_sidebar_visible && in.right_sidebar_focused && in.side_tab_holds_keys) {
    return {Kind::SideTab};
  }
  // A work page beside the panes leaves the keys to them while they hold the split's focus.
  if (in.page_has_keys && !(in.page_shares_main_area && in.split_panes_focused)) {
    return {Kind::Page};
  }
  return {Kind::Terminal};
}

KeyFocusInputs key_focus_inputs(const KorvoView& view) {
  const WindowParts& parts = view.shell.parts();
  KeyFocusInputs in;
  in.folder_picker_open = view.overlays.folder_picker_open;
  in.palette_open = view.overlays.palette_open;
  in.quick_open_open = view.overlays.quick_open_open;
  for (std::size_t i = 0; i < parts.key_areas.size(); ++i) {
    if (parts.key_areas[i].open(view)) {
      in.open_key_area = i;
      break;
    }
  }
  in.right_sidebar_visible = view.layout_motion.open;
  in.right_sidebar_focused = view.overlays.right_sidebar_focused;
  const SideTab& tab = shown_side_tab(view);
  in.side_tab_holds_keys = tab.holds_keys != nullptr && tab.keys != nullptr && tab.holds_keys(view);
  if (const MainAreaPage* page = shown_page(view)) {
    in.page_has_keys = page->keys != nullptr;
    in.page_shares_main_area = page->shares_main_area;
  }
  in.split_panes_focused = view.split_axis != SplitAxis::None && view.core.split_panes_focused;
  return in;
}

void attach_key_listener(KorvoView& view, korvo_ui::Element& root) {
  root.on_key_down([self = view.self](const KeyDownEvent& e, korvo_ui::EventContext& ecx) {
    auto entity = self.upgrade();
    if (!entity) return;
    entity->update([&](KorvoView& v, Context& cx) { on_key_down(v, e, ecx, cx); });
  });
}

void on_key_down(KorvoView& view, const KeyDownEvent& e, korvo_ui::EventContext& ecx, Context& cx) {
  // 1. The install page has nothing that takes keys.
  if (daemon_setup::install_page_shown(view)) return;
  // 2. The page holds the keyboard: the window's shortcuts stay the window's, the rest go on to
  // the page.
  if (const auto& page = view.pages.get<browser::BrowserTabs>().active_tab().view;
      page && browser::browser_on_show(view) && page->has_keyboard()) {
    if (keys::held_back(e.keystroke)) return;
    if (page->forward_routed_key()) ecx.stop_propagation();
    return;
  }
  // 3.
  if (view.menu_prompt) {
    inline_dialog_key(view, e, cx);
    return;
  }
  // 4. The keys ahead of the focused field (the Markdown notes' composer): the ones it takes go
  // no further, the others reach the field alone, never the terminal or the page.
  if (const FieldKeys& first = view.shell.parts().field_keys; first.open && first.open(view)) {
    if (first.keys(view, e, cx)) ecx.stop_propagation();
    return;
  }
  // 5. The Files tab's find bar takes its keys before the field that has the focus, unless an
  // overlay or a page with keys of its own has the keyboard.
  const KeyFocus focus = key_focus(key_focus_inputs(view));
  if (focus.kind == Kind::Terminal &&
      files::files_document_key(view, e, cx, current_tab_has_folder(view))) {
    ecx.stop_propagation();
    return;
  }
  // 6.
  handler(view, focus)(view, e, cx);
  // A key that went to the terminal is not also typed into a text input.
  if (focus.kind == Kind::Terminal) ecx.stop_propagation();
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
    if (view.overlays.session_menu_open) {
      palette::session_switcher::close(view);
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
    if (std::exchange(view.core.interrupt_predictions, false)) {
      changed = view.core.predictor.interrupt(frame, now);
    }
    if (view.core.predictor.key(*input, frame, now)) changed = true;
    if (changed) cx.notify();
  }
  // 6.
  if (view.connection) {
    if (perf::enabled()) perf::start_key_trace();
    (void)view.connection->send(
        korvo_client::ClientMessage{korvo_client::client_message::Key{*input}});
  }
}

}  // namespace korvo::gui
