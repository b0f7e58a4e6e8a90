// Inline text: paragraphs, headings and table cells, and the selectable spans they are made of.
#include <algorithm>
#include <memory>
#include <utility>
#include <variant>

#include "korvo/gui/markdown/inline_builder.h"
#include "korvo/gui/markdown/render.h"
#include "korvo/gui/markdown/span_layout.h"

namespace korvo::gui::markdown {

namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;

// Struck text is told apart by the muted colour; no line through it is set here. Plain text leaves
// the switch and takes the theme's foreground.
korvo_ui::Hsla colour_of(const MarkdownLook& look, ColorRole role) {
  switch (role) {
    case ColorRole::Link:
      return style::to_hsla(look.theme.accent);
    case ColorRole::Struck:
      return style::to_hsla(look.theme.muted);
    case ColorRole::Text:
      break;
  }
  return style::to_hsla(look.theme.fg);
}

// `runs` over `text` as the element layer's runs; a selected run gets the selection's background.
std::vector<korvo_ui::TextRun> element_runs(const MarkdownLook& look, std::string_view text,
                                            const std::vector<text_input::TextRun>& runs,
                                            bool packed_styles) {
  // Runs carry lengths, not offsets, so `at` adds up the bytes already used. Clamping each length
  // to what is left keeps `at` within the text, so the subtraction cannot wrap round and `substr`
  // cannot throw, even if the runs are longer than the text.
  std::vector<korvo_ui::TextRun> out;
  out.reserve(runs.size());
  std::size_t at = 0;
  for (const text_input::TextRun& r : runs) {
    const std::size_t len = std::min(r.length, text.size() - at);
    korvo_ui::TextRun run{std::string(text.substr(at, len)), {}};
    // Chip code and the text glued to it pass false: their run style is a bare 0, and font and
    // colour come from the element's base style. A selection background is still applied to them
    // below.
    if (packed_styles) {
      const RunStyle s = unpack_run_style(r.style);
      run.style.font_weight = s.weight;
      if (s.italic) run.style.italic = true;
      run.style.color = colour_of(look, s.color);
    }
    if (r.background) {
      const text_input::Rgba& b = *r.background;
      run.style.background = style::to_hsla(style::Rgba{b.r, b.g, b.b, b.a});
    }
    at += len;
    if (!run.text.empty()) out.push_back(std::move(run));
  }
  // Text past the last run is still drawn, without a style of its own, so the drawn bytes stay the
  // same as the bytes of `text` that hits and selection ends count.
  if (at < text.size()) out.push_back({std::string(text.substr(at)), {}});
  return out;
}

}  // namespace

namespace internal {

// One drawn piece of span `span` starting at byte `base` of the span's text.
Element span_piece(MarkdownContext& cx, std::uint64_t span, std::size_t base,
                   std::string_view text, std::vector<text_input::TextRun> runs,
                   const korvo_ui::TextStyle& style, bool packed_styles) {
  const text_input::BlockKey key{cx.selection.block, span};
  // The selection's ends count bytes in the whole span, while this piece may start in its middle;
  // `base` and the piece's size tell highlight_runs which part of the span it is looking at.
  if (cx.selection.selection && cx.selection.selection->has_value())
    runs = text_input::highlight_runs(*cx.selection.selection, key, base, text.size(),
                                      std::move(runs));
  Element shown = korvo_ui::styled_text(element_runs(*cx.look, text, runs, packed_styles));
  shown.style_mut().text.refine(style);
  if (!cx.selection.registry) return shown;
  // The hit test reads the lines the text is laid out as, so it maps points as they are drawn.
  auto lines = std::make_shared<korvo_ui::TextLines>();
  // The text element and the layout share this one object: the element reports its lines into it,
  // and the layout reads them when a pointer arrives.
  shown.report_lines(lines);
  auto layout = std::make_shared<const TextSpanLayout>(std::move(lines));
  // The wrapper is relative because the record is absolute and full size, so the bounds it
  // registers are those of this one piece and not of some outer element.
  return div().relative().child(std::move(shown)).child(
      span_record(cx.selection.registry, std::move(layout), key, base));
}

}  // namespace internal

Element selectable_text(MarkdownContext& cx, std::string_view text,
                        std::vector<text_input::TextRun> runs, const korvo_ui::TextStyle& style) {
  // Returning before the counter moves matters: span_texts leaves empty texts out too, so using an
  // index here would shift the later spans of the block away from their texts.
  if (text.empty()) return div();
  const std::uint64_t span = cx.next_span++;
  if (runs.empty()) runs.push_back({text.size(), 0, std::nullopt});
  return internal::span_piece(cx, span, 0, text, std::move(runs), style, true);
}

