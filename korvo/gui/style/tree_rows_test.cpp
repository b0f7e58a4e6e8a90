// korvo/gui/style/tree_rows_test.cpp — the tree row's margins and sizes at each UI size, its
// badges and hover, and the chevron's turn on an injected clock.
#include "korvo/gui/style/tree_rows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <numbers>
#include <optional>

#include "korvo/gui/style/internal/kit_test_support.h"
#include "korvo/gui/style/internal/test_pixels.h"
#include "korvo/gui/style/motion.h"
#include "korvo_ui/harness.h"
#include "korvo_ui/internal/frame.h"
#include "korvo_ui/window.h"

namespace korvo::gui::style {
namespace {

using namespace std::chrono_literals;
using internal::color_at;
using internal::probe_theme;
using internal::qcolor;
using korvo_ui::px;

// A quarter turn in radians, the angle expected of an open folder's chevron; a closed one is
// expected at 0.
constexpr float kDown = std::numbers::pi_v<float> / 2;

// The turn of the chevron with `id` in the last frame.
std::optional<float> rotation_of(korvo_ui::TestWindow& t, std::string_view id) {
  // Reads the frame drawn last, so a test must draw after changing the item and before asking for
  // the angle. A node with the id but without SVG content does not end the search, and a leaf,
  // which has no chevron, gives nullopt.
  for (const auto& nd : t.window().frame().nodes) {
    if (nd.element->element_id() != id) continue;
    if (const auto* svg = std::get_if<korvo_ui::SvgContent>(&nd.element->content()))
      return svg->rotation;
  }
  return std::nullopt;
}

// A 300 × 80 window holding a single tree row. The render callback captures `this` and reads the
// item, theme and appearance when it runs, so a test can change those fields after construction
// and see them at its next draw. For the same reason a fixture must stay at one address while its
// window can still render.
struct TreeFixture {
  korvo_ui::TestWindow t{QSizeF(300, 80)};
  Theme theme = probe_theme();
  Appearance appearance;
  TreeItem item;
  TreeFixture() {
    t.set_root_render([this](korvo_ui::Window&) {
      return korvo_ui::div()
          .size_full()
          .bg(korvo_ui::rgb(0x000000))
          .flex()
          .flex_col()
          .child(tree_item("pg-tree-main", item, theme, appearance));
    });
  }
};

TEST(TreeItem, MarginsHeightAndChevronAtEachUiSize) {
  // Each level of depth adds 14 px and a leaf adds 16 px more: a leaf at depth 2 starts at 2 × 14
  // + 16 = 44, a folder at depth 3 at 3 × 14 = 42.
  const struct {
    std::uint16_t depth;
    std::optional<bool> open;
    float margin;
  } kRows[] = {
      {0, std::nullopt, 16}, {0, false, 0}, {0, true, 0}, {2, std::nullopt, 44}, {3, false, 42}};
  // The expected row heights are 20, 24, 31 and 11 px, while the margins and the chevron's size
  // must not change with the UI size.
  for (float u : {9.0f, 13.0f, 20.0f, 0.0f}) {
    for (const auto& r : kRows) {
      SCOPED_TRACE(testing::Message()
                   << "U " << u << " depth " << r.depth << (r.open ? " folder" : " leaf"));
      TreeFixture f;
      f.appearance.ui_font_size = u;
      f.item = TreeItem{TreeBadge::none(), "src", r.depth, r.open};
      f.t.draw();
      auto row = f.t.bounds("pg-tree-main");
      ASSERT_TRUE(row);
      EXPECT_FLOAT_EQ(row->x(), r.margin);
      EXPECT_FLOAT_EQ(row->height(), std::max(u + 11, 8.0f));
      auto chevron = f.t.bounds(tree_chevron_id(r.depth, "src"));
      // The chevron follows whether `open` holds a value, not which value it holds: a closed
      // folder has one too.
      EXPECT_EQ(chevron.has_value(), r.open.has_value());
      if (chevron) {
        EXPECT_EQ(chevron->size(), QSizeF(12, 12));
        EXPECT_FLOAT_EQ(chevron->x(), row->x() + 8);
        // The item leaves `animate` at its default, so the very first draw must already show the
        // final angle.
        EXPECT_EQ(rotation_of(f.t, tree_chevron_id(r.depth, "src")), *r.open ? kDown : 0.0f);
      }
    }
  }
  // The depth is part of the id, so folders of the same name at two depths do not share a chevron
  // id.
  EXPECT_NE(tree_chevron_id(0, "src"), tree_chevron_id(1, "src"));
  EXPECT_EQ(tree_chevron_id(1, "src"), "korvo-tree-chevron-1-src");
}

TEST(TreeItem, SelectedRestsInPanelAndUnselectedHoversInPanelDim) {
  const struct {
    bool selected;
    bool rest_clear;
  } kCases[] = {{true, false}, {false, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.selected);
    TreeFixture f;
    f.item = TreeItem{TreeBadge::none(), "README.md", 0, std::nullopt};
    f.item.selected = c.selected;
    QImage rest = f.t.render_image();
    const int x = 20, y = 12;  // inside the left padding, before the icon
    // An unselected row paints no fill of its own at rest, so the black root behind it shows
    // through.
    EXPECT_EQ(color_at(rest, x, y), c.rest_clear ? QColor(0, 0, 0) : qcolor(f.theme.panel));
    f.t.hover("pg-tree-main");
    f.t.render_image();  // the fill starts easing at the first frame painted under the pointer
    // By 200 ms the easing must be over, because the colour is compared exactly and not within a
    // tolerance.
    f.t.clock().advance(200ms);
    EXPECT_EQ(color_at(f.t.render_image(), x, y),
              qcolor(c.selected ? f.theme.panel : f.theme.panel_dim));
    EXPECT_EQ(f.t.cursor(), korvo_ui::CursorStyle::Pointer);
  }
}

TEST(TreeItem, BadgeStaysInTheRowWhenTheLabelIsLong) {
  const Theme th = probe_theme();
  const struct {
    TreeBadge badge;
    bool painted;
  } kCases[] = {{TreeBadge::none(), false},
                {TreeBadge::dot(th.accent), true},
                {TreeBadge::letter("M", th.accent), true}};
  for (const auto& c : kCases) {
    TreeFixture f;
    // The 200-character label is far wider than the window, so the row keeps its right edge at 300
    // only if the label gives way and leaves the badge its room.
    f.item = TreeItem{c.badge, std::string(200, 'x'), 0, std::nullopt};
    QImage im = f.t.render_image();
    auto row = f.t.bounds("pg-tree-main");
    ASSERT_TRUE(row);
    EXPECT_FLOAT_EQ(row->right(), 300);
    // The badge is the row's last child, inside the right padding.
    bool accent = false;
    // The scan stops 8 px short of the row's right edge. It looks for strong red with little green
    // and accepts a single such pixel, so the badge's exact shape and place are left open; it
    // works only while the probe theme's accent is such a red.
    for (int x = 270; x < 292; ++x)
      for (int y = 0; y < 24; ++y)
        if (color_at(im, x, y).red() > 0xC0 && color_at(im, x, y).green() < 0x40) accent = true;
    EXPECT_EQ(accent, c.painted);
  }
}

TEST(DisclosureChevron, AnimatedToggleTurnsOnceIn160ms) {
  TreeFixture f;
  // A closed folder with `animate` set, the last initializer.
  f.item = TreeItem{TreeBadge::none(), "src", 0, false, true};
  const std::string id = tree_chevron_id(0, "src");
  // The first render under an id plays its turn too (from the other state's angle).
  f.t.draw();
  // The row is closed, so its first turn starts from the open angle and ends at 0.
  EXPECT_EQ(rotation_of(f.t, id), kDown);
  f.t.clock().advance(1s);
  f.t.draw();
  EXPECT_EQ(rotation_of(f.t, id), 0.0f);
  f.t.clock().advance(1s);
  f.t.draw();
  EXPECT_EQ(rotation_of(f.t, id), 0.0f);  // a steady state does not replay

  f.item.open = true;
  f.t.draw();
  EXPECT_EQ(rotation_of(f.t, id), 0.0f);  // from the old angle
  f.t.clock().advance(40ms);
  f.t.draw();
  // 40 ms of 160 ms is a quarter of the turn, so the eased share is ease_out_quint(0.25).
  EXPECT_NEAR(*rotation_of(f.t, id), kDown * ease_out_quint(0.25f), 1e-5);
  EXPECT_TRUE(f.t.window().animating());
  // 40 + 120 ms reaches exactly 160 ms: the angle must be final and the window must stop asking
  // for frames.
  f.t.clock().advance(120ms);
  f.t.draw();
  EXPECT_FLOAT_EQ(*rotation_of(f.t, id), kDown);
  EXPECT_FALSE(f.t.window().animating());

  f.item.open = false;  // and back, from π/2 to 0
  f.t.draw();
  EXPECT_FLOAT_EQ(*rotation_of(f.t, id), kDown);
  f.t.clock().advance(80ms);
  f.t.draw();
  // Half the time has passed, and the eased share is taken off the open angle because this turn
  // runs downwards.
  EXPECT_NEAR(*rotation_of(f.t, id), kDown * (1 - ease_out_quint(0.5f)), 1e-5);

  // Without animate the angle jumps.
  f.item.animate = false;
  // The closing turn is still halfway here. The draw comes without moving the clock, so the open
  // angle must replace the running turn at once.
  f.item.open = true;
  f.t.draw();
  EXPECT_FLOAT_EQ(*rotation_of(f.t, id), kDown);
}

}  // namespace
}  // namespace korvo::gui::style
