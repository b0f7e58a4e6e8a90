/*
 * Draws one line of the chat and the replies to it as a side pane. The state holds the root by
 * line ID, while the reply groups go by index, so each render first looks up the root in the
 * current snapshot and draws nothing if it is not there. thread_lines then picks the rows, and
 * each reply is drawn without its quote. The pane changes no state itself: its clicks go to the
 * caller's actions, and close_reply_thread undoes what opening left behind.
 */
#include "korvo/gui/tolka_chat/chat_reply_pane.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/tolka_chat/chat_captions.h"
#include "korvo/gui/tolka_chat/chat_lines.h"
#include "korvo/gui/tolka_chat/chat_state.h"

namespace korvo::gui::tolka_chat {
namespace {

using korvo_client::tolka::ItemRole;
using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

// The index holds for this snapshot only, so it is looked up anew for each render; the ID is what
// survives a reload.
std::optional<std::size_t> root_index(const ChatState& state) {
  if (!state.reply_target || !state.snapshot) return std::nullopt;
  const auto& lines = state.snapshot->lines;
  const auto it = std::ranges::find(lines, *state.reply_target, &TranscriptItem::id);
  if (it == lines.end()) return std::nullopt;
  return static_cast<std::size_t>(it - lines.begin());
}

// A reply as the pane draws it: its own words, without the quote the root above already shows.
TranscriptItem without_quote(const TranscriptItem& line, bool agent_thread) {
  // Works on a copy, as the snapshot is shared and const. A line that split_reply finds no quote
  // in is drawn as it is.
  TranscriptItem shown = line;
  if (auto split = split_reply(line, agent_thread)) {
    shown.text = std::move(split->body);
    shown.reply.reset();
  }
  return shown;
}

}  // namespace

// Takes the root's index, not its ID, and needs a snapshot to be set. The root comes first, then
// its replies in group order; a root without a group gives just itself.
std::vector<std::size_t> thread_lines(const ChatState& state, std::size_t root) {
  std::vector<std::size_t> listed{root};
  const auto& lines = state.snapshot->lines;
  const auto replies = state.replies.find(root);
  if (replies == state.replies.end()) return listed;
  std::set<std::string, std::less<>> carried;
  for (const auto& line : lines)
    for (const auto& call : line.calls) carried.insert(call.id);
  for (const std::size_t i : replies->second) {
    // The groups are held apart from the snapshot and may not match its lines; an index such as 99
    // with five lines is skipped rather than read out of bounds.
    if (i >= lines.size()) continue;
    const auto& line = lines[i];
    // A tool result is left out only if some line holds the call with its ID. Without that line it
    // stays listed, so the result is not lost from view.
    if (!carried.empty() && line.role == ItemRole::Tool && line.call_id &&
        carried.contains(*line.call_id))
      continue;
    listed.push_back(i);
  }
  return listed;
}

std::optional<Element> render_reply_pane(const ChatState& state, ChatListInputs in,
                                         Element reply_input, const ReplyPaneActions& actions) {
  const auto root = root_index(state);
  if (!root) return std::nullopt;
  // `in` is moved from here on, and `r` and `theme` refer to what `shown` holds or points to, so
  // `shown` must stay until the pane is built.
  const ListShown shown = list_shown(state, std::move(in));
  const RowsShown& r = shown.rows_shown;
  const style::Theme& theme = r.look.theme;
  const auto& lines = state.snapshot->lines;
  // The title's number and the rows come from separate functions; a change to what thread_lines
  // skips needs the same change in reply_count, or the two disagree.
  const std::size_t count = reply_count(*state.snapshot, state.replies, *root);

  Element header =
      div()
          .flex()
          .flex_row()
          .items_center()
          .justify_between()
          .px(px(12))
          .py(px(6))
          .border_b()
          .border_color(to_hsla(theme.border))
          .child(sized_text(theme.muted,
                            fmt::format("THREAD · {} {}", count, count == 1 ? "REPLY" : "REPLIES"),
                            shown.sizes[4])
                     .id("korvo-tolka-thread-title"))
          .child(
              style::status_chip("korvo-tolka-thread-close", style::icon_bytes("x"), false, theme)
                  .tooltip(style::text_tooltip(theme, "Close the thread", shown.sizes[4]))
                  .on_click([close = actions.close](const korvo_ui::ClickEvent&,
                                                    korvo_ui::EventContext&) {
                    if (close) close();
                  }));

  ColumnWidths widths = shown.widths;
  widths.name += char_width(shown.sizes);
  Element rows = div()
                     .id("korvo-tolka-thread-scroll")
                     .flex()
                     .flex_col()
                     .flex_1()
                     .min_h_0()
                     .overflow_y_scroll()
                     .track_scroll(state.thread_scroll)
                     .p(px(8))
                     .text_size(px(shown.sizes[3]))
                     .text_color(to_hsla(theme.fg));
  for (const std::size_t i : thread_lines(state, *root)) {
    const TranscriptItem line = i == *root ? lines[i] : without_quote(lines[i], r.agent_thread);
    rows.child(render_row(r, line, shown.sizes, widths, RowLayout::Stacked));
  }

  // The handler is on the box, not the input, so a press on the padding around the input counts as
  // well.
  Element box = div()
                    .id("korvo-tolka-reply-box")
                    .w_full()
                    .p(px(8))
                    .border_t()
                    .border_color(to_hsla(theme.border))
                    .child(std::move(reply_input))
                    .on_mouse_down(korvo_ui::MouseButton::Left,
                                   [press = actions.press](const korvo_ui::MouseDownEvent&,
                                                           korvo_ui::EventContext&) {
                                     if (press) press();
                                   });
  return div()
      .id("korvo-tolka-thread-pane")
      .flex()
      .flex_col()
      .h_full()
      .min_h_0()
      .font_family(r.look.ui_family)
      .child(std::move(header))
      .child(std::move(rows))
      .child(std::move(box));
}

// Clearing the target alone would hide the pane, but the thread mode and the quote would then
// outlast the thread they belong to.
void close_reply_thread(ChatState& state) {
  state.reply_target.reset();
  state.thread_mode = false;
  state.reply_quote.reset();
}

}  // namespace korvo::gui::tolka_chat
