// korvo/gui/text_input/text_render.cpp — the render pass: display text, rows, runs, shaping,
// the caret line, the band and the one-line scroll.
#include "korvo/gui/text_input/text_render.h"

#include <algorithm>
#include <memory>

namespace korvo::gui::text_input {
namespace {

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The byte after the first character of `s` (which is not empty).
std::size_t first_char_end(std::string_view s) {
  std::size_t i = 1;
  while (i < s.size() && is_continuation(s[i])) ++i;
  return i;
}

void split_rec(std::string_view piece, std::size_t offset, float width, const TextMeasure& m,
               std::vector<ByteRange>& out) {
  if (piece.size() > first_char_end(piece) && m.width(piece) > width) {
    std::size_t mid = piece.size() / 2;
    while (mid > 0 && is_continuation(piece[mid])) --mid;
    // Halving a short piece whose first character is long (two characters of which the first
    // takes most bytes) lands on its start; cutting there would split nothing and recurse for
    // ever, so cut after the first character instead.
    if (mid == 0) mid = first_char_end(piece);
    split_rec(piece.substr(0, mid), offset, width, m, out);
    split_rec(piece.substr(mid), offset + mid, width, m, out);
    return;
  }
  out.push_back({offset, offset + piece.size()});
}

// Row starts after the first, relative to the line, for `line` wrapped at `width`.
std::vector<std::size_t> wrap_line(std::string_view line, float width, const TextMeasure& m) {
  std::vector<std::size_t> breaks;
  // A row begins at each break; one at the line's start or twice at one place would be empty.
  auto add_break = [&](std::size_t b) {
    if (b > 0 && b < line.size() && (breaks.empty() || breaks.back() != b)) breaks.push_back(b);
  };
  float sum = 0;
  bool open = false;  // the current row holds at least one piece
  std::size_t at = 0;
  while (at < line.size()) {
    // A piece runs to just after the next space (the space belongs to it), or to the line's end.
    std::size_t sp = line.find(' ', at);
    std::size_t end = sp == std::string_view::npos ? line.size() : sp + 1;
    std::string_view piece = line.substr(at, end - at);
    float w = m.width(piece);
    if (open && (w > width || sum + w > width)) {
      add_break(at);
      open = false;
    }
    if (!open && w > width) {
      // Alone it does not fit: each of its halves becomes a row, and the next piece starts anew.
      std::vector<ByteRange> parts;
      split_rec(piece, at, width, m, parts);
      for (const ByteRange& r : parts) add_break(r.start);
      add_break(end);
    } else if (!open) {
      open = true;
      sum = w;
    } else {
      sum += w;
    }
    at = end;
  }
  return breaks;
}

}  // namespace

std::vector<ByteRange> split_to_width(std::string_view piece, std::size_t offset, float width,
                                      const ShapeFont& font) {
  std::vector<ByteRange> out;
  if (piece.empty()) {
    out.push_back({offset, offset});
    return out;
  }
  TextMeasure m(font);
  split_rec(piece, offset, width, m, out);
  return out;
}

std::vector<RowRecord> split_rows(std::string_view display, std::optional<float> wrap_width,
                                  const ShapeFont& font, RowCache* cache) {
  std::vector<RowRecord> rows;
  std::optional<TextMeasure> measure;
  std::size_t pos = 0, line_number = 1;
  while (true) {
    std::size_t nl = display.find('\n', pos);
    std::size_t end = nl == std::string_view::npos ? display.size() : nl;
    std::string_view line = display.substr(pos, end - pos);
    if (wrap_width && !line.empty() && !measure) measure.emplace(font);
    // Most lines of a document fit without wrapping, and the sum of their advances says so
    // without shaping them.
    if (!wrap_width || line.empty() || measure->surely_fits(line, *wrap_width)) {
      rows.push_back({pos, end, line_number, true});
    } else {
      const std::vector<std::size_t>* breaks =
          cache ? cache->breaks(line, *wrap_width, font) : nullptr;
      std::vector<std::size_t> computed;
      if (!breaks) {
        computed = wrap_line(line, *wrap_width, *measure);
        if (cache) {
          cache->store_breaks(line, *wrap_width, font, computed);
        }
        breaks = &computed;
      }
      std::size_t from = 0;
      bool first = true;
      for (std::size_t b : *breaks) {
        rows.push_back({pos + from, pos + b, line_number, first});
        first = false;
        from = b;
      }
      rows.push_back({pos + from, end, line_number, first});
    }
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
    ++line_number;
  }
  return rows;
}

std::vector<Run> row_runs(std::size_t rs, std::size_t re, ByteRange selection,
                          std::span<const StyledSpan> spans, korvo_ui::Hsla base,
                          korvo_ui::Hsla selection_fg) {
  std::vector<Run> runs;
  if (rs >= re) {
    runs.push_back({base, 0, false, false});
    return runs;
  }
  // The spans that overlap the row: the first ending after `rs`, then all starting before `re`.
  auto first = std::upper_bound(spans.begin(), spans.end(), rs,
                                [](std::size_t o, const StyledSpan& s) { return o < s.end; });
  auto last = first;
  while (last != spans.end() && last->start < re) ++last;

  std::vector<std::size_t> bounds{rs, re};
  auto add = [&](std::size_t b) {
    if (b >= rs && b < re) bounds.push_back(b);
  };
  if (!selection.empty()) {
    add(selection.start);
    add(selection.end);
  }
  for (auto it = first; it != last; ++it) {
    add(it->start);
    add(it->end);
  }
  std::sort(bounds.begin(), bounds.end());
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());