namespace {

// Cuts `text` after every white-space character; each word keeps its trailing white space.
std::vector<std::pair<std::size_t, std::size_t>> words_of(std::string_view text) {
  // A cut comes only after white space, so the bytes of a longer character stay in one word. "then
  // go" gives {0, 5} and {5, 2}; two spaces in a row make the second a word of its own. The words
  // cover the text without gaps.
  std::vector<std::pair<std::size_t, std::size_t>> words;
  std::size_t start = 0, at = 0;
  while (at < text.size()) {
    const std::size_t ws = white_space_length(text.substr(at));
    if (ws > 0) {
      at += ws;
      words.emplace_back(start, at - start);
      start = at;
    } else {
      ++at;
    }
  }
  if (start < text.size()) words.emplace_back(start, text.size() - start);
  return words;
}

// The runs covering [from, from + len) of a segment's runs.
std::vector<text_input::TextRun> runs_in(const std::vector<text_input::TextRun>& runs,
                                         std::size_t from, std::size_t len) {
  // Keeps the overlap of each run with the range. With runs of 5 and 3 bytes, from = 4 and len = 3
  // give lengths 1 (byte 4) and 2 (bytes 5 and 6). Runs outside the range have lo >= hi and drop
  // out.
  std::vector<text_input::TextRun> out;
  std::size_t at = 0;
  for (const text_input::TextRun& r : runs) {
    const std::size_t lo = std::max(at, from), hi = std::min(at + r.length, from + len);
    if (lo < hi) out.push_back({hi - lo, r.style, r.background});
    at += r.length;
  }
  return out;
}

}  // namespace

Element render_inline(std::span<const MdNode> children, MarkdownContext& cx, bool bold, float size,
                      float line_height) {
  const MarkdownLook& look = *cx.look;
  std::vector<InlineSegment> segments = inline_segments(children, bold);
  korvo_ui::TextStyle text_style;
  text_style.font_family = look.ui_family;
  text_style.font_size = px(size);
  text_style.line_height = px(size * line_height);
  text_style.color = style::to_hsla(look.theme.fg);
  const bool chips = std::any_of(segments.begin(), segments.end(), [](const InlineSegment& s) {
    return std::holds_alternative<CodeChip>(s);
  });
  // Without chips the segments join into one text that wraps by itself. As runs are lengths,
  // appending them in the same order as the texts keeps them in step, provided each segment's runs
  // add up to its text.
  if (!chips) {
    std::string text;
    std::vector<text_input::TextRun> runs;
    for (const InlineSegment& s : segments) {
      const auto& t = std::get<TextSegment>(s);
      text += t.text;
      runs.insert(runs.end(), t.runs.begin(), t.runs.end());
    }
    return selectable_text(cx, text, std::move(runs), text_style).w_full();
  }
  // Words and chips wrap as items of one row, on the words' baseline; all belong to the
  // paragraph's one span.
  const std::uint64_t span = cx.next_span++;
  Element row = div().flex().flex_row().flex_wrap().items_baseline().w_full().min_w_0();
  // Start of the current segment in the span's text. It must grow by each text, chip and glued
  // part in drawing order, or hits and highlights land on the wrong bytes. "call `run()`, then go"
  // gives pieces at 0, 5, 10, 12 and 17.
  std::size_t base = 0;
  korvo_ui::TextStyle code_style;
  code_style.font_family = look.mono_family;
  // Code keeps its ratio to the text around it: with body 14 and code 13, a heading of 22.4 px
  // gets chips of 22.4 × 13 / 14 = 20.8 px.
  const float code_size = look.sizes.code * size / look.sizes.body;
  code_style.font_size = px(code_size);
  code_style.line_height = px(code_size * 1.4f);
  code_style.color = style::to_hsla(look.theme.fg);
  // The row does the wrapping between words, so a word must not break inside its own piece. This
  // is set after the chipless path has returned, since that path needs its text to wrap.
  text_style.white_space = korvo_ui::WhiteSpace::Nowrap;
  for (const InlineSegment& s : segments) {
    if (const auto* t = std::get_if<TextSegment>(&s)) {
      for (const auto& [from, len] : words_of(t->text)) {
        row.child(internal::span_piece(cx, span, base + from, std::string_view(t->text).substr(from, len),
                                       runs_in(t->runs, from, len), text_style, true));
      }
      base += t->text.size();
      continue;
    }
    const auto& chip = std::get<CodeChip>(s);
    // The chip and its glued text sit in one item because the row breaks only between items; as
    // two items, a comma could start the next line without its chip.
    Element item = div().flex().flex_row().items_baseline();
    item.child(div()
                   .bg(style::to_hsla(look.theme.panel_dim))
                   .px(rem(0.25))
                   .rounded(px(look.corner_radius * 2.0f / 3.0f))
                   .child(internal::span_piece(cx, span, base, chip.code,
                                               {{chip.code.size(), 0, std::nullopt}}, code_style,
                                               false)));
    base += chip.code.size();
    if (!chip.glued.empty()) {
      item.child(internal::span_piece(cx, span, base, chip.glued,
                                      {{chip.glued.size(), 0, std::nullopt}}, text_style, false));
      base += chip.glued.size();
    }
    row.child(std::move(item));
  }
  return row;
}

}  // namespace korvo::gui::markdown
