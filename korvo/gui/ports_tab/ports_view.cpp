/*
 * Draws the Ports tab from its inputs alone and answers clicks with commands, so nothing here
 * changes the window's state. The tab stacks the header, the tunnel switch when there is one, and
 * a body that is either a list of rows or a notice. Rows come from joining the listing with the
 * forwards, and a row's look decides its status line and buttons. Clicks end in the inputs'
 * command sink; button clicks stop there, while a click elsewhere on the row toggles its details.
 */
#include "korvo/gui/ports_tab/ports_view.h"

#include <utility>

#include <fmt/format.h>

#include "korvo/gui/ports_tab/ctl_tunnels.h"
#include "korvo/gui/ports_tab/port_list.h"
#include "korvo/gui/ports_tab/ports_tab_state.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/checkbox.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/notice.h"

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

// Carries over just the interface font, for the style helpers that take a whole appearance; the
// other fields keep their defaults.
style::Appearance ports_appearance(const PortsLook& look) {
  style::Appearance a;
  a.ui_font_family = look.ui_family;
  a.ui_font_size = look.ui_size;
  return a;
}

// A click that hands `command` back.
auto send(const PortsInputs& in, PortsCommand command) {
  // The sink and the command are captured by value, because the listener runs after the render
  // that was given these inputs has returned. The command is passed on as a copy, so a second
  // click on the same element sends it again intact.
  return [on = in.on, command = std::move(command)](
             const korvo_ui::ClickEvent&, korvo_ui::EventContext& ecx) { on(command, ecx); };
}

// A click on a button of a row stops there, so that the row's own click does not follow.
auto button_click(const PortsInputs& in, PortsCommand command) {
  return [on = in.on, command = std::move(command)](const korvo_ui::ClickEvent&,
                                                    korvo_ui::EventContext& ecx) {
    ecx.stop_propagation();
    on(command, ecx);
  };
}

// The kit's small status chip: an icon button of max(U + 11, 8) px with its label as tooltip.
Element chip(const PortsLook& look, std::string id, std::string_view icon, std::string label) {
  // At the default interface size of 13 this gives a button of 24 px.
  const float u = look.ui_size;
  return style::square_icon_button(std::move(id), style::icon_bytes(icon), style::ButtonKind::Ghost,
                                   look.theme, sized(u, 11))
      .tooltip(style::text_tooltip(look.theme, std::move(label), u));
}

// The title grows into the free width and may shrink to nothing, ending in an ellipsis, so a long
// machine name does not push Refresh out of the sidebar.
Element header_row(const PortsInputs& in) {
  const float u = in.look.ui_size;
  const style::Theme& t = in.look.theme;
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
      .child(korvo_ui::text(fmt::format("Listening on {}", in.endpoint_name))
                 .id("korvo-ports-title")
                 .flex_grow()
                 .min_w_0()
                 .overflow_hidden()
                 .whitespace_nowrap()
                 .text_ellipsis()
                 .text_size(px(sized(u, -1)))
                 .font_bold()
                 .text_color(to_hsla(t.panel_fg)))
      .child(style::toolbar_icon_button(t, ports_appearance(in.look), "korvo-ports-refresh",
                                        style::icon_bytes("refresh-cw"), "Refresh", false, false)
                 .on_click(send(in, RefreshPressed{})));
}

// The click carries no target state. The box shows what the inputs say, so it changes when a later
// frame brings a new value and not at the click itself.
Element tunnel_row(const PortsInputs& in, const TunnelSwitch& tunnel) {
  return div()
      .px(rem(0.75))
      .py(rem(0.5))
      .border_b(1)
      .border_color(to_hsla(in.look.theme.border))
      .child(style::checkbox_row_ports("korvo-ports-ctl-tunnel", tunnel.on,
                                       tunnel_title(in.endpoint_name), tunnel.detail, in.look.theme,
                                       sized(in.look.ui_size, -1))
                 .on_click(send(in, TunnelToggled{})));
}

