// The list's rows: a piece of a message (a bubble for the user's), or a tool call with its
// header and, while open, its output.
#include <algorithm>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/session_view/session_page.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/tree_rows.h"

namespace korvo::gui::session_page {
namespace {

using korvo_index::transcript::TranscriptEntry;
using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using session_view::RowPosition;
using session_view::TranscriptRow;
using style::to_hsla;

// Added to the UI text size for the header's height: 13 gives 24 px.
constexpr float kToolHeaderStep = 11;
constexpr std::string_view kNoResult = "No result recorded.";
// An empty output line keeps its height with a no-break space.
constexpr std::string_view kBlankLine = "\u00a0";

// In UTF-8 each byte after a character's first has the form 10xxxxxx, which the mask detects. For
// "é", bytes C3 A9, offsets 0 and 2 are boundaries and 1 is not. The end of the text counts as one
// and is tested before the byte is read.
bool on_char_boundary(std::string_view text, std::uint64_t at) {
  if (at > text.size()) return false;
  return at == text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

// The row's piece of `text`; empty when an offset falls inside a character.
std::string_view piece_of(std::string_view text, const TranscriptRow& row) {
  // Reversed offsets and offsets past the end give an empty piece too, so substr gets a start
  // within the text and a length that cannot wrap around.
  if (row.start > row.end || !on_char_boundary(text, row.start) ||
      !on_char_boundary(text, row.end)) {
    return {};
  }
  return text.substr(row.start, row.end - row.start);
}

// Draws one piece so that a message split over several rows looks like one block. Outer edges get
// 0.75 rem of padding and, at First and Last, the rounded corners; edges where pieces meet get
// 0.25 rem and stay square.
Element text_chunk(const TranscriptRow& row, std::string_view piece,
                   std::optional<style::Rgba> bubble, const PageInputs& in) {
  const float r = style::corner_radius();
  struct Shape {
    float top, bottom;
    korvo_ui::Corners corners;
  };
  Shape shape{};
  switch (row.position) {
    case RowPosition::Whole:
      shape = {0.75f, 0.75f, {r, r, r, r}};
      break;
    case RowPosition::First:
      shape = {0.75f, 0.25f, {r, r, 0, 0}};
      break;
    case RowPosition::Middle:
      shape = {0.25f, 0.25f, {0, 0, 0, 0}};
      break;
    case RowPosition::Last:
      shape = {0.25f, 0.75f, {0, 0, r, r}};
      break;
  }
  const float u = in.ui_size;
  // The floor applies to each size separately: a UI size of 13 gives 22, 15, 13, 12 and 11, while
  // 8 gives 17, 10, 8, 8 and 8.
  const RichTextSizes sizes{at_least_8px(u + 9), at_least_8px(u + 2), at_least_8px(u),
                            at_least_8px(u - 1), at_least_8px(u - 2)};
  // The start offset tells the pieces of one message apart, since they share the item index.
  Element column = div()
                       .id(fmt::format("korvo-session-piece-{}-{}", row.item, row.start))
                       .flex()
                       .flex_col()
                       .px(rem(0.75f))
                       .pt(rem(shape.top))
                       .pb(rem(shape.bottom))
                       .rounded_corners(shape.corners);
  if (bubble) column.bg(to_hsla(*bubble));
  column.child(
      div().text_size(px(at_least_8px(u))).child(in.rich_text(piece, in.theme.panel_fg, sizes)));
  return column;
}

Element tool_output(const TranscriptEntry::Tool& call, std::uint64_t item, const PageInputs& in) {
  const style::Rgba color = call.is_error ? in.theme.alert : in.theme.panel_fg;
  const auto lines = output_lines(call.output ? std::string_view(*call.output) : kNoResult);
  const std::string id = fmt::format("korvo-session-output-{}", item);
  Element box = div()
                    .id(id)
                    .flex()
                    .flex_col()
                    .mx(rem(0.5f))
                    .p(rem(0.5f))
                    .rounded(px(style::corner_radius()))
                    .border_1()
                    .border_color(to_hsla(in.theme.border))
                    .bg(to_hsla(in.theme.panel_dim))
                    .font_family(in.terminal_font)
                    .text_size(px(at_least_8px(in.ui_size - 2)))
                    .text_color(to_hsla(color));
  const std::size_t shown = std::min(lines.size(), kToolOutputLines);
  for (std::size_t i = 0; i < shown; ++i) {
    // The line is copied into a string of its own, so the element does not depend on the
    // transcript's text staying in place.
    box.child(div()
                  .id(fmt::format("{}-{}", id, i))
                  .child(std::string(lines[i].empty() ? kBlankLine : lines[i])));
  }
  // The count is of hidden lines: 41 lines show 40 and "… 1 more lines".
  if (lines.size() > kToolOutputLines) {
    box.child(div()
                  .id(id + "-more")
                  .pt(rem(0.25f))
                  .text_color(to_hsla(in.theme.muted))
                  .child(fmt::format("… {} more lines", lines.size() - kToolOutputLines)));
  }
  return box;
}

// Draws the header always and the output only while `open`. A click does not change this element:
// it reports the item, the page state records the toggle, and the next draw passes the new `open`.
Element tool_call(const TranscriptEntry::Tool& call, std::uint64_t item, bool open,
                  const PageInputs& in) {
  const float size = at_least_8px(in.ui_size - 2);
  Element header =
      div()
          .id(fmt::format("korvo-session-tool-{}", item))
          .flex()
          .flex_row()
          .items_center()
          .gap(rem(0.5f))
          .px(rem(0.5f))
          .h(px(at_least_8px(in.ui_size + kToolHeaderStep)))
          .rounded(px(style::corner_radius()))
          .cursor_pointer()
          .child(style::disclosure_chevron(fmt::format("korvo-session-chevron-{}", item), open,
                                           true, in.theme.muted, size))
          .child(div()
                     .id(fmt::format("korvo-session-tool-name-{}", item))
                     .flex_shrink_0()
                     .font_family(in.terminal_font)
                     .text_size(px(size))
                     .text_color(to_hsla(call.is_error ? in.theme.alert : in.theme.panel_fg))
                     .child(call.name))
          .child(div()
                     .flex_1()
                     .min_w_0()
                     .overflow_hidden()
                     .whitespace_nowrap()
                     .text_ellipsis()
                     .font_family(in.terminal_font)
                     .text_size(px(size))
                     .text_color(to_hsla(in.theme.muted))
                     .child(call.summary))
          .on_click([toggle = in.on_toggle_tool, item](const korvo_ui::ClickEvent&,
                                                       korvo_ui::EventContext&) {
            // The callback is captured by copy because the click comes after this function has
            // returned. It may be unset, and calling an empty std::function throws.
            if (toggle) toggle(item);
          });
  Element block = div()
                      .flex()
                      .flex_col()
                      .gap(rem(0.25f))
                      .child(style::tinted_child_b(std::move(header), in.theme.panel, 2));
  if (open) block.child(tool_output(call, item, in));
  return block;
}

}  // namespace

// Finds the row's item, draws it as a tool call or as text, and centres it in the shared column.
// The row number is checked before it is used to look up the item, and the item before the entry
// is read.
Element render_row(const session_view::SessionView& view, std::size_t row, const PageInputs& in) {
  if (row >= view.rows.size() || view.rows[row].item >= view.items.size()) return div();
  const TranscriptRow& r = view.rows[row];
  const auto& value = view.items[r.item].value;
  const bool ends_message = r.position == RowPosition::Whole || r.position == RowPosition::Last;
  Element content = std::visit(
      [&](const auto& entry) -> Element {
        using T = std::decay_t<decltype(entry)>;
        // Decided at compile time because a tool call takes another path than the entries with a
        // `text` field; a new kind of entry needs such a field or a branch of its own.
        if constexpr (std::is_same_v<T, TranscriptEntry::Tool>) {
          return tool_call(entry, r.item, view.expanded.contains(r.item), in);
        } else {
          // Only the user's messages get a background; other text is drawn straight on the page.
          const std::optional<style::Rgba> bubble = std::is_same_v<T, TranscriptEntry::User>
                                                        ? std::optional(in.theme.panel)
                                                        : std::nullopt;
          return text_chunk(r, piece_of(entry.text, r), bubble, in);
        }
      },
      value);
  // Fills a narrow window and stops growing at the cap: 13 + 847 = 860 px at the default text
  // size.
  Element column = div()
                       .w_full()
                       .max_w(px(at_least_8px(in.ui_size + kColumnWidthStep)))
                       .px(rem(1))
                       .child(std::move(content));
  // The space goes below a message's last row only, as a gap after every piece would cut a user's
  // bubble apart.
  if (ends_message) column.pb(rem(0.75f));
  return div().w_full().flex().flex_row().justify_center().child(std::move(column));
}

// The views point into `output`, which must outlive them. "a\r\nb\n" gives "a" and "b": after the
// second feed `start` equals the size and the loop ends. "a\n\nb" keeps its empty middle line.
std::vector<std::string_view> output_lines(std::string_view output) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < output.size()) {
    const std::size_t feed = output.find('\n', start);
    const std::size_t end = feed == std::string_view::npos ? output.size() : feed;
    std::string_view line = output.substr(start, end - start);
    // A carriage return is dropped only in front of a feed; one that ends the text without a feed
    // stays in the line.
    if (feed != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    // Without this stop, npos + 1 would wrap to 0 and the loop would begin again at the first
    // line.
    if (feed == std::string_view::npos) break;
    start = feed + 1;
  }
  return lines;
}

}  // namespace korvo::gui::session_page
