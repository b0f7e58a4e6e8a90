#include "korvo/gui/window/root/popover_listeners.h"

#include <utility>

#include "korvo/gui/browser/browser_chrome.h"
#include "korvo/gui/window/menus/workspace_menu.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

using korvo_ui::Context;
using korvo_ui::EventContext;
using korvo_ui::MouseDownEvent;

void show_saved_workspace_menu(KorvoView& v, Context& cx, const settings::SavedWorkspace& w) {
  show_workspace_menu(v, cx, w.endpoint, w.path, w.name);
}

}  // namespace

PressListener pinned_backdrop_press(korvo_ui::WeakEntity<KorvoView> self) {
  return view_listener(std::move(self),
                       [](KorvoView& v, Context& cx, const MouseDownEvent&, EventContext& ecx) {
                         ecx.stop_propagation();
                         v.overlays.pinned_open = false;
                         cx.notify();
                       });
}

PressListener pinned_entry_right_press(korvo_ui::WeakEntity<KorvoView> self,
                                       settings::SavedWorkspace workspace) {
  return view_listener(std::move(self), [workspace = std::move(workspace)](
                                            KorvoView& v, Context& cx, const MouseDownEvent&,
                                            EventContext&) {
    v.overlays.pinned_open = false;
    show_saved_workspace_menu(v, cx, workspace);
  });
}

PressListener saved_workspace_right_press(korvo_ui::WeakEntity<KorvoView> self,
                                          settings::SavedWorkspace workspace) {
  return view_listener(std::move(self), [workspace = std::move(workspace)](
                                            KorvoView& v, Context& cx, const MouseDownEvent&,
                                            EventContext&) {
    show_saved_workspace_menu(v, cx, workspace);
  });
}

ReleaseListener browser_tab_middle_release(korvo_ui::WeakEntity<KorvoView> self,
                                           std::size_t index) {
  return view_listener(std::move(self),
                       [index](KorvoView& v, Context& cx, const korvo_ui::MouseUpEvent&,
                               EventContext&) { browser::browser_close_tab(v, index, cx); });
}

}  // namespace korvo::gui
