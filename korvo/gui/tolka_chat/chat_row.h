// korvo/gui/tolka_chat/chat_row.h — one row of the chat page: an item of the open thread (a
// line of a contact's or a channel's chat, or an item of an agent's transcript) with its time,
// its speaker in a colour derived from the speaker's name, its text as rich text, a reply button
// that shows while the pointer is over the row, and one collapsible row per tool call. The line
// list draws rows in columns, the reply thread stacked. Rows keep no state: what they read of
// the page is copied into RowsShown when a frame is drawn, and clicks go to RowActions.
//   list.child(render_row(shown, item, sizes, {time_column, name_column}, RowLayout::Columns));
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "korvo/gui/chat_social.h"
#include "korvo/gui/markdown/render.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/tolka_chat/chat_list.h"
#include "korvo/gui/tolka_chat/chat_rich_text.h"
#include "korvo_client/tolka/transcript.h"
#include "korvo_ui/element.h"

namespace korvo::gui::tolka_chat {

using korvo_client::tolka::Quote;

// What the rows' clicks ask of the page; an empty one does nothing.
struct RowActions {
  std::function<void(std::uint64_t line, Quote quote)> reply;  // a row's reply button
  std::function<void(std::uint64_t line)> open_thread;         // a line's replies link
  std::function<void(const std::string& call)> toggle_call;    // a tool call's header
};

// What one frame's rows read of the page and the window.
struct RowsShown {
  std::shared_ptr<const ChatSocial> snapshot;
  std::string own_label;   // the name shown for user items
  std::string peer_label;  // the name shown for assistant and peer items
  bool agent_thread = false;
  bool working = false;   // the open conversation's agent is working
  CallResults result_of;  // call id → position of its result item
  std::set<std::string, std::less<>> expanded_calls;
  std::optional<std::uint64_t> reply_target;
  std::shared_ptr<MdBlockCache> md_cache;
  markdown::MarkdownLook look;  // theme, families and corner radius
  RowActions actions;
};

enum class RowLayout { Columns, Stacked };

struct ColumnWidths {
  float time = 0;
  float name = 0;
};

// "HH:MM" of `at` (seconds since 1970; past the signed 64-bit range counts as 0) shifted by
// `utc_offset` seconds, within one day; empty without `at`.
std::string time_label(std::optional<std::uint64_t> at, std::int64_t utc_offset);

// A name's colour: h = 7, then h = h × 31 + byte over its UTF-8 bytes (wrapping 64-bit), and
// entry [1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14][h mod 12] of the theme's terminal colours.
style::Rgba speaker_color(std::string_view name, const style::Theme& theme);

// The speaker label of `item` and its colour: "--" in muted for a user item that someone else
// spoke in an agent conversation; "!!" in alert for an error; "*" in muted for an assistant item
// without text; "-" in muted for a tool item; else line_prefix in the speaker's colour (the own
// user's in fg).
struct RowSpeaker {
  std::string label;
  style::Rgba color;
};
RowSpeaker row_speaker(const RowsShown& shown, const TranscriptItem& item);

// The whole text in one colour.
korvo_ui::Element tinted_text(std::string text, style::Rgba color);

// The row of `item` (its id "korvo-tolka-line-{id}", also its hover group).
korvo_ui::Element render_row(const RowsShown& shown, const TranscriptItem& item,
                             const TextSizes& sizes, ColumnWidths widths, RowLayout layout);

}  // namespace korvo::gui::tolka_chat
