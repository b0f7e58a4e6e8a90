/*
 * Exercises the three selection functions on one-line blocks of fixed-width glyphs, where the
 * expected offset is simply x / 10 rounded down. LaidOutText owns both the registry and the
 * selection, so within a test each step starts from the state the previous one left. The checks
 * cover the return value, which asks for a redraw, as well as the selection itself.
 */
#include "korvo/gui/text_input/text_selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace korvo::gui::text_input {
namespace {

// Fixed-width glyphs, 10 px each, 20 px tall, with glyphs only over the text.
class FixedGlyphs : public SpanLayout {
 public:
  explicit FixedGlyphs(std::size_t length) : length_(length) {}
  Hit index_at(PointF p) const override {
    // Negative x is raised to 0 before the cast, because converting a negative double to an
    // unsigned type is undefined.
    const auto column = static_cast<std::size_t>(std::max(0.0, std::floor(p.x / 10)));
    // The offset is capped at the length even when the flag is false: with 17 glyphs, x = 300
    // gives column 30, so the result is 17 and false.
    return {std::min(column, length_), p.x >= 0 && p.x < 10.0 * double(length_) && p.y < 20};
  }

 private:
  std::size_t length_;
};

constexpr BlockKey kBlock{4, 0};
const std::string kText = "hello brave world";

// One line of laid-out text at (0, 0), 170 px wide.
struct LaidOutText {
  LaidOutText() {
    registry.register_span(
        {std::make_shared<FixedGlyphs>(kText.size()), kBlock, 0, {0, 0, 170, 20}});
  }
  bool press(double x, int clicks, bool shows_text = true) {
    return press_select(selection, shows_text, registry, {x, 5}, clicks,
                        [](BlockKey key) -> std::optional<std::string_view> {
                          // The returned view stays valid after the call because kText has static
                          // storage.
                          if (key == kBlock) return kText;
                          return std::nullopt;
                        });
  }
  SpanRegistry registry;
  TextSelection selection;
};

TEST(TextSelection, ClickCountsPlaceACaretAWordOrTheWholeSpan) {
  const struct {
    const char* name;
    int clicks;
    std::size_t start, end;
    bool dragging;
  } kCases[] = {
      {"single click: a caret that drags", 1, 8, 8, true},
      {"double click: the word, no drag", 2, 6, 11, false},
      {"triple click: the span, no drag", 3, 0, 17, false},
      {"more clicks stay on the span", 5, 0, 17, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new fixture per case keeps one case's selection from reaching the next.
    LaidOutText t;
    EXPECT_TRUE(t.press(85, c.clicks));  // on "brave", byte 8
    EXPECT_EQ(t.selection, (TextSelection{true, {kBlock, c.start}, {kBlock, c.end}, c.dragging}));
  }
}

TEST(TextSelection, ASingleClickDragEndsOnReleaseAndAnEmptyOneGoesInactive) {
  LaidOutText t;
  ASSERT_TRUE(t.press(85, 1));
  // Setting the head directly leaves the anchor at 8, so the ends differ and the release keeps the
  // selection active.
  t.selection.head.offset = 11;  // the pointer moved while dragging
  EXPECT_TRUE(end_text_drag(t.selection, true)) << "a release outside the text ends it too";
  EXPECT_EQ(t.selection, (TextSelection{true, {kBlock, 8}, {kBlock, 11}, false}));
  EXPECT_FALSE(end_text_drag(t.selection, true)) << "no drag left to end: no redraw";

  ASSERT_TRUE(t.press(85, 1));
  EXPECT_TRUE(end_text_drag(t.selection, true));
  EXPECT_FALSE(t.selection.active) << "a caret without extent is no selection";

  ASSERT_TRUE(t.press(85, 2));
  EXPECT_FALSE(end_text_drag(t.selection, true)) << "a word selection does not drag";
  EXPECT_TRUE(t.selection.active);
}

TEST(TextSelection, ADragMovesTheHeadClampedIntoTheTextOnlyWhileDragging) {
  LaidOutText t;
  ASSERT_TRUE(t.press(85, 1));
  EXPECT_TRUE(drag_select(t.selection, true, t.registry, {115, 5}));
  EXPECT_EQ(t.selection.head, (MdPoint{kBlock, 11}));
  // Column 90 is cut to 17, the text's length; x = 950 below gives 17 again, so the head does not
  // move.
  EXPECT_TRUE(drag_select(t.selection, true, t.registry, {900, 40})) << "past the end: clamped";
  EXPECT_EQ(t.selection.head, (MdPoint{kBlock, 17}));
  EXPECT_FALSE(drag_select(t.selection, true, t.registry, {950, 40})) << "same place: no redraw";
  EXPECT_EQ(t.selection.anchor, (MdPoint{kBlock, 8}));

  ASSERT_TRUE(t.press(85, 2));
  EXPECT_FALSE(drag_select(t.selection, true, t.registry, {10, 5})) << "a word does not drag";
  EXPECT_FALSE(drag_select(t.selection, false, t.registry, {10, 5}));
}

TEST(TextSelection, APressOnNothingClearsAndEditingModeChangesNothing) {
  LaidOutText t;
  ASSERT_TRUE(t.press(85, 2));
  // The copy lets the later check compare all four fields at once.
  const TextSelection word = t.selection;

  EXPECT_FALSE(t.press(300, 1, /*shows_text=*/false)) << "editing mode";
  EXPECT_FALSE(end_text_drag(t.selection, false));
  EXPECT_EQ(t.selection, word);

  EXPECT_TRUE(t.press(300, 1)) << "past the text: nothing is hit";
  // A miss resets only the two flags and leaves anchor and head as they were, so the flags are
  // checked one by one.
  EXPECT_FALSE(t.selection.active);
  EXPECT_FALSE(t.selection.dragging);
}

TEST(TextSelection, ABlockWithoutTextGetsACaretOnADoubleClick) {
  SpanRegistry registry;
  registry.register_span({std::make_shared<FixedGlyphs>(5), {9, 9}, 0, {0, 0, 50, 20}});
  TextSelection s;
  ASSERT_TRUE(press_select(s, true, registry, {25, 5}, 2,
                           [](BlockKey) -> std::optional<std::string_view> { return {}; }));
  // Both ends stay at the hit offset, 25 / 10 rounded down to 2. Dragging depends on the click
  // count alone, so two clicks leave it false even without a text.
  EXPECT_EQ(s, (TextSelection{true, {{9, 9}, 2}, {{9, 9}, 2}, false}));
}

}  // namespace
}  // namespace korvo::gui::text_input
