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
    if (!wrap_width || line.empty()) {
      rows.push_back({pos, end, line_number, true});
    } else {
      const std::vector<std::size_t>* breaks =
          cache ? cache->breaks(line, *wrap_width, font) : nullptr;
      std::vector<std::size_t> computed;
      if (!breaks) {
        if (!measure) measure.emplace(font);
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

TextPaintSnapshot render_text(const RenderInput& in, LayoutRecord& layout) {
  if (!layout.row_cache) layout.row_cache = std::make_shared<RowCache>();
  RowCache& cache = *layout.row_cache;
  const style::Theme& theme = in.theme;

  const std::size_t n = in.text.size();
  const std::size_t anchor = std::min(in.anchor, n), head = std::min(in.head, n);
  ByteRange selection{std::min(anchor, head), std::max(anchor, head)};

  // What is shown, and in which colour. A masked field shows one mask character per byte, so the
  // caret and selection offsets apply to it unchanged.
  std::string masked_text;
  std::string_view display;
  korvo_ui::Hsla base = style::to_hsla(theme.fg);
  bool plain_text = !in.masked;  // highlight spans colour the real text only
  if (n > 0) {
    if (in.masked) {
      masked_text.assign(n, kMaskChar);
      display = masked_text;
    } else {
      display = in.text;
    }
  } else if (!in.focused) {
    display = in.placeholder;
    base = style::to_hsla(theme.muted);
    plain_text = false;
  }

  std::optional<float> wrap;
  if (in.multi_line && !layout.lines.empty() && layout.width > 0) wrap = layout.width;
  const float recorded_width = layout.width;

  std::vector<RowRecord> rows = split_rows(display, wrap, in.font, &cache);

  const korvo_ui::Hsla selection_fg = style::to_hsla(theme.selection_fg);
  const std::span<const StyledSpan> spans = plain_text ? in.spans : std::span<const StyledSpan>{};
  // The last render's lines give back their caret stops when they show the same shaped row, so
  // an unchanged document copies none. A line is looked for at its own index and at its index
  // counted from the end, which covers one place where rows were added or removed.
  std::vector<LayoutLine> old = std::move(layout.lines);
  auto reuse = [&](std::size_t i, const std::shared_ptr<const ShapedRow>& shaped,
                   std::size_t start) -> LayoutLine* {
    auto same = [&](std::size_t k) {
      return k < old.size() && old[k].shaped == shaped && old[k].line_start == start;
    };
    if (same(i)) return &old[i];
    const std::size_t from_end = rows.size() - i;
    if (from_end <= old.size() && same(old.size() - from_end)) return &old[old.size() - from_end];
    return nullptr;
  };
  std::vector<LayoutLine> lines;
  lines.reserve(rows.size());
  std::vector<std::size_t> first_rows;  // index of each logical line's first row
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const RowRecord& r = rows[i];
    if (r.first_of_line) first_rows.push_back(i);
    std::vector<Run> runs = row_runs(r.start, r.end, selection, spans, base, selection_fg);
    auto shaped = cache.row(display.substr(r.start, r.end - r.start), runs, in.font);
    if (LayoutLine* prev = reuse(i, shaped, r.start)) {
      lines.push_back(std::move(*prev));
      continue;
    }
    lines.push_back({shaped->glyphs, shaped->len, shaped->width, r.start, shaped});
  }

  TextPaintSnapshot snap;
  // The caret's logical line and its rows.
  const std::size_t caret = head;
  const std::size_t upto = std::min(caret, display.size());
  const std::size_t caret_line =
      static_cast<std::size_t>(std::count(display.begin(), display.begin() + upto, '\n'));
  if (in.multi_line && in.current_line && (n > 0 || in.focused) && caret_line < first_rows.size()) {
    std::size_t from = first_rows[caret_line];
    std::size_t to = caret_line + 1 < first_rows.size() ? first_rows[caret_line + 1] : rows.size();
    snap.current_line = std::pair{from, to};
  }
  snap.current_line_color = style::to_hsla(theme.fg.with_alpha_scaled(0.06f));

  float scroll = 0;
  if (!in.multi_line && recorded_width > 0 && !lines.empty()) {
    const LayoutLine& row = lines[line_index_at(lines, caret)];
    const std::size_t within = std::min(caret - std::min(caret, row.line_start), row.len);
    const float x = x_at_index(row, within);
    scroll = std::max(0.0f, x + kCaretScrollMargin - recorded_width);
  }

  const float lh = in.font.line_height;
  const float height = lh * static_cast<float>(std::max<std::size_t>(rows.size(), 1));
  layout.lines = std::move(lines);
  layout.width = 0;
  layout.height = height;
  layout.line_height = lh;
  layout.scroll_x = scroll;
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
  return snap;
}

}  // namespace korvo::gui::text_input
