/*
 * Draws a message as rich text from its trimmed body and wraps it in a height-capped box only when
 * is_long_message finds that same body long. White space at the ends therefore counts toward
 * neither limit in a preview.
 */
#include "korvo/gui/overview/overview_preview.h"

#include <algorithm>
#include <string>

#include "korvo/gui/session_view/rich_text.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::overview {
namespace {

constexpr std::size_t kLongBytes = 700;
constexpr std::size_t kLongLines = 8;
constexpr float kCapOverU = 187;

}  // namespace

bool is_long_message(std::string_view text) {
  if (text.size() > kLongBytes) return true;
  // One more than the newlines: 7 of them make 8 lines, which is still short, and a newline at the
  // very end counts as starting one more line.
  return static_cast<std::size_t>(std::ranges::count(text, '\n')) + 1 > kLongLines;
}

korvo_ui::Element render_message_preview(const OverviewLook& look, std::string_view text,
                                         std::string_view id_prefix) {
  const std::string_view body = korvo_client::unicode::trim_white_space(text);
  const session_page::RichTextSizes sizes{look.size(4), look.size(2), look.size(0), look.size(-1),
                                          look.size(-2)};
  korvo_ui::Element rich = session_page::plain_rich_text(body, look.theme.panel_fg, sizes);
  if (!is_long_message(body)) return rich;
  return korvo_ui::div()
      .id(std::string(id_prefix) + "-capped")
      .w_full()
      .max_h(korvo_ui::px(look.size(kCapOverU)))
      .overflow_hidden()
      .child(std::move(rich));
}

}  // namespace korvo::gui::overview