// Muted leaves the switch and shares the final return, which also covers a value outside the
// enumeration. Without a default label, compilers can warn when a new tone is not handled here.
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

// Element ids use the row's own port, even where the command concerns another one, as with Open,
// which takes its port from the row's look.
Element action_button(const PortsInputs& in, const PortRow& row, const RowLook& look,
                      PortAction action) {
  const std::uint16_t port = row.port.port;
  switch (action) {
    case PortAction::Open:
      return render_open_in_browser(in, port, look.open_port);
    case PortAction::Forward:
      return chip(in.look, fmt::format("korvo-ports-forward-{}", port), "forward",
                  "Forward to this computer")
          .on_click(button_click(in, ForwardPressed{row.port}));
    case PortAction::Stop:
      return chip(in.look, fmt::format("korvo-ports-stop-{}", port), "x", "Stop forwarding")
          .on_click(button_click(in, StopPressed{port}));
    // Dismiss sends the same command as Stop, so the receiver has to tell a running forward from a
    // closed one by the forward's state. The two chips differ in id and tooltip.
    case PortAction::Dismiss:
      return chip(in.look, fmt::format("korvo-ports-dismiss-{}", port), "x", "Dismiss")
          .on_click(button_click(in, StopPressed{port}));
    // Kill leaves the switch so that the function ends in a return on all paths.
    case PortAction::Kill:
      break;
  }
  // The process name and command line travel with the command, so the receiver need not look up
  // the row again after a refresh. A row whose process id is unknown sends 0, which must not be
  // taken for a real pid.
  return chip(in.look, fmt::format("korvo-ports-kill-{}", port), "trash-2", "Kill process")
      .on_click(button_click(in, KillPressed{.port = port,
                                             .pid = row.port.pid.value_or(0),
                                             .process = row.port.process,
                                             .command_line = row.port.command}));
}

Element details_block(const PortsLook& look, const PortRow& row) {
  const float u = look.ui_size;
  Element block = div()
                      .id(fmt::format("korvo-ports-details-{}", row.port.port))
                      .flex()
                      .flex_col()
                      .gap(px(2))
                      .pt(px(4))
                      .text_size(px(sized(u, -1)))
                      .text_color(to_hsla(look.theme.muted));
  // The element is built up in place: the block stays a named value, and a line too long for the
  // sidebar is cut with an ellipsis.
  for (std::string& line : detail_lines(row)) {
    block.child(korvo_ui::text(std::move(line)).min_w_0().overflow_hidden().text_ellipsis());
  }
  return block;
}

// Taking the remaining height with a minimum of zero lets the list become shorter than its rows;
// without that it would grow with them and never scroll.
Element rows_list(const PortsInputs& in, const std::vector<PortRow>& rows) {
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
  for (const PortRow& row : rows) list.child(render_port_row(in, row));
  return list;
}

Element body(const PortsInputs& in) {
  const PortsTab& tab = in.tab;
  const style::Theme& t = in.look.theme;
  const style::Appearance a = ports_appearance(in.look);
  // Ports are checked before the error, so rows win if both are set. Emptiness is judged on the
  // joined rows and not on the listing, because a row can also stand for a port that is no longer
  // listening.
  if (tab.listing.ports) {
    auto rows = port_rows(*tab.listing.ports, tab.forwards, in.endpoint);
    if (!rows.empty()) return rows_list(in, rows);
    return style::centered_notice_static(kNothingListening, t, a).id("korvo-ports-notice");
  }
  if (tab.listing.error) {
    return style::centered_notice(*tab.listing.error, t, a).id("korvo-ports-notice");
  }
  // Neither ports nor an error means no answer yet. An endpoint switch clears the listing, so this
  // notice returns until the new machine has answered.
  return style::centered_notice_static(kLookingForPorts, t, a).id("korvo-ports-notice");
}

}  // namespace

