/*
 * Draws the chat's lines as a virtual list. list_shown gathers what one render needs from
 * ChatState and the caller's inputs into a single ListShown, working out text sizes and column
 * widths on the way. render_chat_list shares that value with the list's callback, which calls
 * line_list_item for each index the list asks for. An item is the framed row of its head line,
 * followed by a replies link when reply_count finds answers to count.
 */
#include "korvo/gui/tolka_chat/chat_list_view.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "korvo/gui/style/theme.h"
#include "korvo/gui/tolka_chat/chat_lines.h"
#include "korvo/gui/tolka_chat/chat_state.h"

namespace korvo::gui::tolka_chat {
namespace {

using korvo_client::tolka::Activity;
using korvo_client::tolka::ItemRole;
using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

constexpr float kMinTextSize = 8;
constexpr float kCharWidthShare = 0.62f;
constexpr float kTimeColumnChars = 5;
// The link starts this far past the name column, under the line's text.
constexpr float kReplyLinkIndent = 20;
constexpr float kOuterPadding = 8;

Element replies_link(const ListShown& shown, const TranscriptItem& line, std::size_t count) {
  const auto& theme = shown.rows_shown.look.theme;
  // The line whose replies are the current target has its link in bold.
  const bool target = shown.rows_shown.reply_target == line.id;
  Element link =
      div()
          .id(fmt::format("korvo-tolka-thread-{}", line.id))
          .ml(px(shown.widths.time + shown.widths.name + kReplyLinkIndent))
          .self_start()
          .cursor_pointer()
          .text_color(to_hsla(theme.accent))
          .hover([fg = to_hsla(theme.fg)](korvo_ui::Style& s) { s.text_color(fg); })
          .child(korvo_ui::text(count == 1 ? "1 reply" : fmt::format("{} replies", count)));
  if (target) link.font_weight(700);
  // Without an open_thread action the link is drawn but does nothing. The handler holds its own
  // copies of the action and the id, because a click comes after the references passed in here may
  // have ended.
  if (shown.rows_shown.actions.open_thread)
    link.on_click([open = shown.rows_shown.actions.open_thread, id = line.id](
                      const korvo_ui::ClickEvent&, korvo_ui::EventContext&) { open(id); });
  return link;
}

}  // namespace

// For s = 9 the sizes are 18, 11, 9, 8 and 8: the last would be 7 and is raised.
TextSizes chat_text_sizes(float s) {
  auto at_least = [](float v) { return std::max(v, kMinTextSize); };
  return {at_least(s + 9), at_least(s + 2), at_least(s), at_least(s - 1), at_least(s - 2)};
}

float char_width(const TextSizes& sizes) { return kCharWidthShare * sizes[3]; }

// replies is keyed by the head's line index and holds the indexes of the lines under it. Tool
// lines and empty ones are left out, so a group with entries can still count 0 and get no link.
std::size_t reply_count(const ChatSocial& snapshot, const ReplyGroups& replies, std::size_t line) {
  const auto it = replies.find(line);
  if (it == replies.end()) return 0;
  return static_cast<std::size_t>(std::ranges::count_if(it->second, [&](std::size_t i) {
    // The range check must stay first, as it guards the two reads of lines[i] after it.
    return i < snapshot.lines.size() && snapshot.lines[i].role != ItemRole::Tool &&
           !snapshot.lines[i].text.empty();
  }));
}

ListShown list_shown(const ChatState& state, ChatListInputs in) {
  ListShown shown;
  RowsShown& r = shown.rows_shown;
  r.snapshot = state.snapshot;
  r.own_label = state.own_label;
  r.peer_label = state.peer_label;
  r.agent_thread = is_agent_thread(state.thread);
  r.working = state.activity == static_cast<std::uint8_t>(Activity::Working);
  r.result_of = state.result_of;
  r.expanded_calls = state.expanded_calls;
  r.reply_target = state.reply_target;
  r.md_cache = state.md_cache;
  r.look = std::move(in.look);
  r.actions = std::move(in.actions);
  shown.rows = state.rows;
  shown.replies = state.replies;
  shown.sizes = chat_text_sizes(in.font_size);
  const float cw = char_width(shown.sizes);
  // At font size 14 the row text is 13 px and a character 0.62 × 13 = 8.06 px, so the time column
  // is 40.3 px wide. The name column gets one character more than name_width as a gap: a width of
  // 4 also gives 40.3 px.
  shown.widths = {kTimeColumnChars * cw, static_cast<float>(state.name_width + 1) * cw};
  return shown;
}

Element line_list_item(const ListShown& shown, std::size_t index) {
  const RowsShown& r = shown.rows_shown;
  // The order matters: the index is checked before rows is read and the snapshot before it is
  // dereferenced. A row whose head is past the snapshot's lines gives an empty item too.
  if (index >= shown.rows.size() || !r.snapshot ||
      shown.rows[index].line >= r.snapshot->lines.size())
    return div();
  const std::size_t at = shown.rows[index].line;
  const TranscriptItem& line = r.snapshot->lines[at];
  // The first row has 8 px above it and the last 8 px below, all other edges 1 px; a single row
  // gets 8 px on both sides.
  Element frame = div()
                      .flex()
                      .flex_col()
                      .w_full()
                      .font_family(r.look.ui_family)
                      .text_size(px(shown.sizes[3]))
                      .text_color(to_hsla(r.look.theme.fg))
                      .pt(px(index == 0 ? kOuterPadding : 1))
                      .pb(px(index + 1 == shown.rows.size() ? kOuterPadding : 1))
                      .px(korvo_ui::rem(0.5))
                      .child(render_row(r, line, shown.sizes, shown.widths, RowLayout::Columns));
  // Looked up by the line's index, not the row's: the two differ as soon as an earlier line has
  // folded.
  if (const std::size_t count = reply_count(*r.snapshot, shown.replies, at); count > 0)
    frame.child(replies_link(shown, line, count));
  return frame;
}

Element render_chat_list(const ChatState& state, ChatListInputs in) {
  // The list calls back after this function has returned, so the callback shares ownership of the
  // data instead of referring to a local.
  auto shown = std::make_shared<const ListShown>(list_shown(state, std::move(in)));
  return korvo_ui::list(state.list,
                        [shown](std::size_t index, korvo_ui::Window&) {
                          return line_list_item(*shown, index);
                        })
      .id("korvo-tolka-lines");
}

}  // namespace korvo::gui::tolka_chat
