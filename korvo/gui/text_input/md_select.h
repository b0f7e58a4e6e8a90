// korvo/gui/text_input/md_select.h — selecting across rendered Markdown, which is made of many
// separately laid-out text spans. Every span the renderer paints registers itself for the frame;
// the pointer listeners ask the registry which block and byte lie under the pointer, and the
// renderer asks which part of each span's runs is selected.
//   registry.clear_spans();                        // at the start of each render
//   registry.register_span({layout, key, base, bounds});
//   auto point = hit_test(registry, pointer, /*clamp=*/true);
// UI thread only; one registry per Markdown view, shared without locks.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace korvo::gui::text_input {

struct PointF {
  double x = 0;
  double y = 0;
};

// x, y, width, height in window pixels.
struct RectF {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// A span's wrapped text layout, as the Markdown view lays it out.
class SpanLayout {
 public:
  virtual ~SpanLayout() = default;
  struct Hit {
    std::size_t index = 0;  // byte index into the span's text
    bool exact = false;     // false: the point is on no glyph and `index` is the nearest one
  };
  // The byte index at `point`, relative to the layout's top-left corner.
  virtual Hit index_at(PointF point) const = 0;
};

// Which Markdown block a text belongs to: two identifiers, ordered as the document is.
struct BlockKey {
  std::uint64_t first = 0;
  std::uint64_t second = 0;
  friend auto operator<=>(const BlockKey&, const BlockKey&) = default;
};

struct MdSpan {
  std::shared_ptr<const SpanLayout> layout;
  BlockKey block;
  std::size_t base = 0;  // offset of the span's first byte in its block's text
  RectF bounds;
};

// A place in the rendered text: a block and a byte offset in its text.
struct MdPoint {
  BlockKey block;
  std::size_t offset = 0;
  friend auto operator<=>(const MdPoint&, const MdPoint&) = default;
};

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct MdSelection {
  MdPoint anchor;
  MdPoint head;
  Rgba highlight;  // background of the selected text
};

// One styled stretch of a span's text. `style` is the renderer's own (font, colour,
// decorations); selection only adds a background.
struct TextRun {
  std::size_t length = 0;
  std::uint64_t style = 0;
  std::optional<Rgba> background;
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

class SpanRegistry {
 public:
  // Drops every span (and so their layouts); the list keeps its capacity.
  void clear_spans() { spans_.clear(); }
  void register_span(MdSpan span) { spans_.push_back(std::move(span)); }
  const std::vector<MdSpan>& spans() const { return spans_; }

 private:
  std::vector<MdSpan> spans_;  // paint order
};

// The block and byte under `point`: an exact glyph hit first, else the first span whose bounds
// hold the point (its padding), else with `clamp` the nearest span, the point clamped into it.
std::optional<MdPoint> hit_test(const SpanRegistry& registry, PointF point, bool clamp);

// The byte range of the word (or run of spaces, or of punctuation) at `offset`, for double-click.
std::pair<std::size_t, std::size_t> word_bounds(std::string_view text, std::size_t offset);

// `runs` of a span with the selected part split off and given the selection's background.
std::vector<TextRun> highlight_runs(const std::optional<MdSelection>& selection, BlockKey block,
                                    std::size_t span_base, std::size_t span_len,
                                    std::vector<TextRun> runs);

}  // namespace korvo::gui::text_input
