/*
 * Builds a centred column in the theme's muted colour and picks its lines from the view's
 * connection state at the time of the call; the view is only read.
 */
#include "korvo/gui/window/panes/pane_placeholder.h"

#include "korvo/gui/style/text_scale.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/connection.h"

namespace korvo::gui {

using korvo_ui::div;
using korvo_ui::px;
using korvo_ui::text;

korvo_ui::Element render_pane_placeholder(const KorvoView& view) {
  const auto scale = style::text_scale_for(view.settings.ui_font_size);
  auto placeholder = div()
                         .id("korvo-pane-placeholder")
                         .flex()
                         .flex_col()
                         .size_full()
                         .items_center()
                         .justify_center()
                         .gap(px(8))
                         .px(px(24))
                         .text_center()
                         .text_color(style::to_hsla(view.theme.muted));
  // A connection alone is not enough: until the session is attached as well, the status text is
  // shown with the update hint under it, in a text size derived from the user's interface font
  // size.
  if (view.connection && view.session_attached) {
    placeholder.child(text("Waiting for the daemon's first frame…"));
  } else {
    placeholder.child(div().id("korvo-pane-status").child(text(view.status_text)));
    placeholder.child(div()
                          .text_size(px(scale.fifth))
                          .child(text("Settings → Updates can update the Dasko daemon.")));
  }
  return placeholder;
}

}  // namespace korvo::gui