  auto span = first;
  for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
    const std::size_t s = bounds[k], e = bounds[k + 1];
    while (span != last && span->end <= s) ++span;
    Run r{base, e - s, false, false};
    if (span != last && span->start <= s && span->end >= e) {
      r.color = span->color;
      r.bold = span->bold;
      r.italic = span->italic;
    }
    if (!selection.empty() && selection.start <= s && e <= selection.end) r.color = selection_fg;
    if (!runs.empty() && runs.back().color == r.color && runs.back().bold == r.bold &&
        runs.back().italic == r.italic) {
      runs.back().len += r.len;
    } else {
      runs.push_back(r);
    }
  }
  return runs;
}

namespace {

// Which text the rows show: a masked field's mask has the text's offsets, the placeholder not.
enum class Shown { Text, Masked, Placeholder };

// Everything a pass reads besides the text, which the revision stands for. A pass whose key
// equals the last one would write the same record and snapshot, so it is skipped.
struct PassKey {
  std::uint64_t revision = 0;
  Shown shown = Shown::Text;
  std::string placeholder;
  std::size_t anchor = 0;
  std::size_t head = 0;
  ShapeFont font;
  style::Theme theme;
  bool multi_line = false;
  bool focused = false;
  bool current_line = false;
  bool caret_visible = false;
  std::vector<ByteRange> find_marks;
  std::optional<ByteRange> composition;
  std::vector<StyledSpan> spans;
  std::optional<float> wrap;
  float recorded_width = 0;
  float view_top = 0;
  std::optional<float> view_bottom;
  friend bool operator==(const PassKey&, const PassKey&) = default;
};

// A run of rows [first, end).
struct RowSpan {
  std::size_t first = 0;
  std::size_t end = 0;
  bool contains(std::size_t i) const { return i >= first && i < end; }
};

// The rows of `display` from `offset` on, as lines of the record with nothing shaped yet.
void append_rows(std::vector<LayoutLine>& out, std::string_view display, std::size_t offset,
                 std::optional<float> wrap, const ShapeFont& font, RowCache& cache) {
  const std::vector<RowRecord> rows = split_rows(display, wrap, font, &cache);
  // Exactly: a long document's rows are most of what the field holds besides its text.
  out.reserve(out.size() + rows.size());
  for (const RowRecord& r : rows) {
    LayoutLine line;
    line.len = r.end - r.start;
    line.line_start = offset + r.start;
    line.first_of_line = r.first_of_line;
    out.push_back(std::move(line));
  }
}

// The one stretch that `changes` (oldest first) rewrote: the new text differs from the old only
// in [start, new_end), which was [start, new_end - delta) in the old text.
struct Rewritten {
  std::size_t start = 0;
  std::size_t new_end = 0;
  std::ptrdiff_t delta = 0;
};

Rewritten merge_changes(std::span<const TextChange> changes) {
  Rewritten w{changes.front().start, changes.front().start, 0};
  for (const TextChange& c : changes) {
    const std::size_t end_before = std::max(w.new_end, c.start + c.removed);
    w.start = std::min(w.start, c.start);
    w.new_end = end_before - c.removed + c.inserted;
    w.delta += static_cast<std::ptrdiff_t>(c.inserted) - static_cast<std::ptrdiff_t>(c.removed);
  }
  return w;
}

}  // namespace

