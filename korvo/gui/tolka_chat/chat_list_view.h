// korvo/gui/tolka_chat/chat_list_view.h — the chat page's line list over ChatState's list state:
// one item per ChatRow, the row of its head line (chat_row.h) in columns of time, name and text,
// and under a line with answers the link that opens its reply thread ("2 replies"). The rows are
// virtual: only those near the viewport are built each frame.
//   page.child(tolka_chat::render_chat_list(state, {look, font_size, actions}).flex_1());
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "korvo/gui/markdown/render.h"
#include "korvo/gui/tolka_chat/chat_row.h"
#include "korvo_ui/element.h"

namespace korvo::gui::tolka_chat {

struct ChatState;

// The page's five text sizes from the interface font size s, each at least 8 px: s + 9, s + 2,
// s, s − 1, s − 2.
TextSizes chat_text_sizes(float font_size);
// The width of an average character at the row text's size (the fourth): 0.62 × it.
float char_width(const TextSizes& sizes);

// What the list draws with besides the page's record.
struct ChatListInputs {
  markdown::MarkdownLook look;  // theme, interface and monospace families, corner radius
  float font_size = 14;         // the interface font size
  RowActions actions;
};

// What one frame's list items read: the rows' inputs, the rows and who answered which line.
struct ListShown {
  RowsShown rows_shown;
  std::vector<ChatRow> rows;
  ReplyGroups replies;
  TextSizes sizes{};
  ColumnWidths widths;
};

ListShown list_shown(const ChatState& state, ChatListInputs in);

// The list item at `index`: the row frame around the line's row and, when the line has answers
// (not tool items, not empty), its replies link "korvo-tolka-thread-{id}". Empty past the rows.
korvo_ui::Element line_list_item(const ListShown& shown, std::size_t index);

// The number of answers under the line at `line` that the link counts.
std::size_t reply_count(const ChatSocial& snapshot, const ReplyGroups& replies, std::size_t line);

korvo_ui::Element render_chat_list(const ChatState& state, ChatListInputs in);

}  // namespace korvo::gui::tolka_chat
