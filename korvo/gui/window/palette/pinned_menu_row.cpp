/*
 * Builds one pin's row together with its click, right press and drag and drop. Each closure holds
 * its own copy of the pin, so it outlives the list the draw was made from and names a workspace,
 * not a position. Clicks and drops reach the view through its listener helpers, change its state
 * and notify it; a drop also saves the settings.
 */
#include "korvo/gui/window/palette/pinned_menu_row.h"

#include <algorithm>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/window/palette/palette_entries.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/root/sidebar_tip.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/session/command_workers.h"
#include "korvo/gui/window/session/endpoint_view.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/settings.h"

namespace korvo::gui::palette {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using pinned::PinDrag;
using settings::SavedWorkspace;
using style::to_hsla;

// At least 8 however small the interface font: 13 gives 11, 9 gives 8.
float machine_text_size(const KorvoView& v) { return std::max(v.settings.ui_font_size - 2, 8.0f); }

// Session, endpoint and path make a pin's identity. The name isn't compared, so two pins that
// differ in name alone count as the same row.
bool same(const SavedWorkspace& a, const SavedWorkspace& b) {
  return a.matches(b.session, b.endpoint, b.path);
}

Element drag_preview(const SavedWorkspace& w, const style::Theme& theme) {
  return div()
      .px(px(8))
      .py(px(4))
      .rounded(px(style::corner_radius()))
      .bg(to_hsla(theme.panel))
      .border_1()
      .border_color(to_hsla(theme.border))
      .text_color(to_hsla(theme.panel_fg))
      .child(korvo_ui::text(workspace_title(w)));
}

}  // namespace

Element pinned_row(KorvoView& v, std::size_t k, const SavedWorkspace& w,
                   const PinnedMenuListeners& on) {
  const std::string title = workspace_title(w);
  // A pin on this computer is looked up with no endpoint, one on another machine with its id, such
  // as "m1".
  const std::optional<std::string> endpoint =
      w.endpoint == kLocalEndpoint ? std::nullopt : std::optional<std::string>(w.endpoint);
  const SidebarTip tip{title,
                       v.theme.panel_fg,
                       {{session_display_name(v, endpoint, w.path), v.theme.muted}},
                       v.theme.panel};
  // The row takes the width the unpin button leaves. min_w_0, here and around the title, lets both
  // shrink below the text's own width, so a long title is truncated instead of pushing the machine
  // label and the button out.
  Element row =
      div()
          .id(fmt::format("korvo-pinned-{}", k))
          .flex()
          .flex_row()
          .items_center()
          .flex_1()
          .min_w_0()
          .h(px(28))
          .px(rem(0.5))
          .gap(rem(0.5))
          .rounded(px(style::corner_radius()))
          .cursor_pointer()
          .text_size(px(v.settings.ui_font_size))
          .text_color(to_hsla(v.theme.panel_fg))
          .hover([fill = to_hsla(v.theme.panel)](korvo_ui::Style& s) { s.bg(fill); })
          .child(style::icon("folder-bookmark").size(px(14)).text_color(to_hsla(v.theme.muted)))
          .child(div().flex_1().min_w_0().child(korvo_ui::text(title).truncate()))
          .tooltip([tip](korvo_ui::Window&) { return render_sidebar_tip(tip); })
          .on_click(view_click(v.self,
                               [w](KorvoView& view, korvo_ui::Context& cx) {
                                 // The menu closes whatever comes of the opening, as no result is
                                 // looked at.
                                 view.overlays.pinned_open = false;
                                 open_saved_workspace(view, cx, w);
                                 cx.notify();
                               }))
          .on_mouse_down(korvo_ui::MouseButton::Right, on.right_press(w))
          .on_drag(PinDrag{w},
                   [w, theme = v.theme](korvo_ui::Window&) { return drag_preview(w, theme); })
          .drag_over_if<PinDrag>(
              [w](const PinDrag& d) { return !same(d.workspace, w); },
              [fill = to_hsla(v.theme.panel)](korvo_ui::Style& s) { s.bg(fill); })
          .on_drop<PinDrag>(view_listener(v.self, [w](KorvoView& view, korvo_ui::Context& cx,
                                                      const PinDrag& d, korvo_ui::EventContext&) {
            // The dragged pin comes first, the one dropped on second: with A, B, C, D, dropping A
            // on C gives B, C, A, D. A row isn't highlighted under its own drag, but a drop there
            // still gets this far and leaves the order unchanged.
            view.settings.move_pinned_workspace(d.workspace, w);
            view.save_settings();
            cx.notify();
          }));
  // Added last, so it stands to the right of the title. It never shrinks and is cut at 84 px,
  // which leaves the rest of the row to the title.
  if (auto label = pinned_machine_label(v.machines, w)) {
    row.child(div()
                  .flex_none()
                  .max_w(px(84))
                  .text_size(px(machine_text_size(v)))
                  .text_color(to_hsla(v.theme.muted))
                  .child(korvo_ui::text(*label).truncate()));
  }
  return row;
}

}  // namespace korvo::gui::palette