// What the render pass keeps between frames.
struct RenderMemo {
  std::optional<PassKey> key;  // of the last pass
  TextPaintSnapshot snap;      // what the last pass returned
  // What the record's rows were split from.
  Shown shown = Shown::Text;
  std::optional<float> wrap;
  ShapeFont font;
  RowSpan shaped;             // the rows the last pass shaped near the view
  std::size_t caret_row = 0;  // and the caret's row
};

namespace {

// Splits again the logical lines that `w` touched and moves the rows after them by its delta.
// Returns the rows replaced, [first, end of the old rows), and how many rows came in their place.
std::pair<RowSpan, std::size_t> resplit(std::vector<LayoutLine>& lines, std::string_view display,
                                        const Rewritten& w, std::optional<float> wrap,
                                        const ShapeFont& font, RowCache& cache) {
  const std::size_t old_end =
      static_cast<std::size_t>(static_cast<std::ptrdiff_t>(w.new_end) - w.delta);
  std::size_t first = line_index_at(lines, w.start);
  while (first > 0 && !lines[first].first_of_line) --first;
  // The line holding the first unchanged byte joins in: the edit may have removed its "\n".
  std::size_t end = line_index_at(lines, old_end) + 1;
  while (end < lines.size() && !lines[end].first_of_line) ++end;

  const std::size_t from = lines[first].line_start;
  const std::size_t nl = display.find('\n', std::min(w.new_end, display.size()));
  const std::size_t to = nl == std::string_view::npos ? display.size() : nl;
  std::vector<LayoutLine> fresh;
  append_rows(fresh, display.substr(from, to - from), from, wrap, font, cache);
  const std::size_t count = fresh.size();
  // Rows after the stretch keep their shaping; only their offsets move.
  for (std::size_t i = end; i < lines.size(); ++i) {
    lines[i].line_start =
        static_cast<std::size_t>(static_cast<std::ptrdiff_t>(lines[i].line_start) + w.delta);
  }
  // The new rows take the old ones' places; only a difference in their number moves the rows
  // after them, once.
  const std::size_t kept = std::min(count, end - first);
  std::move(fresh.begin(), fresh.begin() + static_cast<std::ptrdiff_t>(kept),
            lines.begin() + static_cast<std::ptrdiff_t>(first));
  const auto after_kept = static_cast<std::ptrdiff_t>(first + kept);
  if (count < end - first) {
    lines.erase(lines.begin() + after_kept, lines.begin() + static_cast<std::ptrdiff_t>(end));
  } else if (count > kept) {
    // Growing by a few rows must not double what a long document's rows take.
    const std::size_t size = lines.size() + count - kept;
    if (size > lines.capacity()) lines.reserve(size + size / 16);
    lines.insert(lines.begin() + after_kept,
                 std::make_move_iterator(fresh.begin() + static_cast<std::ptrdiff_t>(kept)),
                 std::make_move_iterator(fresh.end()));
  }
  return {RowSpan{first, end}, count};
}

// The rows a pass shapes: those inside the view [top, bottom) of the text area, and as many
// again above and below it, so that scrolling by up to a screen between two renders finds its
// rows shaped. Every row when the view is unknown.
RowSpan rows_to_shape(float line_height, float top, std::optional<float> bottom, std::size_t rows) {
  if (!bottom || !(line_height > 0)) return {0, rows};
  const double first = std::floor(top / line_height);
  const double end = std::ceil(*bottom / line_height);
  const double margin = std::max(end - first, 1.0);
  auto clamp = [rows](double v) {
    if (!(v > 0)) return std::size_t{0};
    return v >= static_cast<double>(rows) ? rows : static_cast<std::size_t>(v);
  };
  return {clamp(first - margin), clamp(end + margin)};
}

// Colours and shapes rows of the shown text as the pass that `key` describes does.
class RowShaper {
 public:
  RowShaper(std::string_view display, const PassKey& key, RowCache& cache)
      : display_(display),
        key_(key),
        cache_(cache),
        selection_{std::min(key.anchor, key.head), std::max(key.anchor, key.head)},
        // Highlight spans colour the real text only.
        spans_(key.shown == Shown::Text ? std::span<const StyledSpan>(key.spans)
                                        : std::span<const StyledSpan>{}),
        base_(style::to_hsla(key.shown == Shown::Placeholder ? key.theme.muted : key.theme.fg)),
        selection_fg_(style::to_hsla(key.theme.selection_fg)) {}

