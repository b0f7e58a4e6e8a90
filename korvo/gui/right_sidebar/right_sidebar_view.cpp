// korvo/gui/right_sidebar/right_sidebar_view.cpp — the right sidebar's frame: its header, the tab
// on show with its footer, and the resize handle.
#include "korvo/gui/right_sidebar/right_sidebar_view.h"

#include <string>
#include <utility>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/highlights.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/tabs.h"

namespace korvo::gui::right_sidebar {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

// One pixel taller than with pane gaps, for the bottom line that header() then draws.
constexpr float kHeaderHeight = 41;
// With pane gaps the card's border stands in for the header's bottom line.
constexpr float kGapsHeaderHeight = 40;
// The handle lies inside the sidebar, over the leftmost pixels of its content, and takes no room
// in the layout.
constexpr float kHandleWidth = 6;
constexpr float kHeaderIconSize = 14;
constexpr float kFrameIconSize = 12;
constexpr float kGlideAlpha = 0.08f;

// Builds a click handler that hands `command` to the sink. Both are captured by copy, because the
// click comes after the frame's inputs are gone; holding on to `in` would leave a dangling
// reference.
auto send(const FrameInputs& in, FrameCommand command) {
  return [on = in.on, command](const korvo_ui::ClickEvent&, korvo_ui::EventContext& ecx) {
    on(command, ecx);
  };
}

// Built from the tab's name, which is also what the settings store, and not from its label, so a
// change of wording leaves the id alone.
std::string tab_id(RightSidebarTab tab) {
  return "korvo-right-tab-" + std::string(right_sidebar_tab_name(tab));
}

Element frame_icon(const FrameInputs& in, std::string_view name, float size) {
  return style::icon(name).size(px(size)).text_color(to_hsla(in.theme.muted));
}

// A 26 × 26 header button around `content`.
Element header_button(const FrameInputs& in, std::string id, bool selected, bool enabled,
                      Element content) {
  return style::icon_toggle_frame(std::move(id), selected, enabled, in.theme)
      .child(std::move(content));
}

// Consumes the button and returns it with the tooltip attached, so callers must go on with the
// returned element.
Element with_tooltip(const FrameInputs& in, Element button, std::string text) {
  return std::move(button).tooltip(style::text_tooltip(in.theme, std::move(text), in.ui_size));
}

// Drawn disabled at either end of the history, yet still clicked: the step then finds nothing.
Element history_button(const FrameInputs& in, bool forward) {
  const bool enabled = forward ? in.can_step_forward : in.can_step_back;
  Element button =
      header_button(in, forward ? "korvo-right-forward" : "korvo-right-back", false, enabled,
                    frame_icon(in, forward ? "chevron-right" : "chevron-left", kHeaderIconSize));
  // Only a step that can be taken explains itself; the click handler below is attached in both
  // cases.
  if (enabled) button = with_tooltip(in, std::move(button), forward ? "Forward" : "Back");
  return std::move(button).on_click(send(in, HistoryStepped{forward}));
}

// A tab that cannot be chosen is drawn disabled; another is drawn selected in its place.
Element tab_strip(const FrameInputs& in) {
  // The highlight and each enabled tab must be given this same target, as it is their only link:
  // the highlight is placed by it and not by a position computed here.
  const style::GlideTarget glide = style::make_glide_target();
  const float font = style::sized(in.ui_size, -2);
  // The strip takes the width the header's buttons leave over. It may shrink below its tabs' width
  // and then scrolls sideways, so the buttons keep their place in a narrow sidebar. The highlight
  // is the first child, so the tabs are drawn over it.
  Element strip = div()
                      .id("korvo-right-tabs-scroll")
                      .relative()
                      .flex()
                      .flex_row()
                      .items_center()
                      .gap(px(4))
                      .flex_1()
                      .min_w_0()
                      .overflow_x_scroll()
                      .child(style::glide_highlight("korvo-right-tab-glide",
                                                    in.theme.panel_fg.with_alpha(kGlideAlpha),
                                                    glide, 0, in.theme.border, 4, false));
  for (const StripTab& tab : in.strip) {
    std::string label(right_sidebar_tab_label(tab.tab));
    // A disabled tab gets neither the glide target nor a click handler, so it cannot draw the
    // highlight or send TabShown.
    if (!tab.enabled) {
      strip.child(style::tab_disabled(tab_id(tab.tab), std::move(label), in.theme, font));
      continue;
    }
    strip.child(
        style::strip_tab(tab_id(tab.tab), std::move(label), tab.shown, glide, in.theme, font)
            .on_click(send(in, TabShown{tab.tab})));
  }
  return strip;
}

// Takes the inputs by mutable reference because it moves the Browser badge and the Ports icon out
// of them. It can therefore run only once for a set of inputs, and nothing after it may use those
// two elements.
Element header(FrameInputs& in) {
  // Browser and Ports are chosen by buttons, so their selected look comes straight from the picked
  // tab and not from the strip's `shown` flags.
  const bool on_browser = in.selected == RightSidebarTab::Browser;
  const bool on_ports = in.selected == RightSidebarTab::Ports;
  // The window manager draws the window's buttons outside the window, so the header leaves no
  // room for them.
  Element row = div()
                    .id("korvo-right-header")
                    .flex()
                    .flex_row()
                    .items_center()
                    .flex_none()
                    .gap(px(4))
                    .h(px(in.pane_gaps ? kGapsHeaderHeight : kHeaderHeight))
                    .pl(px(8))
                    .pr(px(8));
  if (!in.pane_gaps) row.border_b(1).border_color(to_hsla(in.theme.border));
  // The two history steps stand at the left, and the strip between them and the other four buttons
  // grows, which pushes those four to the right edge. Expand and close are never drawn as
  // selected; expand shows its state by changing its icon.
  row.child(history_button(in, false))
      .child(history_button(in, true))
      .child(tab_strip(in))
      .child(with_tooltip(in,
                          header_button(in, "korvo-right-sidebar-browser", on_browser, true,
                                        std::move(in.browser_badge)),
                          "Browser")
                 .on_click(send(in, BrowserToggled{})))
      .child(with_tooltip(in,
                          header_button(in, "korvo-right-sidebar-ports", on_ports, true,
                                        std::move(in.ports_icon)),
                          in.ports_title)
                 .on_click(send(in, PortsToggled{})))
      .child(header_button(in, "korvo-right-sidebar-expand", false, true,
                           frame_icon(in, in.expanded ? "minimize" : "maximize", kFrameIconSize))
                 .on_click(send(in, ExpandToggled{})))
      .child(header_button(in, "korvo-right-sidebar-close", false, true,
                           frame_icon(in, "x", kFrameIconSize))
                 .on_click(send(in, ClosePressed{})));
  return row;
}

// The height follows the interface font size, unlike the header's fixed one. The held element is
// pushed to the right end.
Element footer_bar(const FrameInputs& in, Element held) {
  return div()
      .id("korvo-right-footer")
      .flex()
      .flex_row()
      .items_center()
      .justify_end()
      .flex_none()
      .h(px(style::sized(in.ui_size, 31)))
      .px(px(12))
      .border_t(1)
      .border_color(to_hsla(in.theme.border))
      .child(std::move(held));
}

// A press starts a drag of the width; the root's splitter tracker follows it and saves the width
// on release.
Element resize_handle(const FrameInputs& in) {
  return div()
      .id("korvo-right-sidebar-handle")
      .absolute()
      .top(px(0))
      .bottom(px(0))
      .left(px(0))
      .w(px(kHandleWidth))
      .cursor(korvo_ui::CursorStyle::ResizeLeftRight)
      .on_mouse_down(korvo_ui::MouseButton::Left, [on = in.on](const korvo_ui::MouseDownEvent& down,
                                                               korvo_ui::EventContext& ecx) {
        // Without this the press would travel on to the sidebar's own handler and send
        // SidebarPressed as well, so grabbing the handle could also move the focus.
        ecx.stop_propagation();
        // Only x is sent, since the width depends on sideways movement alone.
        on(ResizePressed{static_cast<float>(down.position.x())}, ecx);
      });
}

}  // namespace

