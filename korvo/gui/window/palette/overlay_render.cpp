/*
 * Puts the open overlays on the window's root element, reading from the view at each render which
 * of them are open. Most are built by their own render functions; quick open's box is put together
 * here from the workspace's file listing, the matched results and the picker's highlight. Its
 * frame adds the backdrop and the press handling that closes it.
 */
#include "korvo/gui/window/palette/overlay_render.h"

#include <algorithm>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/dialogs/confirm_prompt.h"
#include "korvo/gui/window/palette/palette_box.h"
#include "korvo/gui/window/palette/palette_commands.h"
#include "korvo/gui/window/palette/palette_open.h"
#include "korvo/gui/window/palette/palette_state.h"
#include "korvo/gui/window/palette/quick_open.h"
#include "korvo/gui/window/palette/pinned_menu.h"
#include "korvo/gui/window/palette/session_switcher.h"
#include "korvo/gui/window/palette/workspace_picker.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/root/popover_listeners.h"
#include "korvo/gui/window/root/shared_handlers.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/walk.h"
#include "korvo_ui/window.h"

namespace korvo::gui {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

constexpr float kBoxWidth = 560;
constexpr float kBoxMaxHeight = 440;
// With the query row's 44 px the list comes to 404, which leaves 36 of the box's 440 px for the
// borders and the note about a cut listing.
constexpr float kListMaxHeight = 360;

// The box over a backdrop whose press closes the overlay.
Element overlay_box_frame(KorvoView& v, std::string id, Element box, void (*close)(KorvoView&)) {
  box.id(std::move(id))
      .w(px(kBoxWidth))
      .max_h(px(kBoxMaxHeight))
      .flex()
      .flex_col()
      .overflow_hidden()
      .rounded(px(style::corner_radius() * 4 / 3))
      .border_1()
      .border_color(to_hsla(v.theme.border))
      .bg(to_hsla(v.theme.sidebar_bg))
      .on_mouse_down(korvo_ui::MouseButton::Left,
                     [](const korvo_ui::MouseDownEvent&, korvo_ui::EventContext& cx) {
                       // Keeps a press inside the box from reaching the backdrop behind it, whose
                       // handler would close the overlay.
                       cx.stop_propagation();
                     });
  Element backdrop =
      div()
          .size_full()
          .flex()
          .justify_center()
          .pt(px(80))
          .on_mouse_down(korvo_ui::MouseButton::Left,
                         view_listener(v.self, [close](KorvoView& view, korvo_ui::Context& cx,
                                                       auto&&...) {
                           // The close function gets no context, so the redraw is asked for here.
                           close(view);
                           cx.notify();
                         }))
          .child(std::move(box));
  // Absolute with zero inset, the backdrop covers the whole window, so a press anywhere outside
  // the box lands on it.
  return korvo_ui::deferred(std::move(backdrop), kPromptLayer).absolute().inset(px(0));
}

Element overlay_message(const KorvoView& v, std::string text) {
  return palette_message_row(v.settings.ui_font_size, to_hsla(v.theme.muted), std::move(text));
}

// Shows one of four states, and the order of the tests matters: a failure counts only while there
// is no listing, so files that have already been read stay on show after a later error.
Element quick_open_box(KorvoView& v, korvo_ui::Window& window) {
  Element box = div().child(palette_query_row(v, window, v.fields.quick_open));
  const auto& list = v.palette.quick_open;
  const auto listing = current_workspace_listing(v);
  if (!listing && list.failed) {
    box.child(overlay_message(v, fmt::format("Could not list files: {}", *list.failed)));
  } else if (!listing) {
    box.child(overlay_message(v, "Reading files…"));
  } else if (list.shown == 0) {
    box.child(overlay_message(v, "No matching files"));
  } else {
    // The note is set two points smaller than the interface text but not below 8: a size of 14
    // gives 12, and 9 gives 8.
    if (list.truncated) {
      box.child(palette_message_row(
          std::max(v.settings.ui_font_size - 2, 8.0f), to_hsla(v.theme.muted),
          fmt::format("Showing the first {} files", korvo_client::walk::kFileLimit)));
    }
    Element rows = div()
                       .id("korvo-quick-open-list")
                       .p(px(4))
                       .max_h(px(kListMaxHeight))
                       .overflow_y_scroll()
                       .track_scroll(v.palette.quick_open_scroll);
    // The selection can lie past the end after the results have shrunk: with 3 rows shown, a
    // stored 7 highlights row 2.
    const std::size_t highlighted = std::min(list.picker.selected, list.shown - 1);
    for (std::size_t row = 0; row < list.shown; ++row) {
      const std::size_t index = list.results[row];
      // Results are positions in the file list. One that lies beyond the current listing is
      // skipped instead of read out of bounds, and the other rows keep their numbers, so the
      // highlight still matches.
      if (index >= listing->files->size()) continue;
      rows.child(render_quick_open_row(v, row, index, (*listing->files)[index], row == highlighted));
    }
    box.child(std::move(rows));
  }
  return overlay_box_frame(v, "korvo-quick-open-enter", std::move(box), close_quick_open);
}

}  // namespace

// The checks are independent of each other, so several overlays can be added in one render.
// Children added later lie above earlier ones, which makes the order of these statements the
// stacking order.
void add_overlays(Element& root, KorvoView& v, korvo_ui::Window& window) {
  if (v.overlays.session_menu_open) root.child(palette::session_switcher::render(v, window));
  if (v.overlays.pinned_open) {
    const palette::PinnedMenuListeners listeners{
        .backdrop = pinned_backdrop_press(v.self),
        .right_press =
            [self = v.self](settings::SavedWorkspace w) {
              return pinned_entry_right_press(self, std::move(w));
            },
        .sort = on_sort_pinned(v.self)};
    root.child(palette::pinned_menu(v, window, listeners));
  }
  // Gives no element while the palette is closed, so the open check lies inside render_palette.
  if (auto palette = render_palette(v, window)) root.child(std::move(*palette));
  if (quick_open_is_open(v)) root.child(quick_open_box(v, window));
  // Last, above every other overlay.
  root.child(palette::workspace_picker::render(v, window,
                                               static_cast<float>(window.size().width()),
                                               static_cast<float>(window.size().height())));
}

}  // namespace korvo::gui