  void shape(LayoutLine& l) const {
    const std::vector<Run> runs =
        row_runs(l.line_start, l.line_start + l.len, selection_, spans_, base_, selection_fg_);
    auto shaped = cache_.row(display_.substr(l.line_start, l.len), runs, key_.font);
    if (shaped == l.shaped) return;
    l.glyphs = shaped->glyphs;
    l.width = shaped->width;
    l.shaped = std::move(shaped);
  }

 private:
  std::string_view display_;
  const PassKey& key_;
  RowCache& cache_;
  ByteRange selection_;
  std::span<const StyledSpan> spans_;
  korvo_ui::Hsla base_;
  korvo_ui::Hsla selection_fg_;
};

// Gives the rows of `wanted` and the caret's row their glyphs, and takes them back from the rows
// of `before` and `before_caret` that are neither, so that only rows near the view hold any.
void reshape(std::vector<LayoutLine>& lines, RowSpan before, std::size_t before_caret,
             RowSpan wanted, std::size_t caret_row, const RowShaper& shaper) {
  auto forget = [&](std::size_t i) {
    if (i >= lines.size() || wanted.contains(i) || i == caret_row) return;
    lines[i].shaped.reset();
    lines[i].glyphs = {};
    lines[i].width = 0;
  };
  for (std::size_t i = before.first; i < std::min(before.end, lines.size()); ++i) forget(i);
  forget(before_caret);
  for (std::size_t i = wanted.first; i < wanted.end; ++i) shaper.shape(lines[i]);
  if (!wanted.contains(caret_row)) shaper.shape(lines[caret_row]);
}

}  // namespace

