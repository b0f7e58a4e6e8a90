/*
 * Builds the element of one thread item from the data a frame has gathered in RowsShown.
 * render_row prepares the reply button, takes label and colour from row_speaker, fills a body
 * column according to the item's role, and places these parts in one of two layouts. Tool calls go
 * through tool_call_row, which finds a call's result by its index in the snapshot's lines and its
 * live output among the running tools. Click handlers copy the callback and ids they need, because
 * they run after the drawing call has returned.
 */
#include "korvo/gui/tolka_chat/chat_row.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <array>
#include <limits>
#include <utility>

#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/tolka_chat/chat_captions.h"
#include "korvo/gui/tolka_social/chat_text.h"
#include "korvo_client/agent_feed.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::tolka_chat {
namespace {

using korvo_client::tolka::ItemRole;
using korvo_client::tolka::ToolCall;
using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::Rgba;
using style::to_hsla;

constexpr std::int64_t kDay = 86400;
// Tool texts are cut by line count.
constexpr std::size_t kToolLines = 40;
constexpr float kReplyChipSize = 18;
constexpr float kRowChevronSize = 12;
// Terminal colours a name may get: black, white and their bright forms never.
constexpr std::array<std::size_t, 12> kSpeakerColors{1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14};

float smallest(const TextSizes& sizes) { return sizes[4]; }

Element muted_plain(const RowsShown& shown, std::string text) {
  return tinted_text(std::move(text), shown.look.theme.muted).whitespace_normal();
}

// The last line of `output` with something on it, trimmed; empty when none has.
std::string last_filled_line(std::string_view output) {
  // A view into `output`, overwritten by each later line that is not blank: "a\n b \n\n" ends with
  // "b". The copy is made on return.
  std::string_view found;
  while (!output.empty()) {
    const auto end = output.find('\n');
    std::string_view line = output.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = korvo_client::unicode::trim_white_space(line);
    if (!line.empty()) found = line;
    // The last line has no newline after it. Going on would remove npos + 1, which wraps to 0
    // characters, and the loop would not end.
    if (end == std::string_view::npos) break;
    output.remove_prefix(end + 1);
  }
  return std::string(found);
}

Element tool_call_row(const RowsShown& shown, const ToolCall& call, const TextSizes& sizes) {
  const style::Theme& theme = shown.look.theme;
  const auto& lines = shown.snapshot->lines;
  const TranscriptItem* result = nullptr;
  // An index past the lines counts as no result, so the call is drawn as unanswered.
  if (const auto it = shown.result_of.find(call.id);
      it != shown.result_of.end() && it->second < lines.size())
    result = &lines[it->second];
  const bool failed = result && result->is_error;
  // A call without a result in an idle conversation is neither failed nor in progress: its header
  // has no status and its open body shows the arguments alone.
  const bool in_progress = shown.working && !result;
  // Points into the snapshot that `shown` keeps alive. Null means that no running tool has this
  // call id, while an empty string means that one runs and has printed nothing.
  const std::string* output = nullptr;
  for (const auto& running : shown.snapshot->running_tools)
    if (running.call_id == call.id) {
      output = &running.output;
      break;
    }
  const bool expanded = shown.expanded_calls.contains(call.id);

  Element header = div()
                       .id(fmt::format("korvo-tolka-call-{}", call.id))
                       .flex()
                       .flex_row()
                       .items_center()
                       .gap(px(6))
                       .cursor_pointer()
                       .child(style::icon(expanded ? "chevron-down" : "chevron-right")
                                  .size(px(kRowChevronSize))
                                  .flex_shrink_0()
                                  .text_color(to_hsla(theme.muted)))
                       .child(div().flex_shrink_0().child(korvo_ui::text(call.name)))
                       .child(div()
                                  .min_w_0()
                                  .truncate()
                                  .text_color(to_hsla(theme.muted))
                                  .child(korvo_ui::text(call.summary)));
  if (failed) {
    header.child(tinted_text("failed", theme.alert).flex_shrink_0());
  } else if (in_progress) {
    // The header follows the output by its last filled line: "a\nb\n" gives "… b", and blank or
    // absent output gives "…".
    const std::string last = output ? last_filled_line(*output) : std::string();
    header.child(tinted_text(last.empty() ? "…" : fmt::format("… {}", last), theme.muted)
                     .min_w_0()
                     .truncate());
  }
  if (shown.actions.toggle_call) {
    // The id is captured by value: `call` belongs to the snapshot, which may be gone when the
    // click arrives.
    header.on_click([toggle = shown.actions.toggle_call, id = call.id](
                        const korvo_ui::ClickEvent&, korvo_ui::EventContext&) { toggle(id); });
  }
  if (!expanded) return header;

  Element sections =
      div().flex().flex_col().gap(px(4)).ml(px(5)).pl(px(8)).border_l(1).border_color(
          to_hsla(theme.border));
  auto section = [&](std::string_view caption, std::string content, Rgba color) {
    sections.child(captioned(theme.muted, caption,
                             tinted_text(std::move(content), color).whitespace_normal(),
                             smallest(sizes)));
  };
  if (!call.args.empty()) section("arguments", first_lines(call.args, kToolLines), theme.muted);
  if (result) {
    // A finished result is cut after its first lines, whereas running output below keeps its last
    // ones, where the newest text is.
    section(failed ? "error" : "result", first_lines(result->text, kToolLines),
            failed ? theme.alert : theme.muted);
  } else if (in_progress) {
    // Output of white space alone is treated like none, so the section does not open with an empty
    // box.
    if (output && !korvo_client::unicode::trim_white_space(*output).empty())
      section("output", last_lines(*output, kToolLines), theme.muted);
    else
      sections.child(muted_plain(shown, "running…"));
  }
  return div().flex().flex_col().gap(px(2)).child(std::move(header)).child(std::move(sections));
}

// The quote stays on one line: the name keeps its width and the quoted text gives way, cut off
// where the row ends.
Element reply_quote(const RowsShown& shown, const Quote& quote, const TextSizes& sizes) {
  const style::Theme& theme = shown.look.theme;
  return div()
      .flex()
      .flex_row()
      .gap(px(4))
      .pl(px(6))
      .border_l(2)
      .border_color(to_hsla(theme.border))
      .text_size(px(smallest(sizes)))
      .child(div()
                 .flex_shrink_0()
                 .font_bold()
                 .text_color(to_hsla(speaker_color(quote.who, theme)))
                 .child(korvo_ui::text(quote.who + ":")))
      .child(div()
                 .min_w_0()
                 .truncate()
                 .text_color(to_hsla(theme.muted))
                 .child(korvo_ui::text(quote.text)));
}

// `shown.md_cache` must be set before a row with rich text is drawn; it is dereferenced without a
// test.
Element rich(const RowsShown& shown, std::string_view text, Rgba color, const TextSizes& sizes) {
  return render_rich_text(*shown.md_cache, shown.look, text, color, sizes);
}

// Takes the width left in the row. Without the zero minimum width a flex item does not shrink
// below its content, and the truncated texts inside would widen the row instead.
Element column_body() { return div().flex().flex_col().gap(px(4)).flex_1().min_w_0(); }

}  // namespace

