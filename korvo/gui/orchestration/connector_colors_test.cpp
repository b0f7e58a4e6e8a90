/*
 * Checks the colours, sides and end points of the connectors built from small card layouts, and
 * that edges to unknown cards give none. The last test compares two separate calculations of an
 * arrow's middle, the board's midpoint and the kit's curve, which must agree for a control placed
 * there to sit on the line.
 */
#include "korvo/gui/orchestration/connector_colors.h"

#include <gtest/gtest.h>

namespace korvo::gui::orchestration {
namespace {

CardRects two_cards_apart() {
  CardRects cards;
  cards.add("a", CardRect{0, 0, 100, 50});
  cards.add("b", CardRect{200, 100, 100, 50});
  return cards;
}

TEST(ConnectorColors, EdgesFadeByKindAndStateAndSkipCardsWithoutRectangles) {
  const style::Rgba manual = style::rgb(0xff8800);
  const style::Rgba dependency = style::rgb(0x0088ff, 0.8f);
  const std::vector<BoardEdge> edges = {
      {.from = "a", .to = "b", .satisfied = true, .manual = false},
      {.from = "a", .to = "gone", .satisfied = false, .manual = false},
      {.from = "b", .to = "a", .satisfied = false, .manual = true},
  };
  const auto connectors = edge_connectors(edges, two_cards_apart(), manual, dependency);
  // The edge to "gone" is dropped, so index 1 is the third edge, the manual link from b to a.
  ASSERT_EQ(connectors.size(), 2u);
  EXPECT_EQ(connectors[0].color, style::to_hsla(dependency).opacity(kSatisfiedEdgeAlpha));
  EXPECT_EQ(connectors[1].color, style::to_hsla(manual).opacity(kOpenEdgeAlpha));
  // b → a: b lies wholly right of a, so the arrow leaves b's left side and arrives from the right.
  EXPECT_FALSE(connectors[1].leaves_right);
  EXPECT_TRUE(connectors[1].arrives_right);
  // The ends sit at half the card's height: b's left side is x = 200 with y = 100 + 25, a's right
  // side is x = 100 with y = 25.
  EXPECT_EQ(connectors[1].start, QPointF(200, 125));
  EXPECT_EQ(connectors[1].end, QPointF(100, 25));
}

TEST(ConnectorColors, TheThemeColourWrapperConvertsThroughTheKit) {
  const style::Rgba colour = style::rgb(0x20c060, 0.5f);
  const BoardEdge edge{.from = "a", .to = "b", .satisfied = false, .manual = true};
  const auto from_rgba = connector_between(two_cards_apart(), edge, colour);
  ASSERT_TRUE(from_rgba);
  EXPECT_EQ(from_rgba->color, style::to_hsla(colour));
  EXPECT_FALSE(connector_between(two_cards_apart(), BoardEdge{.from = "a", .to = "x"}, colour));
}

// The cut control sits on the curve the kit draws: the kit's shape at line width 2 evaluated at
// t = 0.5 is our midpoint.
TEST(ConnectorColors, MidpointLiesOnTheKitsCurveAtLineWidthTwo) {
  // The pairs cover a target wholly to the right, one wholly to the left, one whose span overlaps
  // the source's, and one only 10 away, where there is little room for the curve.
  const struct {
    CardRect from, to;
  } kCases[] = {{{0, 0, 100, 50}, {300, 200, 100, 50}},
                {{300, 0, 100, 50}, {0, 90, 100, 50}},
                {{0, 0, 100, 50}, {50, 200, 100, 50}},
                {{0, 0, 100, 50}, {110, 0, 100, 50}}};
  for (const auto& c : kCases) {
    CardRects cards;
    cards.add("f", c.from);
    cards.add("t", c.to);
    const BoardEdge edge{.from = "f", .to = "t"};
    const auto connector = connector_between(cards, edge, korvo_ui::Hsla{});
    ASSERT_TRUE(connector);
    const auto shape = style::connector_shape(*connector, 2);
    // A cubic Bézier curve at t = 0.5 weighs its four points 1, 3, 3 and 1, divided by 8. The last
    // point is `base`, not the connector's own end.
    const QPointF kit_mid =
        (shape.start + 3 * shape.control1 + 3 * shape.control2 + shape.base) / 8;
    const BoardPoint mid = connector_midpoint(*connector_geometry(cards, edge));
    EXPECT_NEAR(mid.x, kit_mid.x(), 1e-3);
    EXPECT_NEAR(mid.y, kit_mid.y(), 1e-3);
  }
}

}  // namespace
}  // namespace korvo::gui::orchestration
