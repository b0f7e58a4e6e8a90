/*
 * Puts an owned copy of the text into one full-width block, so the element does not depend on the
 * caller's view; no markup is interpreted.
 */
#include "korvo/gui/session_view/rich_text.h"

#include <string>

namespace korvo::gui::session_page {

korvo_ui::Element plain_rich_text(std::string_view text, style::Rgba color,
                                  const RichTextSizes& sizes) {
  return korvo_ui::div()
      .w_full()
      .whitespace_normal()
      .text_size(korvo_ui::px(sizes[2]))
      .text_color(style::to_hsla(color))
      .child(korvo_ui::text(std::string(text)));
}

}  // namespace korvo::gui::session_page