std::string time_label(std::optional<std::uint64_t> at, std::int64_t utc_offset) {
  if (!at) return {};
  const std::int64_t seconds =
      *at > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
          ? 0
          : static_cast<std::int64_t>(*at);
  // Both are far from the ends of the range, so the sum cannot overflow after the reduction.
  std::int64_t of_day = (seconds % kDay + utc_offset % kDay) % kDay;
  // The remainder keeps the sign of its operand in C++, so a zone behind UTC can give a negative
  // time: 0 with an offset of -28800 gives -28800, then 57600, which is 16:00.
  if (of_day < 0) of_day += kDay;
  // Worked from left to right: 32700 gives 32700 / 3600 = 9 and 32700 % 3600 / 60 = 300 / 60 = 5,
  // so "09:05".
  return fmt::format("{:02}:{:02}", of_day / 3600, of_day % 3600 / 60);
}

Rgba speaker_color(std::string_view name, const style::Theme& theme) {
  std::uint64_t h = 7;
  // The cast keeps bytes above 127 positive where char is signed; otherwise names outside ASCII
  // would get another colour there. For "a", 7 × 31 + 97 = 314, 314 mod 12 = 2, and the entry at 2
  // is terminal colour 3.
  for (const char byte : name) h = h * 31 + static_cast<unsigned char>(byte);
  return theme.terminal[kSpeakerColors[h % kSpeakerColors.size()]];
}

Element tinted_text(std::string text, Rgba color) {
  return div().text_color(to_hsla(color)).child(korvo_ui::text(std::move(text)));
}

RowSpeaker row_speaker(const RowsShown& shown, const TranscriptItem& item) {
  const style::Theme& theme = shown.look.theme;
  switch (item.role) {
    case ItemRole::User:
    case ItemRole::Peer:
      if (item.role == ItemRole::User && shown.agent_thread && item.speaker)
        return {"--", theme.muted};
      // A line that names its speaker is coloured by that name. Otherwise a user line takes the
      // plain text colour and a peer line the colour of the peer label.
      return {line_prefix(item, shown.own_label, shown.peer_label),
              item.speaker                  ? speaker_color(*item.speaker, theme)
              : item.role == ItemRole::User ? theme.fg
                                            : speaker_color(shown.peer_label, theme)};
    case ItemRole::Assistant: {
      // Tested before the empty text, so a failed item without text shows "!!" and not "*".
      if (item.error) return {"!!", theme.alert};
      if (item.text.empty()) return {"*", theme.muted};
      const std::string& name = item.speaker ? *item.speaker : shown.peer_label;
      return {name + ":", speaker_color(name, theme)};
    }
    case ItemRole::Tool:
      break;
  }
  return {"-", theme.muted};
}