// Takes the inputs by value and uses them up: the header, content and footer are moved into the
// tree. What must outlive the call, the command sink, is copied into each handler.
Element render_right_sidebar_frame(FrameInputs in) {
  Element sidebar = div()
                        .id("korvo-right-sidebar")
                        .absolute()
                        .top(px(0))
                        .bottom(px(0))
                        .right(px(in.offset))
                        .w(px(in.width))
                        .flex()
                        .flex_col()
                        .overflow_hidden()
                        .bg(to_hsla(in.background))
                        .border_color(to_hsla(in.theme.border));
  // As a card the sidebar has a border on all sides and round corners; otherwise it touches the
  // window's edges and needs only the line at its left.
  if (in.pane_gaps) {
    sidebar.border(1).rounded(px(style::corner_radius()));
  } else {
    sidebar.border_l(1);
  }
  // The area is added even when there is no content, because it fills the height between header
  // and footer and so keeps the footer at the bottom. The zero minimum sizes let it shrink below
  // its content's size, so long content cannot push the footer out.
  Element area = div().id("korvo-right-content").flex_1().min_h_0().min_w_0().relative();
  if (in.content) area.child(*std::move(in.content));
  sidebar.child(header(in)).child(std::move(area));
  if (in.footer) sidebar.child(footer_bar(in, *std::move(in.footer)));
  // Last, so that it takes the presses over the content's edge.
  sidebar.child(resize_handle(in));
  // Presses on the header, content and footer arrive here as well, unless a handler further in
  // stops them as the resize handle does. SidebarPressed can thus come along with another command.
  return std::move(sidebar).on_mouse_down(
      korvo_ui::MouseButton::Left,
      [on = in.on](const korvo_ui::MouseDownEvent&, korvo_ui::EventContext& ecx) {
        on(SidebarPressed{}, ecx);
      });
}

}  // namespace korvo::gui::right_sidebar
