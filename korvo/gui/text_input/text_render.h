// korvo/gui/text_input/text_render.h — the text field's render pass: decides what is shown (the
// text, its masked form or the placeholder), breaks it into visual rows (soft wrapping in
// multi-line fields), colours the rows (highlight spans, the selection), shapes them, places the
// current-line band and the caret, keeps a one-line field scrolled to its caret, and rewrites the
// field's layout record. What it returns is the snapshot the text area's paint draws.
//   RenderInput in{.text = shared.text(), .anchor = shared.anchor(), .head = shared.head(), ...};
//   TextPaintSnapshot snap = render_text(in, *layout);
// A pass costs what is on screen, not the length of the text: given the text's revision and
// changes it splits again only the lines an edit touched, it shapes only the rows near the view
// (and the caret's), and it is skipped when nothing it reads changed.
// Pure apart from the shaping (QTextLayout), and that is cached by row; UI thread only.
#pragma once

#include "korvo/gui/style/theme.h"
#include "korvo/gui/text_input/shared_text.h"
#include "korvo/gui/text_input/text_layout_record.h"
#include "korvo/gui/text_input/text_shaping.h"
#include "korvo_ui/color.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvo::gui::text_input {

// The caret's blink period: every field's caret flips this often while focused.
inline constexpr std::chrono::milliseconds kCaretBlinkPeriod{530};
// What a masked field shows for each byte of its text.
inline constexpr char kMaskChar = '*';
// The key context of a focused field, for its bindings.
inline constexpr const char* kFieldKeyContext = "Input";
// A one-line field keeps this much room right of its caret.
inline constexpr float kCaretScrollMargin = 1.5f;
// The caret bar's width.
inline constexpr float kCaretWidth = 1.5f;

// A highlight span with its token style already looked up: ascending, non-overlapping.
struct StyledSpan {
  std::size_t start = 0;
  std::size_t end = 0;
  korvo_ui::Hsla color;
  bool bold = false;
  bool italic = false;
  friend bool operator==(const StyledSpan&, const StyledSpan&) = default;
};

// A visual row of the display text: bytes [start, end), the 1-based number of its logical line
// and whether it is that line's first row.
struct RowRecord {
  std::size_t start = 0;
  std::size_t end = 0;
  std::size_t line_number = 1;
  bool first_of_line = true;
  friend bool operator==(const RowRecord&, const RowRecord&) = default;
};

// What the render pass reads of the field, as plain values.
struct RenderInput {
  std::string_view text;
  std::size_t anchor = 0;
  std::size_t head = 0;
  std::string_view placeholder;
  ShapeFont font;
  style::Theme theme;
  bool multi_line = false;
  bool masked = false;
  bool focused = false;
  bool current_line = false;              // the multi-line current-line band is switched on
  bool caret_visible = true;              // the blink phase
  std::span<const ByteRange> find_marks;  // ranges the field marks (find matches)
  std::optional<ByteRange> composition;   // the input method's marked text
  std::span<const StyledSpan> spans;      // highlight spans (none until highlighting fills them)
  // The text's revision (0: unknown, so the pass is never skipped and every row is split again)
  // and its changes since the revision the record's rows were split from (none: unknown).
  std::uint64_t revision = 0;
  std::optional<std::span<const TextChange>> changes;
  // The part of the text area that can be on screen, in its own coordinates from its top: rows
  // there (and a screen's worth around them) are shaped. No bottom: every row is.
  float view_top = 0;
  std::optional<float> view_bottom;
};

// What the text area's paint draws this frame (captured by its canvas); the lines it draws are
// the ones this render stored in the layout record.
struct TextPaintSnapshot {
  std::optional<std::pair<std::size_t, std::size_t>> current_line;  // rows [first, end)
  korvo_ui::Hsla current_line_color;
  float scroll_x = 0;
  float line_height = 0;
  std::vector<ByteRange> highlights;
  korvo_ui::Hsla highlight_color;
  ByteRange selection;
  korvo_ui::Hsla selection_color;
  std::optional<ByteRange> marked;
  std::size_t caret = 0;
  bool caret_shown = false;
  korvo_ui::Hsla caret_color;
  float height = 0;  // the text area's height: line height × max(rows, 1)
  // The rows that carry their glyphs, [first, end), besides the caret's: the prepaint shapes
  // more when the view shows rows outside them.
  std::size_t shaped_first = 0;
  std::size_t shaped_end = 0;
};

// Runs the pass and rewrites `layout` (its rows, width 0, height, line height and scroll; its
// origin and bounds stay until the next prepaint). The wrap width and the one-line scroll come
// from the width the last layout recorded.
TextPaintSnapshot render_text(const RenderInput& in, LayoutRecord& layout);

// For the prepaint, when the view has moved since the render: gives the rows of the record's last
// pass that lie in [view_top, view_bottom) of the text area (and a screen around them) their
// glyphs, taking them from rows far from it, with `text` the text that pass showed. Returns the
// rows that now carry glyphs, [first, end); nothing is done for a record no pass wrote.
std::pair<std::size_t, std::size_t> shape_view(LayoutRecord& layout, std::string_view text,
                                               float view_top, float view_bottom);

// The rows of `display`: split at every "\n" (a final one gives a last, empty row); with a wrap
// width, each line is cut after spaces into rows that fit, over-wide pieces halved.
std::vector<RowRecord> split_rows(std::string_view display, std::optional<float> wrap_width,
                                  const ShapeFont& font, RowCache* cache = nullptr);

// Cuts `piece` (at `offset` in the text) into byte ranges that each fit `width`, by halving on
// character boundaries; a single character that does not fit stays whole.
std::vector<ByteRange> split_to_width(std::string_view piece, std::size_t offset, float width,
                                      const ShapeFont& font);

// The coloured runs of row [rs, re) of `display`: cut at the selection's ends and the spans'
// ends; a segment inside a span takes its style, one inside the selection `selection_fg`
// (keeping bold and italic); neighbours alike merge. An empty row gets one empty base run.
std::vector<Run> row_runs(std::size_t rs, std::size_t re, ByteRange selection,
                          std::span<const StyledSpan> spans, korvo_ui::Hsla base,
                          korvo_ui::Hsla selection_fg);

}  // namespace korvo::gui::text_input
