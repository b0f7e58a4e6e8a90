/*
 * Checks the board's geometry with hand-computed tables: the sides an arrow uses, the midpoint of
 * its curve and the card a direction key picks. The cases sit on the boundaries, such as cards
 * that just touch, a card exactly 1 ahead and equal scores. The midpoint is compared with a second
 * way of evaluating the same curve, so an error in the weights would show.
 */
#include "korvo/gui/orchestration/board_geometry.h"

#include <gtest/gtest.h>

namespace korvo::gui::orchestration {
namespace {

// Adds the cards in list order, which the tie tests depend on.
CardRects cards_of(std::initializer_list<std::pair<const char*, CardRect>> list) {
  CardRects cards;
  for (const auto& [id, rect] : list) cards.add(id, rect);
  return cards;
}

TEST(ConnectorGeometry, SidesFollowWhereTheHeadCardLies) {
  // The tail spans x from 100 to 200 with its mid height at 20, so each expected arrow starts at x
  // 200 or 100 and y 20. Cards that only touch count as wholly to one side: a head at x = 200 is
  // entered on its left, and one ending at x = 100 on its right.
  const CardRect from{100, 0, 100, 40};
  const struct {
    const char* name;
    CardRect to;
    ConnectorGeometry expected;
  } kCases[] = {
      {"wholly right, with a gap", {250, 100, 50, 20}, {200, 20, 250, 110, true, false, false}},
      {"touching on the right", {200, 0, 50, 40}, {200, 20, 200, 20, true, false, false}},
      {"wholly left", {0, 60, 50, 20}, {100, 20, 50, 70, false, true, false}},
      {"touching on the left", {50, 0, 50, 40}, {100, 20, 100, 20, false, true, false}},
      {"overlapping", {150, 100, 100, 20}, {200, 20, 250, 110, true, true, false}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto cards = cards_of({{"f", from}, {"t", c.to}});
    EXPECT_EQ(connector_geometry(cards, BoardEdge{.from = "f", .to = "t"}), c.expected);
  }
  const auto cards = cards_of({{"f", from}});
  // An edge without a rectangle at either end has no geometry, checked once with the head absent
  // and once with the tail.
  EXPECT_EQ(connector_geometry(cards, BoardEdge{.from = "f", .to = "t"}), std::nullopt);
  EXPECT_EQ(connector_geometry(cards, BoardEdge{.from = "t", .to = "f"}), std::nullopt);
  const auto both = cards_of({{"f", from}, {"t", {300, 0, 10, 10}}});
  EXPECT_TRUE(
      connector_geometry(both, BoardEdge{.from = "f", .to = "t", .satisfied = true})->satisfied);
}

// The cubic by repeated linear interpolation at t = 0.5, independent of the closed form.
BoardPoint de_casteljau_half(const BoardPoint (&p)[4]) {
  auto mid = [](BoardPoint a, BoardPoint b) {
    return BoardPoint{(a.x + b.x) / 2, (a.y + b.y) / 2};
  };
  const BoardPoint a = mid(p[0], p[1]), b = mid(p[1], p[2]), c = mid(p[2], p[3]);
  return mid(mid(a, b), mid(b, c));
}

TEST(ConnectorMidpoint, IsTheDrawnCurveAtHalfItsParameter) {
  const struct {
    const char* name;
    ConnectorGeometry c;
    BoardPoint control1, control2, end;  // of the drawn curve
  } kCases[] = {
      // Far apart: the control points reach half the width; the curve ends short of the card.
      {"left to right",
       {200, 20, 500, 110, true, false, false},
       {350, 20},
       {340.666666f, 110},
       {490.666666f, 110}},
      {"right to left",
       {100, 20, 50, 70, false, true, false},
       {64, 20},
       {95.333334f, 70},
       {59.333334f, 70}},
      // 10 apart: the control offset is 36, not 5.
      {"close together",
       {200, 0, 210, 0, true, false, false},
       {236, 0},
       {164.666666f, 0},
       {200.666666f, 0}},
      {"overlapping",
       {200, 20, 250, 110, true, true, false},
       {236, 20},
       {295.333334f, 110},
       {259.333334f, 110}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The start comes from the connector, while the control points and the end are written out by
    // hand. In the first case the end is 500 - 9.33 = 490.67 and the second control point lies 150
    // further left, at 340.67.
    const BoardPoint curve[4] = {{c.c.x1, c.c.y1}, c.control1, c.control2, c.end};
    const BoardPoint expected = de_casteljau_half(curve);
    const BoardPoint mid = connector_midpoint(c.c);
    // The tolerance absorbs float rounding, since the two calculations add the same terms in a
    // different order.
    EXPECT_NEAR(mid.x, expected.x, 1e-3);
    EXPECT_NEAR(mid.y, expected.y, 1e-3);
  }
}

TEST(NearestCardInDirection, MovesToTheBestCardAheadOrStays) {
  // Board order: a, b, c, d, e. Centres: a (50, 50), b (51, 50), c (250, 50), d (250, 250),
  // e (50, 250).
  const auto cards = cards_of({{"a", {0, 0, 100, 100}},
                               {"b", {1, 0, 100, 100}},
                               {"c", {200, 0, 100, 100}},
                               {"d", {200, 200, 100, 100}},
                               {"e", {0, 200, 100, 100}}});
  // Scores are the distance ahead plus twice the offset across. Going left from d, e scores 200 +
  // 0 = 200, while b scores 199 + 400 = 599 although it is slightly nearer along x. Going right
  // from a, b is skipped because its centre is exactly 1 ahead, which leaves c at 200.
  const struct {
    const char* name;
    std::optional<std::string> current;
    int dx, dy;
    std::optional<std::string> chosen;
  } kCases[] = {
      {"a progress of exactly 1 is not ahead", "a", 1, 0, "c"},
      {"right along the row", "b", 1, 0, "c"},
      {"nothing ahead keeps the card", "c", 1, 0, "c"},
      {"down from c", "c", 0, 1, "d"},
      {"left from d prefers the row", "d", -1, 0, "e"},
      {"nothing selected takes the top-left card", std::nullopt, 0, 1, "a"},
      {"an unknown card takes the top-left card", "zz", -1, 0, "a"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(nearest_card_in_direction(cards, c.current, c.dx, c.dy), c.chosen);
  }
  // Only an empty board yields no card at all.
  EXPECT_EQ(nearest_card_in_direction(CardRects{}, std::nullopt, 1, 0), std::nullopt);
}

TEST(NearestCardInDirection, TiesGoToTheEarlierCardOnTheBoard) {
  // From the middle card, "up" and "down" candidates score alike when moving right.
  const auto cards = cards_of(
      {{"mid", {0, 100, 10, 10}}, {"upper", {100, 50, 10, 10}}, {"lower", {100, 150, 10, 10}}});
  // Both candidates are 100 ahead and 50 across, so each scores 200, and the one added first wins.
  EXPECT_EQ(nearest_card_in_direction(cards, std::string("mid"), 1, 0), "upper");
  // All three share the top edge, so x decides before board order does: "second" was added first
  // but lies further right. "first" and "also" have the same corner, and the earlier of them is
  // kept.
  const auto same_top =
      cards_of({{"second", {50, 0, 10, 10}}, {"first", {0, 0, 10, 10}}, {"also", {0, 0, 10, 10}}});
  EXPECT_EQ(nearest_card_in_direction(same_top, std::nullopt, 1, 0), "first");
}

}  // namespace
}  // namespace korvo::gui::orchestration
