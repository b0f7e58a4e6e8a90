#include "korvo/gui/ports_tab/ports_view.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/ports_tab/ctl_tunnels.h"
#include "korvo/gui/ports_tab/port_list.h"
#include "korvo/gui/ports_tab/ports_actions.h"
#include "korvo/gui/ports_tab/ports_tab_state.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/checkbox.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/notice.h"
#include "korvo/gui/window/dialogs/dialog_openers.h"
#include "korvo/gui/window/panes/pane_hit.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_states.h"
#include "korvo_client/machines.h"

namespace korvo::gui::ports_tab {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using style::sized;
using style::to_hsla;

constexpr float kRowPadding = 6;
constexpr float kStartingDot = 8;

float ui_size(const KorvoView& v) { return v.settings.ui_font_size; }

style::Appearance ports_appearance(const KorvoView& v) {
  style::Appearance a;
  a.ui_font_family = v.settings.ui_font;
  a.ui_font_size = v.settings.ui_font_size;
  return a;
}

const korvo_client::machines::MachineInfo* shown_machine(const KorvoView& v) {
  return v.endpoint ? find_machine(v.machines, *v.endpoint) : nullptr;
}

std::string endpoint_name(const KorvoView& v) {
  if (!v.endpoint) return "this computer";
  const auto* machine = shown_machine(v);
  return machine != nullptr ? machine->display_name() : *v.endpoint;
}

// A click on a button of a row stops there, so that the row's own click does not follow.
template <class F>
auto button_click(const KorvoView& v, F body) {
  return [self = v.self, body = std::move(body)](const korvo_ui::ClickEvent&,
                                                 korvo_ui::EventContext& ecx) {
    ecx.stop_propagation();
    if (auto view = self.upgrade()) {
      view->update([&](KorvoView& v, korvo_ui::Context& cx) { body(v, cx); });
    }
  };
}

// The kit's small status chip: an icon button of max(U + 11, 8) px with its label as tooltip.
Element chip(const KorvoView& v, std::string id, std::string_view icon, std::string label) {
  const float u = ui_size(v);
  return style::square_icon_button(std::move(id), style::icon_bytes(icon), style::ButtonKind::Ghost,
                                   v.theme, sized(u, 11))
      .tooltip(style::text_tooltip(v.theme, std::move(label), u));
}

Element header_row(KorvoView& v) {
  const float u = ui_size(v);
  const style::Theme& t = v.theme;
  return div()
      .id("korvo-ports-header")
      .flex()
      .items_center()
      .gap(rem(0.5))
      .py(rem(0.5))
      .px(rem(0.75))
      .border_b(1)
      .border_color(to_hsla(t.border))
      .child(
          style::icon("server").size(px(sized(u, 0))).flex_shrink_0().text_color(to_hsla(t.muted)))
      .child(korvo_ui::text(fmt::format("Listening on {}", endpoint_name(v)))
                 .id("korvo-ports-title")
                 .flex_grow()
                 .min_w_0()
                 .overflow_hidden()
                 .whitespace_nowrap()
                 .text_ellipsis()
                 .text_size(px(sized(u, -1)))
                 .font_bold()
                 .text_color(to_hsla(t.panel_fg)))
      .child(style::toolbar_icon_button(t, ports_appearance(v), "korvo-ports-refresh",
                                        style::icon_bytes("refresh-cw"), "Refresh", false, false)
                 .on_click(view_click_action(v.self, &refresh_ports)));
}

Element tunnel_row(KorvoView& v) {
  const auto& ids = v.settings.ctl_tunnels;
  const bool on = std::find(ids.begin(), ids.end(), *v.endpoint) != ids.end();
  return div()
      .px(rem(0.75))
      .py(rem(0.5))
      .border_b(1)
      .border_color(to_hsla(v.theme.border))
      .child(style::checkbox_row_ports("korvo-ports-ctl-tunnel", on, tunnel_title(endpoint_name(v)),
                                       tunnel_detail(on, ctl_tunnel::state(*v.endpoint)), v.theme,
                                       sized(ui_size(v), -1))
                 .on_click(view_click_action(v.self, &toggle_ctl_tunnel)));
}

style::Rgba tone_color(const style::Theme& t, StatusTone tone) {
  switch (tone) {
    case StatusTone::Ok:
      return t.ok;
    case StatusTone::Alert:
      return t.alert;
    case StatusTone::Muted:
      break;
  }
  return t.muted;
}

Element action_button(KorvoView& v, const PortRow& row, const RowLook& look, PortAction action) {
  const std::uint16_t port = row.port.port;
  switch (action) {
    case PortAction::Open:
      return render_open_in_browser(v, port, look.open_port);
    case PortAction::Forward:
      return chip(v, fmt::format("korvo-ports-forward-{}", port), "forward",
                  "Forward to this computer")
          .on_click(button_click(v, [listed = row.port](KorvoView& v, korvo_ui::Context& cx) {
            forward_port(v, cx, listed);
          }));
    case PortAction::Stop:
      return chip(v, fmt::format("korvo-ports-stop-{}", port), "x", "Stop forwarding")
          .on_click(button_click(
              v, [port](KorvoView& v, korvo_ui::Context& cx) { stop_port_forward(v, cx, port); }));
    case PortAction::Dismiss:
      return chip(v, fmt::format("korvo-ports-dismiss-{}", port), "x", "Dismiss")
          .on_click(button_click(
              v, [port](KorvoView& v, korvo_ui::Context& cx) { stop_port_forward(v, cx, port); }));
    case PortAction::Kill:
      break;
  }
  return chip(v, fmt::format("korvo-ports-kill-{}", port), "trash-2", "Kill process")
      .on_click(on_kill_process(v.self, port, row.port.pid.value_or(0), row.port.process,
                                row.port.command));
}

Element details_block(const KorvoView& v, const PortRow& row) {
  const float u = ui_size(v);
  Element block = div()
                      .id(fmt::format("korvo-ports-details-{}", row.port.port))
                      .flex()
                      .flex_col()
                      .gap(px(2))
                      .pt(px(4))
                      .text_size(px(sized(u, -1)))
                      .text_color(to_hsla(v.theme.muted));
  for (std::string& line : detail_lines(row)) {
    block.child(korvo_ui::text(std::move(line)).min_w_0().overflow_hidden().text_ellipsis());
  }
  return block;
}

Element rows_list(KorvoView& v, const std::vector<PortRow>& rows) {
  Element list = div()
                     .id("korvo-ports-list")
                     .flex()
                     .flex_col()
                     .gap(px(2))
                     .flex_1()
                     .min_h_0()
                     .px(rem(0.5))
                     .py(rem(0.5))
                     .overflow_y_scroll();
  for (const PortRow& row : rows) list.child(render_port_row(v, row));
  return list;
}

Element body(KorvoView& v) {
  const PortsTab& tab = v.pages.get<PortsTab>();
  const style::Appearance a = ports_appearance(v);
  if (tab.listing.ports) {
    auto rows = port_rows(*tab.listing.ports, tab.forwards, v.endpoint);
    if (!rows.empty()) return rows_list(v, rows);
    return style::centered_notice_static(kNothingListening, v.theme, a).id("korvo-ports-notice");
  }
  if (tab.listing.error) {
    return style::centered_notice(*tab.listing.error, v.theme, a).id("korvo-ports-notice");
  }
  return style::centered_notice_static(kLookingForPorts, v.theme, a).id("korvo-ports-notice");
}

}  // namespace

