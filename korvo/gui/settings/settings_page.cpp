// korvo/gui/settings/settings_page.cpp — the Settings page's frame: the header with its back
// button, the scrolling column of the nine sections in their order (the identity section only
// while remote access is on and has answered, the relay section while it is on) and the status
// line under them.
#include <utility>

#include "korvo/gui/remote_access/snapshot.h"
#include "korvo/gui/settings/settings_rows.h"
#include "korvo/gui/settings/settings_sections.h"
#include "korvo/gui/settings/settings_window.h"
#include "korvo/gui/settings/settings_window_state.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::settings_page {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using korvo_ui::text;
using remote_access::ConnectorPhase;
using style::to_hsla;

constexpr float kSectionGap = 24;

Element header(KorvoView& v) {
  return div().flex().items_center().flex_shrink_0().py(rem(0.75)).px(rem(1)).child(
      page_button(v, "korvo-settings-back", "‹ Back", style::ButtonKind::Primary, text_size(v, 1))
          .on_click(view_click_action(
              v.self, [](KorvoView& v, korvo_ui::Context& cx) { close_page(v, cx); })));
}

Element status_line(const KorvoView& v, std::string notice) {
  return div()
      .id("korvo-settings-status")
      .flex_shrink_0()
      .border_t(1)
      .border_color(to_hsla(v.theme.border))
      .py(rem(0.5))
      .px(rem(1))
      .text_size(px(text_size(v, 2)))
      .text_color(to_hsla(v.theme.muted))
      .child(text(std::move(notice)));
}

// The sections in the page's order.
Element sections(KorvoView& v, korvo_ui::Window& window) {
  const ConnectorPhase phase = v.remote_access.phase;
  Element column = div().flex().flex_col().gap(px(kSectionGap)).py(rem(0.75)).px(rem(1.5));
  column.child(render_remote_access_section(v));
  if (phase != ConnectorPhase::Off && v.remote_access.status) {
    column.child(render_identity_section(v));
  }
  if (phase != ConnectorPhase::Off) column.child(render_relay_section(v, window));
  column.child(render_menu_bar_section(v));
  column.child(render_sidebar_section(v));
  column.child(render_github_section(v));
  column.child(section_card(v, "REMOTE MACHINES")
                   .id("korvo-settings-machines")
                   .child(render_machines_section(v)));
  column.child(section_card(v, "ABOUT KORVO")
                   .id("korvo-settings-about-korvo")
                   .child(render_updates_section(v, window)));
  column.child(section_card(v, "ABOUT DASKO")
                   .id("korvo-settings-about-dasko")
                   .child(render_daemon_section(v)));
  return column;
}

}  // namespace

Element render_settings(KorvoView& v, korvo_ui::Window& window) {
  const SettingsWindow& page = v.pages.get<SettingsWindow>();
  if (!page.open) return div();
  Element frame = div()
                      .size_full()
                      .flex()
                      .flex_col()
                      .bg(to_hsla(v.theme.bg))
                      .child(header(v))
                      .child(div()
                                 .id("korvo-settings-page")
                                 .flex_1()
                                 .min_h_0()
                                 .overflow_y_scroll()
                                 .child(sections(v, window)));
  if (page.notice && !page.notice->empty()) frame.child(status_line(v, *page.notice));
  return frame;
}

}  // namespace korvo::gui::settings_page