// The zero minimum height is needed at this level too, or the column would take the height of its
// content and the list inside it could not scroll.
Element render_ports_tab(const PortsInputs& in) {
  Element tab = div().id("korvo-ports-tab").flex().flex_col().size_full().min_h_0();
  tab.child(header_row(in));
  if (in.tunnel) tab.child(tunnel_row(in, *in.tunnel));
  return std::move(tab).child(body(in));
}

Element render_port_row(const PortsInputs& in, const PortRow& row) {
  const PortsTab& tab = in.tab;
  const style::Theme& t = in.look.theme;
  const float u = in.look.ui_size;
  const std::uint16_t port = row.port.port;
  // Status line, buttons and the port to open are decided together here, so they agree with one
  // another within a frame.
  const RowLook look = row_look(row, tab.forwards, in.endpoint);

  // The port number keeps its width and the process name gives way. A row that is no longer
  // listening has the fixed text in place of the name.
  Element first =
      div()
          .flex()
          .items_center()
          .gap(rem(0.5))
          .min_w_0()
          .child(korvo_ui::text(std::to_string(port))
                     .id(fmt::format("korvo-ports-port-{}", port))
                     .flex_shrink_0()
                     .font_family(in.look.code_family)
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
  // This column takes the spare width and may shrink below its text, while the buttons keep their
  // size, so long texts are cut before a button is.
  Element left = div().flex().flex_col().gap(px(2)).flex_1().min_w_0().child(std::move(first));
  if (look.status) {
    // The id goes on the text before the dot is added, so the status is found under the same id
    // with or without a dot.
    Element status =
        render_port_status(in.look, look.status->text, tone_color(t, look.status->tone))
            .id(fmt::format("korvo-ports-status-{}", port));
    if (look.status->dot) {
      // The old element is moved into the new one before the assignment replaces it, so the text
      // ends up inside the wrapper beside the dot.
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
  // Buttons appear in the order in which the look lists its actions.
  for (const PortAction action : look.actions) buttons.child(action_button(in, row, look, action));

  Element line = div()
                     .flex()
                     .items_center()
                     .gap(rem(0.5))
                     .min_w_0()
                     .child(std::move(left))
                     .child(std::move(buttons));
  Element content = div().flex().flex_col().min_w_0().px(rem(0.5)).child(std::move(line));
  // The open row is remembered by port number alone. The upkeep clears the expanded flag on an
  // endpoint switch; otherwise opening 3000 on one machine would also show 3000 open on the next.
  if (tab.expanded && tab.expanded_port == port) content.child(details_block(in.look, row));
  return style::tinted_child(div()
                                 .id(fmt::format("korvo-ports-row-{}", port))
                                 .flex()
                                 .flex_col()
                                 .py(px(kRowPadding))
                                 .cursor_pointer()
                                 .child(std::move(content)),
                             style::Rgba{0, 0, 0, 0}, t.panel_dim, 2)
      .on_click(send(in, RowClicked{port}));
}

Element render_open_in_browser(const PortsInputs& in, std::uint16_t port,
                               std::uint16_t local_port) {
  // The two ports can differ: if port 3000 of a machine is forwarded to local port 3001, the id
  // ends in 3000 and the command carries 3001.
  return chip(in.look, fmt::format("korvo-ports-open-{}", port), "external-link", "Open in browser")
      .on_click(button_click(in, OpenPressed{local_port}));
}

Element render_port_status(const PortsLook& look, std::string text, style::Rgba color) {
  // No id is set here; the caller adds one. At interface size 13 the text is 12 px.
  return korvo_ui::text(std::move(text))
      .min_w_0()
      .overflow_hidden()
      .whitespace_nowrap()
      .text_ellipsis()
      .text_size(px(sized(look.ui_size, -1)))
      .text_color(to_hsla(color));
}

}  // namespace korvo::gui::ports_tab