Element render_ports_tab(KorvoView& v, korvo_ui::Window&, float) {
  Element tab = div().id("korvo-ports-tab").flex().flex_col().size_full().min_h_0();
  tab.child(header_row(v));
  if (v.endpoint) tab.child(tunnel_row(v));
  return std::move(tab).child(body(v));
}

Element render_port_row(KorvoView& v, const PortRow& row) {
  const PortsTab& tab = v.pages.get<PortsTab>();
  const style::Theme& t = v.theme;
  const float u = ui_size(v);
  const std::uint16_t port = row.port.port;
  const RowLook look = row_look(row, tab.forwards, v.endpoint);

  Element first =
      div()
          .flex()
          .items_center()
          .gap(rem(0.5))
          .min_w_0()
          .child(korvo_ui::text(std::to_string(port))
                     .id(fmt::format("korvo-ports-port-{}", port))
                     .flex_shrink_0()
                     .font_family(terminal_font_family(v.settings))
                     .font_weight(700)
                     .text_size(px(sized(u, 0)))
                     .text_color(to_hsla(t.panel_fg)))
          .child(korvo_ui::text(row.listening ? row.port.process : std::string(kNoLongerListening))
                     .id(fmt::format("korvo-ports-command-{}", port))
                     .min_w_0()
                     .overflow_hidden()
                     .whitespace_nowrap()
                     .text_ellipsis()
                     .text_size(px(sized(u, -1)))
                     .text_color(to_hsla(t.muted)));
  Element left = div().flex().flex_col().gap(px(2)).flex_1().min_w_0().child(std::move(first));
  if (look.status) {
    Element status = render_port_status(v, look.status->text, tone_color(t, look.status->tone))
                         .id(fmt::format("korvo-ports-status-{}", port));
    if (look.status->dot) {
      status = div()
                   .flex()
                   .items_center()
                   .gap(px(4))
                   .child(div()
                              .size(px(kStartingDot))
                              .flex_shrink_0()
                              .rounded_full()
                              .bg(to_hsla(tone_color(t, look.status->tone))))
                   .child(std::move(status));
    }
    left.child(std::move(status));
  }
  Element buttons = div().flex().items_center().gap(px(2)).flex_shrink_0();
  for (const PortAction action : look.actions) buttons.child(action_button(v, row, look, action));

  Element line = div()
                     .flex()
                     .items_center()
                     .gap(rem(0.5))
                     .min_w_0()
                     .child(std::move(left))
                     .child(std::move(buttons));
  Element content = div().flex().flex_col().min_w_0().px(rem(0.5)).child(std::move(line));
  if (tab.expanded && tab.expanded_port == port) content.child(details_block(v, row));
  return style::tinted_child(div()
                                 .id(fmt::format("korvo-ports-row-{}", port))
                                 .flex()
                                 .flex_col()
                                 .py(px(kRowPadding))
                                 .cursor_pointer()
                                 .child(std::move(content)),
                             style::Rgba{0, 0, 0, 0}, t.panel_dim, 2)
      .on_click(view_click(v.self, [port](KorvoView& v, korvo_ui::Context& cx) {
        toggle_port_details(v, cx, port);
      }));
}

Element render_open_in_browser(KorvoView& v, std::uint16_t port, std::uint16_t local_port) {
  return chip(v, fmt::format("korvo-ports-open-{}", port), "external-link", "Open in browser")
      .on_click(button_click(v, [local_port](KorvoView& v, korvo_ui::Context& cx) {
        open_local_port(v, cx, local_port);
      }));
}

Element render_port_status(const KorvoView& v, std::string text, style::Rgba color) {
  return korvo_ui::text(std::move(text))
      .min_w_0()
      .overflow_hidden()
      .whitespace_nowrap()
      .text_ellipsis()
      .text_size(px(sized(ui_size(v), -1)))
      .text_color(to_hsla(color));
}

}  // namespace korvo::gui::ports_tab
