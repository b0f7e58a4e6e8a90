// korvo/gui/style/page_menu_test.cpp — the page menu bound to a flag as a page binds it: its ids
// from the prefix, its sizes from the interface font size, and the trigger, outside press and
// item clicks acting on the flag.
#include "korvo/gui/style/page_menu.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/style/internal/kit_test_support.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::style {
namespace {

using internal::probe_theme;

// One page header with its menu at the top right, the flag and the picks kept here, as a page's
// record would keep them.
struct MenuPage {
  korvo_ui::TestWindow t{QSizeF(600, 400)};
  std::string prefix;
  float ui_size = 13;
  std::vector<std::string> labels{"Refresh", "Close"};
  bool open = false;
  std::vector<std::size_t> picked;

  explicit MenuPage(std::string p) : prefix(std::move(p)) {
    // The closure captures this object's address, so a MenuPage must stay where it was built. It
    // reads the fields on each render, so a changed field shows at the next draw.
    t.set_root_render([this](korvo_ui::Window&) {
      std::vector<PageMenuItem> items;
      // Rebuilt on each render because render_page_menu takes the items over and moves their
      // labels out.
      for (const auto& l : labels) items.push_back({l});
      PageMenuHandlers on{
          .toggle = [this](korvo_ui::EventContext&) { open = !open; },
          .dismiss = [this](korvo_ui::EventContext&) { open = false; },
          .pick =
              [this](std::size_t i, korvo_ui::EventContext&) {
                // Closes before recording the pick, in the order that PageMenuHandlers asks of a
                // page.
                open = false;
                picked.push_back(i);
              },
      };
      return korvo_ui::div()
          .size_full()
          .flex()
          .justify_end()
          .items_start()
          .p(korvo_ui::px(20))
          .child(render_page_menu(ui_size, probe_theme(), prefix, open, std::move(items),
                                  std::move(on)));
    });
    // This first draw uses the default size, labels and closed flag. A test that changes them must
    // draw again or cause a draw.
    t.draw();
  }
  std::string id(std::string_view suffix) const { return "korvo-" + prefix + "-menu" + std::string(suffix); }
  // 200 ms outlasts the 140 ms fade, so the list is fully in when a test measures or clicks it.
  void settle() { t.advance(std::chrono::milliseconds(200)); }
};

TEST(PageMenu, TriggerOpensTheListWithOneRowPerItemAndIdsFromThePrefix) {
  MenuPage page("database");
  ASSERT_TRUE(page.t.bounds("korvo-database-menu"));
  EXPECT_FALSE(page.t.bounds("korvo-database-menu-list")) << "closed until the trigger is clicked";

  page.t.click("korvo-database-menu");
  page.settle();
  EXPECT_TRUE(page.open);
  auto list = page.t.bounds("korvo-database-menu-list");
  auto trigger = page.t.bounds("korvo-database-menu");
  // Both results are optional, so they are checked here before being dereferenced below.
  ASSERT_TRUE(list && trigger);
  // Allows a gap between trigger and list, but no overlap.
  EXPECT_GE(list->top(), trigger->bottom()) << "under the trigger";
  EXPECT_NEAR(list->right(), trigger->right(), 0.5) << "at its right edge";
  EXPECT_TRUE(page.t.window().painted_style_of("korvo-database-menu-enter"));
  EXPECT_EQ(page.t.text("korvo-database-menu-0"), "Refresh");
  EXPECT_EQ(page.t.text("korvo-database-menu-1"), "Close");
  // Two labels give rows 0 and 1, so an id ending in 2 must not exist.
  EXPECT_FALSE(page.t.bounds("korvo-database-menu-2"));
  EXPECT_FLOAT_EQ(page.t.bounds("korvo-database-menu-0")->height(), kPageMenuItemHeight);

  page.t.click("korvo-database-menu-1");
  page.settle();
  // The index arrives as the row's position, 1 for "Close", and exactly once.
  EXPECT_EQ(page.picked, std::vector<std::size_t>{1});
  EXPECT_FALSE(page.open);
  EXPECT_FALSE(page.t.bounds("korvo-database-menu-list"));
}

TEST(PageMenu, APressOutsideClosesTheListAlsoWithoutItems) {
  // The empty case shows that the panel opens, and can be dismissed, without any row to carry it.
  for (bool with_items : {true, false}) {
    SCOPED_TRACE(with_items ? "two items" : "no items");
    MenuPage page("stats");
    if (!with_items) page.labels.clear();
    page.t.click("korvo-stats-menu");
    page.settle();
    ASSERT_TRUE(page.t.bounds("korvo-stats-menu-list"));

    // A press inside the list leaves it open.
    page.t.mouse_down_at(page.t.center_of("korvo-stats-menu-list"));
    page.t.mouse_up_at(page.t.center_of("korvo-stats-menu-list"));
    page.settle();
    EXPECT_TRUE(page.open);

    // Clear of the menu on both axes. With 20 px padding in a 600 px window the list spans x from
    // 430 to 580, and even at full height it would end near y = 284 if it sits directly under the
    // trigger.
    page.t.click_at(QPointF(30, 350));
    page.settle();
    EXPECT_FALSE(page.open);
    EXPECT_FALSE(page.t.bounds("korvo-stats-menu-list"));
    // Neither the press inside the list nor the one outside may count as a pick.
    EXPECT_TRUE(page.picked.empty());
  }
}

// Size 13 gives 13 + 11 = 24 and 13 + 137 = 150. At size 1 the trigger and list come to 12 and
// 138, above the floor by themselves, so only the label is raised to 8.
TEST(PageMenu, SizesFollowTheInterfaceFontSizeAndStayAtLeastEight) {
  const struct {
    float ui_size, trigger, list, label;
  } kCases[] = {{13, 24, 150, 13}, {20, 31, 157, 20}, {1, 12, 138, 8}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.ui_size);
    MenuPage page("database");
    page.ui_size = c.ui_size;
    // Sets the flag directly instead of clicking. The constructor has already drawn a closed menu
    // at size 13, so the new size and flag need the draw that follows.
    page.open = true;
    page.t.draw();
    page.settle();
    auto trigger = page.t.bounds("korvo-database-menu");
    auto list = page.t.bounds("korvo-database-menu-list");
    ASSERT_TRUE(trigger && list);
    EXPECT_FLOAT_EQ(trigger->width(), c.trigger);
    EXPECT_FLOAT_EQ(trigger->height(), c.trigger);
    EXPECT_FLOAT_EQ(list->width(), c.list);
    EXPECT_LE(list->height(), kPageMenuMaxHeight);
    const korvo_ui::Style* label = page.t.window().painted_style_of("korvo-database-menu-0");
    // Guards both the pointer and the optional font size, which the next line dereferences.
    ASSERT_TRUE(label && label->text.font_size);
    EXPECT_FLOAT_EQ(label->text.font_size->value, c.label);
  }
}

TEST(PageMenu, TwoPrefixesShareNoId) {
  // Each page has its own window, so an id found in the wrong one can only come from the two menus
  // building the same string.
  MenuPage stats("stats"), database("database");
  for (MenuPage* page : {&stats, &database}) {
    page->open = true;
    page->t.draw();
  }
  // The empty suffix stands for the trigger itself. The others cover the list, the fade wrapper
  // and both default rows.
  for (std::string_view suffix : {"", "-list", "-enter", "-0", "-1"}) {
    SCOPED_TRACE(suffix);
    EXPECT_TRUE(stats.t.window().painted_style_of(stats.id(suffix)));
    EXPECT_TRUE(database.t.window().painted_style_of(database.id(suffix)));
    // The crossed lookups are the real check: each window must not know the other menu's ids.
    EXPECT_FALSE(stats.t.window().painted_style_of(database.id(suffix)));
    EXPECT_FALSE(database.t.window().painted_style_of(stats.id(suffix)));
  }
}

}  // namespace
}  // namespace korvo::gui::style
