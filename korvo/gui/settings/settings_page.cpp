// korvo/gui/settings/settings_page.cpp — the Settings page's frame: the header with its back
// button, the scrolling column of the nine sections in their order (the identity section only
// while remote access is on and has answered, the relay section while it is on) and the status
// line under them.
#include <utility>

#include "korvo/gui/remote_access/snapshot.h"
#include "korvo/gui/settings/settings_rows.h"
#include "korvo/gui/settings/settings_sections.h"

namespace korvo::gui::settings_page {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using korvo_ui::text;
using remote_access::ConnectorPhase;
using style::to_hsla;

// The title tabs come on top of this gap, since a card leaves room for its tab above itself: at
// interface size 9 two neighbouring cards stand 24 + 8 + 14 = 46 px apart, which the page's test
// measures.
constexpr float kSectionGap = 24;

Element header(const SettingsInputs& in) {
  return div().flex().items_center().flex_shrink_0().py(rem(0.75)).px(rem(1)).child(
      page_button(in.look, "korvo-settings-back", "‹ Back", style::ButtonKind::Primary,
                  text_size(in.look, 1))
          .on_click(on_press(in, BackPressed{})));
}

// Takes the notice by value so that its text can be moved into the element. The strip draws
// whatever it gets, even an empty text, so the caller decides whether there is anything to show.
Element status_line(const SettingsLook& look, std::string notice) {
  return div()
      .id("korvo-settings-status")
      .flex_shrink_0()
      .border_t(1)
      .border_color(to_hsla(look.theme.border))
      .py(rem(0.5))
      .px(rem(1))
      .text_size(px(text_size(look, 2)))
      .text_color(to_hsla(look.theme.muted))
      .child(text(std::move(notice)));
}

// The sections in the page's order.
Element sections(const SettingsInputs& in) {
  const ConnectorPhase phase = in.access.phase;
  Element column = div().flex().flex_col().gap(px(kSectionGap)).py(rem(0.75)).px(rem(1.5));
  column.child(render_remote_access_section(in));
  // Both halves are needed: a status can outlast the phase that brought it, so Off with an old
  // status must hide the identity, and Starting without a status has nothing to copy yet.
  if (phase != ConnectorPhase::Off && in.access.status) {
    column.child(render_identity_section(in));
  }
  // The relay fields need no status, so they can already be edited while the connector is
  // Starting.
  if (phase != ConnectorPhase::Off) column.child(render_relay_section(in));
  column.child(render_menu_bar_section(in));
  column.child(render_sidebar_section(in));
  column.child(render_github_section(in));
  // This render and the next two return only a card's body, so the card, its title and its id are
  // added here; the sections above are appended as they come.
  column.child(section_card(in.look, "REMOTE MACHINES")
                   .id("korvo-settings-machines")
                   .child(render_machines_section(in)));
  column.child(section_card(in.look, "ABOUT KORVO")
                   .id("korvo-settings-about-korvo")
                   .child(render_updates_section(in)));
  column.child(section_card(in.look, "ABOUT DASKO")
                   .id("korvo-settings-about-dasko")
                   .child(render_daemon_section(in)));
  return column;
}

}  // namespace

Element render_settings(const SettingsInputs& in) {
  // The scrolling child needs `min_h_0` beside `flex_1`: without it a flex item does not shrink
  // below its content, and the column would grow past the window instead of scrolling. The header
  // and the status line keep their height through `flex_shrink_0`.
  Element frame = div()
                      .size_full()
                      .flex()
                      .flex_col()
                      .bg(to_hsla(in.look.theme.bg))
                      .child(header(in))
                      .child(div()
                                 .id("korvo-settings-page")
                                 .flex_1()
                                 .min_h_0()
                                 .overflow_y_scroll()
                                 .child(sections(in)));
  // Appended last, so it sits below the scrolling area and stays in view at any scroll position.
  if (in.notice && !in.notice->empty()) frame.child(status_line(in.look, *in.notice));
  return frame;
}

}  // namespace korvo::gui::settings_page
