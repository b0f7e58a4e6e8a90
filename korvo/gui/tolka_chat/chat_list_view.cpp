#include "korvo/gui/tolka_chat/chat_list_view.h"

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "korvo/gui/style/theme.h"
#include "korvo/gui/tolka_chat/chat_state.h"
#include "korvo/gui/tolka_social/chat_text.h"

namespace korvo::gui::tolka_chat {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

// An average character of the interface font is about this share of its size.
constexpr float kCharacterWidth = 0.6f;

// What a frame's rows read: the state may change before the list lays the rows out.
struct RowsShown {
  std::shared_ptr<const ChatSocial> snapshot;
  std::vector<ChatRow> rows;
  std::string own_label;
  std::string peer_label;
  float name_column = 0;
  style::Rgba fg, muted;
};

Element render_row(const RowsShown& shown, std::size_t index) {
  const ChatRow& row = shown.rows[index];
  if (!shown.snapshot || row.line >= shown.snapshot->lines.size()) return div();
  const TranscriptItem& line = shown.snapshot->lines[row.line];
  return div()
      .id(fmt::format("korvo-tolka-line-{}", line.id))
      .flex()
      .flex_row()
      .gap(px(8))
      .px(px(12))
      .py(px(2))
      .child(div()
                 .flex_none()
                 .w(px(shown.name_column))
                 .font_bold()
                 .text_color(to_hsla(shown.muted))
                 .child(korvo_ui::text(line_prefix(line, shown.own_label, shown.peer_label))))
      .child(div()
                 .flex_1()
                 .min_w_0()
                 .whitespace_nowrap()
                 .text_color(to_hsla(shown.fg))
                 .child(korvo_ui::text(line.text)));
}

}  // namespace

Element render_chat_list(const ChatState& state, const style::Theme& theme, float font_size) {
  auto shown = std::make_shared<RowsShown>(
      RowsShown{state.snapshot, state.rows, state.own_label, state.peer_label,
                static_cast<float>(state.name_width) * font_size * kCharacterWidth, theme.fg,
                theme.muted});
  return korvo_ui::list(state.list, [shown](std::size_t index, korvo_ui::Window&) {
           return index < shown->rows.size() ? render_row(*shown, index) : div();
         })
      .id("korvo-tolka-lines");
}

}  // namespace korvo::gui::tolka_chat