TextPaintSnapshot render_text(const RenderInput& in, LayoutRecord& layout) {
  if (!layout.row_cache) layout.row_cache = std::make_shared<RowCache>();
  if (!layout.memo) layout.memo = std::make_shared<RenderMemo>();
  RowCache& cache = *layout.row_cache;
  RenderMemo& memo = *layout.memo;
  const style::Theme& theme = in.theme;

  const std::size_t n = in.text.size();
  const std::size_t anchor = std::min(in.anchor, n), head = std::min(in.head, n);
  ByteRange selection{std::min(anchor, head), std::max(anchor, head)};

  // What is shown (the placeholder in the muted colour). A masked field shows one mask character
  // per byte, so the caret and selection offsets apply to it unchanged.
  std::string masked_text;
  std::string_view display;
  Shown shown = in.masked ? Shown::Masked : Shown::Text;
  if (n > 0) {
    if (in.masked) {
      masked_text.assign(n, kMaskChar);
      display = masked_text;
    } else {
      display = in.text;
    }
  } else if (!in.focused) {
    display = in.placeholder;
    shown = Shown::Placeholder;
  }

  std::optional<float> wrap;
  if (in.multi_line && !layout.lines.empty() && layout.width > 0) wrap = layout.width;
  const float recorded_width = layout.width;

  PassKey key{in.revision,
              shown,
              shown == Shown::Placeholder ? std::string(in.placeholder) : std::string(),
              anchor,
              head,
              in.font,
              theme,
              in.multi_line,
              in.focused,
              in.current_line,
              in.caret_visible,
              {in.find_marks.begin(), in.find_marks.end()},
              in.composition,
              {in.spans.begin(), in.spans.end()},
              wrap,
              recorded_width,
              in.view_top,
              in.view_bottom};
  // Nothing the pass reads changed: the record and the snapshot stand as they are. The width is
  // cleared as every pass clears it, so that a field not laid out again stops wrapping.
  if (in.revision != 0 && layout.revision == in.revision && memo.key == key) {
    layout.width = 0;
    return memo.snap;
  }

  // The rows: the lines an edit touched split again when the record's rows are of the text
  // before the changes, else all of them.
  std::vector<LayoutLine>& lines = layout.lines;
  const bool same_split = in.revision != 0 && layout.revision != 0 && in.changes &&
                          shown != Shown::Placeholder && memo.shown == shown && memo.wrap == wrap &&
                          memo.font == in.font && !lines.empty();
  RowSpan previously_shaped = memo.shaped;
  std::size_t previous_caret_row = memo.caret_row;
  if (same_split) {
    if (!in.changes->empty()) {
      const auto [replaced, count] =
          resplit(lines, display, merge_changes(*in.changes), wrap, in.font, cache);
      // The rows shaped last time moved with the edit; the replaced ones are gone.
      auto move = [&](std::size_t i) {
        if (i <= replaced.first) return i;
        return i >= replaced.end ? i - (replaced.end - replaced.first) + count
                                 : replaced.first + count;
      };
      previously_shaped = {move(previously_shaped.first), move(previously_shaped.end)};
      previous_caret_row = move(previous_caret_row);
    }
  } else {
    lines.clear();
    append_rows(lines, display, 0, wrap, in.font, cache);
    previously_shaped = {};
    previous_caret_row = 0;
  }

  // Shaping: the rows near the view and the caret's row (the caret is drawn and the platform
  // asks where it stands). Rows that left the view give their glyphs back.
  const std::size_t caret = head;
  const std::size_t caret_row = line_index_at(lines, caret);
  const RowSpan wanted =
      rows_to_shape(in.font.line_height, in.view_top, in.view_bottom, lines.size());
  reshape(lines, previously_shaped, previous_caret_row, wanted, caret_row,
          RowShaper(display, key, cache));

  TextPaintSnapshot snap;
  // The caret's logical line and its rows.
  if (in.multi_line && in.current_line && (n > 0 || in.focused)) {
    std::size_t from = caret_row, to = caret_row + 1;
    while (from > 0 && !lines[from].first_of_line) --from;
    while (to < lines.size() && !lines[to].first_of_line) ++to;
    snap.current_line = std::pair{from, to};
  }
  snap.current_line_color = style::to_hsla(theme.fg.with_alpha_scaled(0.06f));

  float scroll = 0;
  if (!in.multi_line && recorded_width > 0) {
    const LayoutLine& row = lines[caret_row];
    const std::size_t within = std::min(caret - std::min(caret, row.line_start), row.len);
    const float x = x_at_index(row, within);
    scroll = std::max(0.0f, x + kCaretScrollMargin - recorded_width);
  }

  const float lh = in.font.line_height;
  const float height = lh * static_cast<float>(std::max<std::size_t>(lines.size(), 1));
  layout.width = 0;
  layout.height = height;
  layout.line_height = lh;
  layout.scroll_x = scroll;
  layout.revision = in.revision;
  cache.end_render();

  snap.scroll_x = scroll;
  snap.line_height = lh;
  snap.highlights.assign(in.find_marks.begin(), in.find_marks.end());
  snap.highlight_color = style::to_hsla(theme.accent.with_alpha_scaled(0.3f));
  snap.selection = selection;
  snap.selection_color = style::to_hsla(theme.selection_bg);
  snap.marked = in.composition;
  snap.caret = caret;
  snap.caret_shown = in.focused && in.caret_visible;
  snap.caret_color = style::to_hsla(theme.accent);
  snap.height = height;
  snap.shaped_first = wanted.first;
  snap.shaped_end = wanted.end;

  memo.key = std::move(key);
  memo.snap = snap;
  memo.shown = shown;
  memo.wrap = wrap;
  memo.font = in.font;
  memo.shaped = wanted;
  memo.caret_row = caret_row;
  return snap;
}

std::pair<std::size_t, std::size_t> shape_view(LayoutRecord& layout, std::string_view text,
                                               float view_top, float view_bottom) {
  if (!layout.memo || !layout.memo->key || !layout.row_cache) return {0, 0};
  RenderMemo& memo = *layout.memo;
  const PassKey& key = *memo.key;
  std::string masked_text;
  std::string_view display = text;
  if (key.shown == Shown::Masked) {
    masked_text.assign(text.size(), kMaskChar);
    display = masked_text;
  } else if (key.shown == Shown::Placeholder) {
    display = key.placeholder;
  }
  std::vector<LayoutLine>& lines = layout.lines;
  if (lines.empty() || lines.back().line_start + lines.back().len != display.size()) {
    return {memo.shaped.first, memo.shaped.end};  // not the text these rows were split from
  }
  const RowSpan wanted = rows_to_shape(key.font.line_height, view_top, view_bottom, lines.size());
  reshape(lines, memo.shaped, memo.caret_row, wanted, memo.caret_row,
          RowShaper(display, key, *layout.row_cache));
  memo.shaped = wanted;
  memo.snap.shaped_first = wanted.first;
  memo.snap.shaped_end = wanted.end;
  return {wanted.first, wanted.end};
}

}  // namespace korvo::gui::text_input
