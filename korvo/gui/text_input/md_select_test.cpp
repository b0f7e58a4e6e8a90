#include "korvo/gui/text_input/md_select.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace korvo::gui::text_input {
namespace {

// One line of fixed-width glyphs, 10 px each, 20 px tall, with glyphs only over its text.
class MonoLine : public SpanLayout {
 public:
  explicit MonoLine(std::size_t length) : length_(length) {}
  Hit index_at(PointF p) const override {
    const auto column = static_cast<std::size_t>(std::max(0.0, std::round(p.x / 10)));
    const bool on_glyph = p.x >= 0 && p.x < 10.0 * static_cast<double>(length_) && p.y < 20;
    return {std::min(column, length_), on_glyph};
  }

 private:
  std::size_t length_;
};

SpanRegistry two_spans() {
  SpanRegistry registry;
  // One block, two spans of 10 bytes: "0123456789" at x 0, then bytes 10..19 on the next line.
  registry.register_span({std::make_shared<MonoLine>(10), {1, 0}, 0, {0, 0, 100, 20}});
  registry.register_span({std::make_shared<MonoLine>(10), {1, 0}, 10, {0, 20, 100, 30}});
  return registry;
}

TEST(MdHitTest, ExactPaddingAndClamp) {
  const SpanRegistry registry = two_spans();
  EXPECT_EQ(hit_test(registry, {30, 5}, false), (MdPoint{{1, 0}, 3}));
  EXPECT_EQ(hit_test(registry, {50, 25}, false), (MdPoint{{1, 0}, 15}));
  // The second span's padding: inside its bounds, past its glyphs.
  EXPECT_EQ(hit_test(registry, {95, 45}, false), (MdPoint{{1, 0}, 20}));
  // Past the end: nothing without clamping, the nearest span's end with it.
  EXPECT_EQ(hit_test(registry, {500, 5}, false), std::nullopt);
  EXPECT_EQ(hit_test(registry, {500, 5}, true), (MdPoint{{1, 0}, 10}));
  EXPECT_EQ(hit_test(SpanRegistry{}, {0, 0}, true), std::nullopt);
}

TEST(MdWordBounds, SelectsWordsAndRunsOfSpaces) {
  const struct {
    std::string_view text;
    std::size_t offset;
    std::pair<std::size_t, std::size_t> want;
  } kCases[] = {
      {"foo_bar  baz", 2, {0, 7}},   {"foo_bar  baz", 8, {7, 9}},
      {"foo_bar  baz", 12, {9, 12}}, {"", 3, {0, 0}},
      {"a, b", 1, {1, 2}},           {"héllo wörld", 8, {7, 13}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.text) + "@" + std::to_string(c.offset));
    EXPECT_EQ(word_bounds(c.text, c.offset), c.want);
  }
}

TEST(MdHighlightRuns, ADragAcrossTwoSpansHighlightsTailAndHead) {
  const Rgba blue{0, 0, 1, 0.3f};
  // Dragged backwards from the middle of the second span to the middle of the first.
  const MdSelection selection{{{1, 0}, 15}, {{1, 0}, 4}, blue};
  const std::vector<TextRun> runs = {{6, 1, std::nullopt}, {4, 2, std::nullopt}};
  EXPECT_EQ(highlight_runs(selection, {1, 0}, 0, 10, runs),
            (std::vector<TextRun>{{4, 1, std::nullopt}, {2, 1, blue}, {4, 2, blue}}));
  EXPECT_EQ(highlight_runs(selection, {1, 0}, 10, 10, {{10, 3, std::nullopt}}),
            (std::vector<TextRun>{{5, 3, blue}, {5, 3, std::nullopt}}));
  // Blocks outside the selection and no selection leave the runs alone.
  EXPECT_EQ(highlight_runs(selection, {2, 0}, 0, 10, runs), runs);
  EXPECT_EQ(highlight_runs(std::nullopt, {1, 0}, 0, 10, runs), runs);
  // A block between the ends is selected whole.
  const MdSelection across{{{1, 0}, 5}, {{3, 0}, 1}, blue};
  EXPECT_EQ(highlight_runs(across, {2, 7}, 0, 10, {{10, 3, std::nullopt}}),
            (std::vector<TextRun>{{10, 3, blue}}));
}

}  // namespace
}  // namespace korvo::gui::text_input
