// korvo/gui/style/section_card_test.cpp — where the titled card's tab stands, at each corner
// radius and title size.
#include "korvo/gui/style/section_card.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "korvo/gui/style/internal/kit_test_support.h"
#include "korvo_ui/harness.h"
#include "korvo_ui/internal/frame.h"
#include "korvo_ui/window.h"

namespace korvo::gui::style {
namespace {

using internal::probe_theme;
using internal::RadiusGuard;
using korvo_ui::px;

// The bounds of the first child of the element with `id`.
std::optional<QRectF> first_child_bounds(korvo_ui::TestWindow& t, std::string_view id) {
  const auto& nodes = t.window().frame().nodes;
  for (const auto& nd : nodes) {
    if (nd.element->element_id() == id && nd.first_child != korvo_ui::internal::kNone)
      return nodes[nd.first_child].bounds;
  }
  return std::nullopt;
}

TEST(TitledCard, TabStandsOnTheTopEdgeAtMaxOfRadiusAndTwelve) {
  const Theme theme = probe_theme();
  for (float g : {0.0f, 8.0f, 16.0f}) {
    for (float size : {9.0f, 13.0f, 20.0f}) {
      SCOPED_TRACE(testing::Message() << "G " << g << " size " << size);
      RadiusGuard radius(g);
      korvo_ui::TestWindow t(QSizeF(400, 200));
      t.set_root_render([&](korvo_ui::Window&) {
        return korvo_ui::div().flex().flex_col().w(px(300)).child(
            titled_card(theme, "NOTIFICATIONS", size)
                .id("card")
                .child(korvo_ui::div().id("content").h(px(20))));
      });
      t.draw();
      auto card = t.bounds("card");
      auto tab = first_child_bounds(t, "card");
      auto content = t.bounds("content");
      ASSERT_TRUE(card && tab && content);
      const float h = size + 14;
      EXPECT_FLOAT_EQ(card->y(), h);  // the card's top margin makes room for the tab
      EXPECT_FLOAT_EQ(card->x(), 12);
      // Insets count from inside the card's 1 px border, so the tab's outline lies on the card's.
      EXPECT_FLOAT_EQ(tab->x() - card->x(), std::max(g, 12.0f) + 1);
      EXPECT_FLOAT_EQ(tab->height(), h);
      EXPECT_FLOAT_EQ(tab->bottom(), card->y() + 1);
      EXPECT_FLOAT_EQ(tab->y(), 1);
      // The tab takes no room in the column: the content follows the border and padding.
      EXPECT_FLOAT_EQ(content->y(), card->y() + 1 + 12);
      EXPECT_FLOAT_EQ(card->height(), 1 + 12 + 20 + 12 + 1);
      // Only the tab's top corners are rounded.
      const korvo_ui::Style* style = nullptr;
      for (const auto& nd : t.window().frame().nodes)
        if (nd.bounds == *tab) style = nd.style;
      ASSERT_TRUE(style);
      EXPECT_EQ(style->radii, (korvo_ui::Corners{g, g, 0, 0}));
    }
  }
}

TEST(TitledCard, WideTitleIsNotCut) {
  korvo_ui::TestWindow t(QSizeF(400, 200));
  const std::string title = "A TITLE FAR WIDER THAN ITS CARD";
  t.set_root_render([&](korvo_ui::Window&) {
    return korvo_ui::div().flex().flex_col().w(px(100)).child(
        titled_card(probe_theme(), title, 12).id("card"));
  });
  t.draw();
  auto tab = first_child_bounds(t, "card");
  ASSERT_TRUE(tab);
  EXPECT_GT(tab->width(), 100);
}

}  // namespace
}  // namespace korvo::gui::style
