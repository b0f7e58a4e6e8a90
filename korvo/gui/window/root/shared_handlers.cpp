/*
 * Builds click handlers that change the view's settings, flags or session. Each goes through one
 * wrapper that upgrades the weak handle, runs the body inside an update and then notifies, so a
 * body only has to change state. Bodies that change settings also save them in the same press.
 * on_focus_tab_2 stands apart: its caller already holds the view and its context, so it acts
 * directly and notifies by itself.
 */
#include "korvo/gui/window/root/shared_handlers.h"

#include <utility>

#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/stats/stats_page_state.h"
#include "korvo/gui/tolka_chat/chat_state.h"
#include "korvo/gui/window/dialogs/dialogs.h"
#include "korvo/gui/window/panes/pane_toolbar.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/tab_bar/tab_list.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

using korvo_ui::Context;
using korvo_ui::WeakEntity;

// The shape every handler shares: the body on the live view, then a redraw.
template <class F>
ClickHandler handler(WeakEntity<KorvoView> self, F body) {
  // The lambda is not mutable, so body is const inside it: a body must be callable without
  // changing its captures. State that lasts between presses belongs in the view.
  return [self = std::move(self), body = std::move(body)](const korvo_ui::ClickEvent&,
                                                          korvo_ui::EventContext&) {
    auto view = self.upgrade();
    if (!view) return;
    view->update([&](KorvoView& v, Context& cx) {
      body(v, cx);
      cx.notify();
    });
  };
}

}  // namespace

ClickHandler on_toggle_github(WeakEntity<KorvoView> self) {
  return handler(std::move(self), [](KorvoView& v, Context&) {
    v.settings.github = !v.settings.github;
    v.save_settings();
  });
}

ClickHandler on_zoom_focused_pane(WeakEntity<KorvoView> self) {
  return handler(std::move(self), [](KorvoView& v, Context& cx) { request_pane_zoom(v, cx); });
}

ClickHandler on_sort_pinned(WeakEntity<KorvoView> self) {
  return handler(std::move(self), [](KorvoView& v, Context&) {
    v.settings.sort_pinned_workspaces(v.session_name);
    v.save_settings();
  });
}

ClickHandler on_picker_toggle(WeakEntity<KorvoView> self, std::function<bool&(KorvoView&)> flag) {
  return handler(std::move(self), [flag = std::move(flag)](KorvoView& v, Context&) {
    // The flag is taken by reference, so the flip lands in the view's own field and not in a copy.
    bool& open = flag(v);
    open = !open;
  });
}

ClickHandler on_picker_pick(WeakEntity<KorvoView> self, std::function<bool&(KorvoView&)> flag,
                            std::string endpoint) {
  return handler(std::move(self),
                 [flag = std::move(flag), endpoint = std::move(endpoint)](KorvoView& v, Context& cx) {
                   flag(v) = false;
                   select_session(v, cx, endpoint_from_key(endpoint), std::nullopt, std::nullopt);
                 });
}

ClickHandler on_toggle_sidebar(WeakEntity<KorvoView> self) {
  return handler(std::move(self), [](KorvoView& v, Context& cx) { toggle_left_sidebar(v, cx); });
}

ClickHandler on_chat_contact_remove(WeakEntity<KorvoView> self, std::string contact) {
  return handler(std::move(self), [contact = std::move(contact)](KorvoView& v, Context&) {
    // One slot serves the handlers of all contacts. With A armed, a press on B overwrites it, and
    // A then needs two presses again.
    auto& armed = v.pages.get<tolka_chat::ChatState>().pending_removal;
    if (armed && *armed == contact) {
      armed.reset();
      // The id passed on is the captured one: *armed is already empty after the reset.
      v.shell.ports().chat->remove_contact(contact);
    } else {
      armed = contact;
    }
  });
}

ClickHandler on_stats_machine_menu(WeakEntity<KorvoView> self) {
  return handler(std::move(self), [](KorvoView& v, Context&) {
    v.pages.get<stats::StatsPage>().machine_menu_open =
        !v.pages.get<stats::StatsPage>().machine_menu_open;
  });
}

void on_focus_tab_2(KorvoView& v, Context& cx) {
  // The 2 is matched against a tab's number, not its position in the list.
  focus_tab(v, cx, 2);
  cx.notify();
}

}  // namespace korvo::gui
