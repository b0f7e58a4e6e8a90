// korvo_ui/layout_test.cpp — golden bounds of flex cases, each worked out by hand.
#include "korvo_ui/layout.h"

#include "korvo_ui/harness.h"

#include <gtest/gtest.h>
#include <QtGui/QFontMetricsF>

#include <functional>
#include <string>
#include <vector>

namespace korvo_ui {
namespace {

// "prefix" + std::to_string(i) trips GCC 12's -Wstringop-overflow at -O3 (a false positive);
// appending keeps Release builds warning-free.
std::string numbered(const char* prefix, int i) {
  std::string s = prefix;
  s += std::to_string(i);
  return s;
}

// Bounds are in window coordinates with every ancestor's offset included, so a child's x is not
// relative to its parent. The element is looked up by id, and ids that are not listed in a case go
// unchecked.
struct Expect {
  const char* id;
  double x, y, w, h;
};

// `render` builds a new tree on every call, because a root render may run again. `before_draw` is
// optional: it runs once the root render is set but before the first draw, and an empty function
// is skipped.
struct Case {
  const char* name;
  std::function<Element()> render;
  std::vector<Expect> expect;
  std::function<void(TestWindow&)> before_draw = {};
};

Element box(const char* id, float w, float h) { return div().id(id).w(px(w)).h(px(h)); }

// The render and before_draw functions of a case have no captures in common, so the handle they
// both use has static storage. Its offset outlives the case, which is why only one case may use
// each of these two handles.
ScrollHandle& outer_scroll() {
  static ScrollHandle h;
  return h;
}
ScrollHandle& inner_scroll() {
  static ScrollHandle h;
  return h;
}

TEST(Layout, GoldenBoundsOfFlexCases) {
  const std::vector<Case> cases = {
      {"row with gap and padding",
       [] {
         // The outer padding puts the row at (10, 10), and the row's own padding puts `a` at 10 +
         // 10 = 20. Each next item starts 50 + 5 further on: 75, then 130.
         return div().flex().flex_row().p(px(10)).gap(px(5)).child(div()
                                                                       .id("row")
                                                                       .flex()
                                                                       .gap(px(5))
                                                                       .p(px(10))
                                                                       .w(px(300))
                                                                       .h(px(100))
                                                                       .child(box("a", 50, 20))
                                                                       .child(box("b", 50, 20))
                                                                       .child(box("c", 50, 20)));
       },
       {{"row", 10, 10, 300, 100},
        {"a", 20, 20, 50, 20},
        {"b", 75, 20, 50, 20},
        {"c", 130, 20, 50, 20}}},
      {"a wrapping row breaks where its items do not fit; a growing item takes its line's rest",
       [] {
         // `a` and `b` take 40 + 10 + 40 = 90 of 100; `c` would need 130 and opens a second line.
         // `g` has basis 0, so it still fits after `c` at 30 + 10 = 40 and grows by the remaining
         // 60. The first line is 20 high, so the second starts at 20 + 10 = 30 and the total is 30
         // + 15 = 45.
         return div().child(div()
                                .id("wrap")
                                .flex()
                                .flex_row()
                                .flex_wrap()
                                .w(px(100))
                                .gap(px(10))
                                .child(box("a", 40, 20))
                                .child(box("b", 40, 10))
                                .child(box("c", 30, 15))
                                .child(div().id("g").flex_1().h(px(5))));
       },
       {{"wrap", 0, 0, 100, 45},
        {"a", 0, 0, 40, 20},
        {"b", 50, 0, 40, 10},
        {"c", 0, 30, 30, 15},
        {"g", 40, 30, 60, 5}}},
      {"items of a wrapping row that lay out many children of their own keep their places",
       [] {
         // The 200 children go onto the item stack that the wrapping row shares with its nested
         // containers, while that row is still being laid out. The row must find its own items
         // intact afterwards: the first line is 200 high, so `c` lands at 200 + 10 = 210 and the
         // row ends at 225.
         Element tall = div().id("tall").flex().flex_col().w(px(40));
         for (int i = 0; i < 200; ++i) tall.child(div().id(numbered("t", i)).h(px(1)));
         return div().child(div()
                                .id("wrap")
                                .flex()
                                .flex_row()
                                .flex_wrap()
                                .w(px(100))
                                .gap(px(10))
                                .child(std::move(tall))
                                .child(box("b", 40, 10))
                                .child(box("c", 30, 15)));
       },
       {{"wrap", 0, 0, 100, 225},
        {"tall", 0, 0, 40, 200},
        {"t199", 0, 199, 40, 1},
        {"b", 50, 0, 40, 10},
        {"c", 0, 210, 30, 15}}},
      {"relative insets shift a box from its place and leave its siblings",
       [] {
         // In flow the boxes start at 0, 60 and 120. `left` and `top` add to the position, while
         // `right` and `bottom` subtract: `c` goes to 120 - 5 = 115 and 0 - 2 = -2. `b` stays at
         // 60 although `a` has moved.
         return div()
             .flex()
             .flex_row()
             .gap(px(10))
             .child(box("a", 50, 20).relative().left(px(-30)).top(px(4)))
             .child(box("b", 50, 20))
             .child(box("c", 50, 20).relative().right(px(5)).bottom(px(2)));
       },
       {{"a", -30, 4, 50, 20}, {"b", 60, 0, 50, 20}, {"c", 115, -2, 50, 20}}},
      {"column with rem gap and padding, children stretched",
       [] {
         // Half a rem is 8 px here, so `b` starts at 8 + 30 + 8 = 46. The children set no width
         // and are stretched to 200 - 2 × 8 = 184.
         return div()
             .id("col")
             .flex()
             .flex_col()
             .w(px(200))
             .h(px(300))
             .p(px(8))
             .gap(rem(0.5))
             .child(div().id("a").h(px(30)))
             .child(div().id("b").h(px(30)))
             .child(div().id("c").h(px(30)));
       },
       {{"a", 8, 8, 184, 30}, {"b", 8, 46, 184, 30}, {"c", 8, 84, 184, 30}}},
      {"grow 1, basis 0, min 0 siblings share the space equally",
       [] {
         // With basis 0 the whole 300 is free space, split into three shares of 100. `min_w_0`
         // lifts the automatic minimum, so the text in `a` has no say in its width.
         return div()
             .flex()
             .w(px(300))
             .h(px(40))
             .child(div().id("a").flex_1().min_w_0().child(
                 text("a text far wider than one third of the row, which basis 0 ignores")))
             .child(div().id("b").flex_1().min_w_0())
             .child(div().id("c").flex_1().min_w_0());
       },
       {{"a", 0, 0, 100, 40}, {"b", 100, 0, 100, 40}, {"c", 200, 0, 100, 40}}},
      {"grow shares only the free space",
       [] {
         // The free space is 300 - 100 = 200, shared 1 : 3 as 50 and 150. The growing items are
         // empty, so they start from a basis of 0.
         return div()
             .flex()
             .w(px(300))
             .h(px(10))
             .child(div().id("fixed").w(px(100)).flex_shrink_0())
             .child(div().id("g1").flex_grow(1))
             .child(div().id("g3").flex_grow(3));
       },
       {{"fixed", 0, 0, 100, 10}, {"g1", 100, 0, 50, 10}, {"g3", 150, 0, 150, 10}}},
      {"shrink in proportion to basis",
       [] {
         // The bases add up to 300 in a row of 200. Each item has the same basis and so gives up
         // half of the missing 100.
         return div()
             .flex()
             .w(px(200))
             .h(px(10))
             .child(div().id("a").w(px(150)).min_w_0())
             .child(div().id("b").w(px(150)).min_w_0());
       },
       {{"a", 0, 0, 100, 10}, {"b", 100, 0, 100, 10}}},
      {"max width caps growth and the rest goes to the sibling",
       [] {
         // An even split would give 150 each. `a` is held at its maximum of 50, and the space it
         // cannot take is shared out again, leaving `b` with 250 rather than 150.
         return div()
             .flex()
             .w(px(300))
             .h(px(10))
             .child(div().id("a").flex_1().max_w(px(50)))
             .child(div().id("b").flex_1());
       },
       {{"a", 0, 0, 50, 10}, {"b", 50, 0, 250, 10}}},
      {"space between",
       [] {
         // The items use 150 of 300, and the other 150 is split over the two gaps: `b` starts at
         // 50 + 75 = 125 and `c` at 250.
         return div()
             .flex()
             .justify_between()
             .w(px(300))
             .h(px(20))
             .child(box("a", 50, 20))
             .child(box("b", 50, 20))
             .child(box("c", 50, 20));
       },
       {{"a", 0, 0, 50, 20}, {"b", 125, 0, 50, 20}, {"c", 250, 0, 50, 20}}},
      {"centred on both axes",
       [] {
         // Half the free space goes before the item on each axis: (200 - 50) / 2 = 75 and (200 -
         // 30) / 2 = 85.
         return div().flex().items_center().justify_center().w(px(200)).h(px(200)).child(
             box("a", 50, 30));
       },
       {{"a", 75, 85, 50, 30}}},
      {"end alignment",
       [] {
         // In a column the axes swap: `items_end` sets x to 200 - 50 = 150, and `justify_end` sets
         // y to 100 - 30 = 70.
         return div().flex().flex_col().items_end().justify_end().w(px(200)).h(px(100)).child(
             box("a", 50, 30));
       },
       {{"a", 150, 70, 50, 30}}},
      {"absolute children placed by insets in the padding box",
       [] {
         // The padding box is 196 × 96, the parent less its border, and insets count from its
         // edges, not from the content box. `span` has no width, so its two insets give it: 196 -
         // 10 - 20 = 166. The absolute children take no space in the flow, so `flow` still starts
         // at the content corner, 20 + 2 + 10 = 32.
         return div().p(px(20)).child(
             div()
                 .id("parent")
                 .relative()
                 .w(px(200))
                 .h(px(100))
                 .p(px(10))
                 .border(2)
                 .child(div().id("tr").absolute().top(px(5)).right(px(10)).w(px(40)).h(px(20)))
                 .child(
                     div().id("span").absolute().left(px(10)).right(px(20)).bottom(px(0)).h(px(8)))
                 .child(div().id("flow").h(px(10))));
       },
       // parent at (20, 20); padding box starts inside the 2 px border.
       {{"parent", 20, 20, 200, 100},
        {"tr", 20 + 2 + 196 - 10 - 40, 20 + 2 + 5, 40, 20},
        {"span", 20 + 2 + 10, 20 + 2 + 96 - 8, 166, 8},
        {"flow", 32, 32, 176, 10}}},
      {"fractions of the parent",
       [] {
         return div()
             .flex()
             .w(px(400))
             .h(px(100))
             .child(div().id("half").w(relative(0.5)).h_full())
             .child(div().id("quarter").w(percent(25)).h(relative(0.5)));
       },
       {{"half", 0, 0, 200, 100}, {"quarter", 200, 0, 100, 50}}},
      {"block stacks children at full width",
       [] {
         // The block's height comes from its content: 4 + 10 + 6 + 10 + 4 = 34, with the bottom
         // margin of `a` between the two children.
         return div()
             .id("blk")
             .w(px(120))
             .p(px(4))
             .child(div().id("a").h(px(10)).mb(px(6)))
             .child(div().id("b").h(px(10)));
       },
       {{"blk", 0, 0, 120, 34}, {"a", 4, 4, 112, 10}, {"b", 4, 20, 112, 10}}},
      {"nested scroll containers with offsets",
       [] {
         // Both contents must overflow by more than the offsets set below, or clamping would
         // change the expected bounds. The inner one holds 5 × 40 = 200 in 100, the outer one 3 ×
         // 50 + 100 = 250 in 100.
         Element inner =
             div().id("inner").h(px(100)).overflow_y_scroll().track_scroll(inner_scroll());
         for (int i = 0; i < 5; ++i) inner.child(div().id(numbered("i", i)).h(px(40)));
         Element outer = div().id("outer").w(px(100)).h(px(100)).overflow_y_scroll().track_scroll(
             outer_scroll());
         for (int i = 0; i < 3; ++i) outer.child(div().id(numbered("o", i)).h(px(50)));
         outer.child(std::move(inner));
         return outer;
       },
       // outer scrolled by 100: inner's top at 150 - 100; inner scrolled by 30.
       {{"o2", 0, 0, 100, 50}, {"inner", 0, 50, 100, 100}, {"i1", 0, 50 + 40 - 30, 100, 40}},
       [](TestWindow&) {
         outer_scroll().set_offset(QPointF(0, 100));
         inner_scroll().set_offset(QPointF(0, 30));
       }},
      {"an aspect ratio takes the height from a width capped by the row; a narrow box keeps its own",
       [] {
         // The maximum applies before the ratio: 1200 is capped to 300, and the height is 300 / 4
         // = 75, not 1200 / 4 = 300. The 200 px box is under the cap, so it keeps 200 / 2 = 100
         // and is centred at (300 - 200) / 2 = 50.
         auto framed = [](const char* frame, const char* pic, float w, float ratio) {
           return div().id(frame).flex().flex_row().justify_center().items_start().w(px(300)).child(
               div().id(pic).w(px(w)).max_w(relative(1)).aspect_ratio(ratio));
         };
         // Neither frame sets a height, so the second one's y of 75 also checks that the first
         // took its height from the capped picture.
         return div()
             .flex()
             .flex_col()
             .child(framed("wide-frame", "wide", 1200, 4))
             .child(framed("narrow-frame", "narrow", 200, 2));
       },
       {{"wide-frame", 0, 0, 300, 75},
        {"wide", 0, 0, 300, 75},
        {"narrow-frame", 0, 75, 300, 100},
        {"narrow", 50, 75, 200, 100}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Ids such as "a" recur from case to case, so each case gets a window of its own.
    TestWindow t(QSizeF(800, 600));
    t.set_root_render([&](Window&) { return div().size_full().child(c.render()); });
    if (c.before_draw) c.before_draw(t);
    t.draw();
    for (const auto& e : c.expect) {
      SCOPED_TRACE(e.id);
      auto b = t.bounds(e.id);
      // A missing id ends the whole test here, later cases included, since `b` is dereferenced
      // below. The bounds checks only record a failure and go on.
      ASSERT_TRUE(b.has_value());
      EXPECT_NEAR(b->x(), e.x, 0.01);
      EXPECT_NEAR(b->y(), e.y, 0.01);
      EXPECT_NEAR(b->width(), e.w, 0.01);
      EXPECT_NEAR(b->height(), e.h, 0.01);
    }
  }
}

TEST(Layout, ScrollOffsetIsClampedToTheContent) {
  ScrollHandle h;
  TestWindow t(QSizeF(200, 200));
  t.set_root_render([&](Window&) {
    return div().child(div().id("s").h(px(100)).overflow_y_scroll().track_scroll(h).child(
        div().id("a").h(px(150))));
  });
  h.set_offset(QPointF(0, 500));
  t.draw();
  // Drawing writes the clamped offset back to the handle: 150 of content in a 100 px viewport
  // leaves at most 50 to scroll, so 500 becomes 50.
  EXPECT_DOUBLE_EQ(h.offset().y(), 50);
  EXPECT_DOUBLE_EQ(h.max_offset().y(), 50);
  EXPECT_DOUBLE_EQ(t.bounds("a")->y(), -50);
}

TEST(Layout, TextTruncatesWithAnEllipsisAtTheGivenWidth) {
  const std::string s = "Hello wonderful world of elements";
  TestWindow t(QSizeF(400, 100));
  t.set_root_render([&](Window&) {
    return div().flex().child(
        div().id("box").w(px(80)).child(text(s).truncate()).text_size(px(14)));
  });
  t.draw();
  // The expected string is computed, as glyph widths depend on the fonts at hand. The size must
  // match the 14 px that the text inherits from the outer row.
  ResolvedTextStyle style;
  style.font_size = 14;
  QFontMetricsF fm(font_for(style));
  QString want = fm.elidedText(QString::fromStdString(s), Qt::ElideRight, 80);
  // If the text fitted into 80 px, `elidedText` would return it whole and the comparison would say
  // nothing about truncation.
  ASSERT_TRUE(want.endsWith(QChar(0x2026)));
  EXPECT_EQ(*t.text("box"), want.toStdString());
  EXPECT_DOUBLE_EQ(t.bounds("box")->width(), 80);
}

TEST(Layout, TextWrapsAtTheWidthAndStacksLines) {
  TestWindow t(QSizeF(400, 300));
  const std::string word = "wrap";
  t.set_root_render([&](Window&) {
    return div().child(div().id("box").w(px(60)).line_height(px(20)).child(
        text(word + " " + word + " " + word + " " + word)));
  });
  t.draw();
  ResolvedTextStyle style;
  QFontMetricsF fm(font_for(style));
  double one = fm.horizontalAdvance(QString::fromStdString(word + " " + word));
  int per_line = one <= 60 ? 2 : 1;
  // The fixed line height makes the result depend only on the number of lines: two words per line
  // give 2 × 20 = 40, one word per line gives 4 × 20 = 80.
  EXPECT_DOUBLE_EQ(t.bounds("box")->height(), 20.0 * (4 / per_line));
}

TEST(Layout, AutomaticMinimumKeepsTextFromShrinkingBelowItsLongestWord) {
  TestWindow t(QSizeF(400, 100));
  t.set_root_render([&](Window&) {
    // The two items want the word's width plus 40 in a row of 50, so both are asked to shrink. `t`
    // stops at its longest word, while `overflow_hidden` lets `clip` go down to 0. With a word of
    // 30 px, `clip` would get 20; with one of 70 px, 0, and `t` would overflow the row.
    return div().child(div()
                           .flex()
                           .w(px(50))
                           .child(div().id("t").child(text("unbreakable")))
                           .child(div().id("clip").overflow_hidden().w(px(40))));
  });
  t.draw();
  ResolvedTextStyle style;
  QFontMetricsF fm(font_for(style));
  double word = fm.horizontalAdvance("unbreakable");
  EXPECT_NEAR(t.bounds("t")->width(), word, 0.5);
  // The clipping sibling may shrink to nothing to make room.
  EXPECT_NEAR(t.bounds("clip")->width(), std::max(0.0, 50 - word), 0.5);
}

TEST(Layout, DisplayNoneTakesNoSpace) {
  TestWindow t(QSizeF(400, 100));
  t.set_root_render([&](Window&) {
    return div().flex().child(box("a", 10, 10).hidden()).child(box("b", 10, 10));
  });
  t.draw();
  // A hidden element has no bounds at all, rather than empty ones, and `b` starts at 0 instead of
  // 10.
  EXPECT_FALSE(t.bounds("a").has_value());
  EXPECT_DOUBLE_EQ(t.bounds("b")->x(), 0);
}

}  // namespace
}  // namespace korvo_ui

namespace korvo_ui {
namespace {

TEST(Overlay, AnchoredContentStaysTheMarginInsideTheWindowAndPaintsAbove) {
  // The menu is 60 × 30 in a 200 × 100 window with a margin of 8. The chosen corner of the menu
  // goes to the point first, so BottomRight at (100, 80) gives (40, 50). The result is then pushed
  // back inside the margin: x = 190 becomes 200 - 8 - 60 = 132, and -20 becomes 8.
  const struct {
    const char* name;
    QPointF at;
    Corner corner;
    QPointF want;
  } kCases[] = {
      {"fits", {50, 40}, Corner::TopLeft, {50, 40}},
      {"past the right and bottom edges", {190, 95}, Corner::TopLeft, {200 - 8 - 60, 100 - 8 - 30}},
      {"bottom-right corner at the point", {100, 80}, Corner::BottomRight, {40, 50}},
      {"past the top-left", {-20, -20}, Corner::TopLeft, {8, 8}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    int clicks = 0;
    TestWindow t(QSizeF(200, 100));
    t.set_root_render([&](Window&) {
      // The two handlers add different amounts, so the total tells who got the click: 1 for the
      // menu alone, 100 for the element under it, 101 for both.
      return div()
          .size_full()
          .child(div().id("under").size_full().on_click(
              [&](const ClickEvent&, EventContext&) { clicks += 100; }))
          .child(div().absolute().child(
              deferred(anchored(c.at, c.corner, 8)
                           .child(div().id("menu").w(px(60)).h(px(30)).on_click(
                               [&](const ClickEvent&, EventContext&) { ++clicks; })))));
    });
    t.draw();
    ASSERT_TRUE(t.bounds("menu"));
    EXPECT_EQ(t.bounds("menu")->topLeft(), c.want);
    t.click("menu");
    EXPECT_EQ(clicks, 1);  // the overlay is hit before the tree under it
  }
}

TEST(ScrollHandle, ScrollToItemRevealsTheChild) {
  ScrollHandle h;
  TestWindow t(QSizeF(100, 300));
  t.set_root_render([&](Window&) {
    Element s = div().id("s").h(px(100)).overflow_y_scroll().track_scroll(h);
    // The content is 300 high in a viewport of 100, so offsets up to 200 are possible and neither
    // target below is clamped.
    for (int i = 0; i < 10; ++i) s.child(div().id(numbered("c", i)).h(px(30)));
    return div().child(std::move(s));
  });
  t.draw();
  h.scroll_to_item(5);  // 150..180: scrolled until its bottom meets the viewport's
  t.draw();
  EXPECT_DOUBLE_EQ(h.offset().y(), 80);
  EXPECT_DOUBLE_EQ(t.bounds("c5")->bottom(), 100);
  EXPECT_EQ(h.item_count(), 10u);
  // Item 1 spans 30..60 and now lies above the view, which starts at 80. It is revealed from the
  // other side, with its top at the viewport's top, so the offset becomes 30.
  h.scroll_to_item(1);
  t.draw();
  EXPECT_DOUBLE_EQ(h.offset().y(), 30);
}

}  // namespace
}  // namespace korvo_ui