Element render_row(const RowsShown& shown, const TranscriptItem& item, const TextSizes& sizes,
                   ColumnWidths widths, RowLayout layout) {
  const style::Theme& theme = shown.look.theme;
  const std::string row_id = fmt::format("korvo-tolka-line-{}", item.id);
  const std::string time = time_label(item.at, korvo_client::control::local_utc_offset());

  std::optional<Element> reply_button;
  // Tool items, errors and blank texts get no reply button.
  if (item.role != ItemRole::Tool && !item.error &&
      !korvo_client::unicode::trim_white_space(item.text).empty()) {
    const std::string who =
        author_name(item, shown.own_label, shown.peer_label, shown.agent_thread);
    // At rest the chip is transparent but still takes its place, so the text beside it does not
    // move when the pointer enters the row. The hover rule works through the group name, which
    // must be the `row_id` set on the row below.
    Element chip = style::status_chip_small(style::icon_bytes("undo-2"), theme, kReplyChipSize);
    chip.id(fmt::format("korvo-tolka-reply-{}", item.id))
        .opacity(0)
        .group_hover(row_id, [](korvo_ui::Style& s) { s.opacity(1); })
        .tooltip(style::text_tooltip(theme, "Reply", smallest(sizes)));
    // The quote is made while the row is drawn, so a click carries the text the user saw, even if
    // the snapshot has been replaced since.
    if (shown.actions.reply)
      chip.on_click(
          [reply = shown.actions.reply, id = item.id, quote = Quote::of(who, item.text)](
              const korvo_ui::ClickEvent&, korvo_ui::EventContext&) { reply(id, quote); });
    reply_button = std::move(chip);
  }

  const RowSpeaker speaker = row_speaker(shown, item);
  Element body = column_body();
  switch (item.role) {
    case ItemRole::User:
    case ItemRole::Peer:
      // The same test as in row_speaker: the "--" label and the "from" line belong together, so a
      // change to one condition has to be made in both.
      if (item.role == ItemRole::User && shown.agent_thread && item.speaker) {
        body.child(muted_plain(shown, "from " + party_label(*item.speaker)));
        body.child(rich(shown, item.text, theme.muted, sizes));
        break;
      }
      if (item.reply) body.child(reply_quote(shown, *item.reply, sizes));
      body.child(rich(shown, item.text, theme.fg, sizes));
      break;
    case ItemRole::Assistant:
      // Drawn as plain text, so that characters such as * or _ in an error message stay as they
      // are.
      if (item.error) {
        body.child(tinted_text(item.text, theme.alert).whitespace_normal());
        break;
      }
      // The list of names stands in for calls that are not known one by one. With calls present,
      // each has its own row below and the names would appear twice.
      if (item.calls.empty() && !item.tools.empty())
        body.child(muted_plain(shown, fmt::format("used {}", fmt::join(item.tools, ", "))));
      if (!item.text.empty()) body.child(rich(shown, item.text, theme.fg, sizes));
      for (const ToolCall& call : item.calls) body.child(tool_call_row(shown, call, sizes));
      break;
    case ItemRole::Tool:
      body.child(muted_plain(shown, first_lines(item.text, kToolLines)));
      break;
  }

  Element label =
      div().font_bold().text_color(to_hsla(speaker.color)).child(korvo_ui::text(speaker.label));
  Element time_text = tinted_text(time, theme.muted).whitespace_nowrap();
  Element row = div()
                    .id(row_id)
                    .group(row_id)
                    .rounded(px(shown.look.corner_radius))
                    .my(px(1))
                    .px(px(4))
                    .py(px(2))
                    .hover([dim = to_hsla(theme.panel_dim)](korvo_ui::Style& s) { s.bg(dim); });
  // Label, time, body and button are moved into the row in either layout, so this branch has to
  // return before the column layout uses them again.
  if (layout == RowLayout::Stacked) {
    Element line = div().flex().flex_row().items_start().gap(px(6)).child(std::move(body));
    if (reply_button) line.child(std::move(*reply_button));
    row.flex()
        .flex_col()
        .gap(px(2))
        .child(div()
                   .flex()
                   .flex_row()
                   .items_center()
                   .gap(px(8))
                   .child(std::move(label))
                   .child(std::move(time_text)))
        .child(std::move(line));
    return row;
  }
  // Both leading columns have a fixed width and do not shrink, so the bodies of successive rows
  // start at the same x whatever the name's length.
  row.flex()
      .flex_row()
      .items_start()
      .child(std::move(time_text).flex_shrink_0().w(px(widths.time)))
      .child(std::move(label).flex_shrink_0().w(px(widths.name)))
      .child(std::move(body));
  if (reply_button) row.child(std::move(*reply_button));
  return row;
}

}  // namespace korvo::gui::tolka_chat
