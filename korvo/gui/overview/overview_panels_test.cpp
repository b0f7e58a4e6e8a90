// korvo/gui/overview/overview_panels_test.cpp — the overview's section panel and its size rule:
// a count of 0 is not shown, and no text falls below 8 px however small the interface font is.
#include "korvo/gui/overview/overview_panels.h"

#include <gtest/gtest.h>

#include "korvo_ui/harness.h"

namespace korvo::gui::overview {
namespace {

TEST(OverviewPanels, ACountOfZeroIsNotShown) {
  const OverviewLook look{style::default_theme(), 13};
  const struct {
    std::optional<std::size_t> count;
    std::string_view text;
  } kCases[] = {{std::nullopt, "PINNED"}, {0, "PINNED"}, {3, "PINNED3"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    korvo_ui::TestWindow t(QSizeF(400, 200));
    t.set_root_render([&](korvo_ui::Window&) {
      return section_panel(look, "PINNED", c.count, korvo_ui::div()).id("panel");
    });
    t.draw();
    EXPECT_EQ(t.text("panel"), c.text);
  }
}

TEST(OverviewPanels, SizesFollowTheInterfaceFontButNeverGoBelow8Px) {
  const struct {
    float ui_size, step, size;
  } kCases[] = {{13, -2, 11}, {13, 9, 22}, {8, -2, 8}, {8, -1, 8}, {8, 0, 8}, {4, 11, 15}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.ui_size << " " << c.step);
    EXPECT_EQ((OverviewLook{style::default_theme(), c.ui_size}.size(c.step)), c.size);
  }
}

}  // namespace
}  // namespace korvo::gui::overview
