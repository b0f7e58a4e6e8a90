#include "korvo/gui/tolka_panel/tolka_panel_window.h"

#include <memory>
#include <string>
#include <utility>

#include "korvo/gui/tolka_panel/tolka_panel_slot.h"
#include "korvo/gui/tolka_social/social_state.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/root/sidebar_tip.h"
#include "korvo/gui/window/root/window_text_style.h"
#include "korvo/gui/window/session/desktop_requests.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_states.h"
#include "korvo/gui/window/view/window_parts.h"
#include "korvo_ui/window.h"

namespace korvo::gui::tolka_panel {
namespace {

TolkaPanelSlot& slot(KorvoView& v) { return v.pages.get<TolkaPanelSlot>(); }
const TolkaPanelSlot& slot(const KorvoView& v) { return v.pages.get<TolkaPanelSlot>(); }

bool has_panel(const KorvoView& v) { return slot(v).panel.has_value(); }

// A key the window's root heard while the sidebar holds the keys on this tab: the panel's.
void panel_keys(KorvoView& v, const korvo_ui::KeyDownEvent& e, korvo_ui::Context&) {
  if (auto& panel = slot(v).panel) {
    panel->update([&](TolkaPanel& p, korvo_ui::Context&) { p.on_key_down(v.window, e.keystroke); });
  }
}

korvo_ui::Element render_tab(KorvoView& v, korvo_ui::Window& window, float) {
  if (auto& panel = slot(v).panel) return window.render_view(*panel);
  return korvo_ui::div();
}

// The keys go back to the panes.
void on_panel_escaped(const korvo_ui::WeakEntity<KorvoView>& self) {
  if (auto view = self.upgrade()) {
    view->update([](KorvoView& v, korvo_ui::Context& cx) {
      v.overlays.right_sidebar_focused = false;
      cx.notify();
    });
  }
}

// The settings of a window that is gone: the panel of a closing window may still draw once.
const settings::Settings& fallback_settings() {
  static const settings::Settings settings;
  return settings;
}

PanelPorts window_ports(KorvoView& v) {
  const auto self = v.self;
  std::shared_ptr<Chat> chat = v.shell.ports().chat;
  PanelPorts ports;
  // The process's one state lives as long as the process.
  ports.state = std::shared_ptr<tolka_social::SocialState>(std::shared_ptr<void>(),
                                                           &tolka_social::social_state());
  ports.person = [chat] { return chat ? chat->person() : nullptr; };
  ports.theme = [self] {
    auto view = self.upgrade();
    return view ? (*view)->theme : style::default_theme();
  };
  ports.settings = [self]() -> const settings::Settings& {
    auto view = self.upgrade();
    return view ? (*view)->settings : fallback_settings();
  };
  // Through the window's own writer, which pushes only what this window changed: a whole save
  // of an older copy would bring back values another window (or a later tick) changed.
  ports.save_online = [self](bool online) {
    if (auto view = self.upgrade()) {
      (*view)->settings.tolka_online = online;
      (*view)->save_settings();
    }
  };
  ports.write_clipboard = [self](const std::string& text) {
    if (auto view = self.upgrade(); view && (*view)->desktop) (*view)->desktop->write_clipboard(text);
  };
  ports.tooltip = [self](std::string text) -> std::function<korvo_ui::Element(korvo_ui::Window&)> {
    auto view = self.upgrade();
    const style::Theme theme = view ? (*view)->theme : style::default_theme();
    SidebarTip tip{"", theme.panel_fg, {{std::move(text), theme.panel_fg}}, theme.panel};
    return [tip](korvo_ui::Window&) { return render_sidebar_tip(tip); };
  };
  ports.with_ui_font = &with_ui_font;
  return ports;
}

}  // namespace

void make_window_records(PageStates& pages, const RecordInputs&) { pages.make<TolkaPanelSlot>(); }

SideTab side_tab() {
  return {.holds_keys = &has_panel, .keys = &panel_keys, .render = &render_tab};
}

void open_panel(KorvoView& v, korvo_ui::Context& cx) {
  TolkaPanelSlot& s = slot(v);
  if (s.panel) return;
  s.panel = TolkaPanel::create(cx.app(), window_ports(v));
  s.escaped = (*s.panel)->escaped.add([self = v.self] { on_panel_escaped(self); });
}

}  // namespace korvo::gui::tolka_panel
