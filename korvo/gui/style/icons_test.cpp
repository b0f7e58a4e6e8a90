// korvo/gui/style/icons_test.cpp — the embedded icon set.
#include "korvo/gui/style/icons.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "korvo/gui/style/internal/test_pixels.h"
#include "korvo_ui/harness.h"
#include "korvo_ui/svg.h"

namespace korvo::gui::style {
namespace {

using korvo_ui::px;

// Written out by hand instead of taken from icon_names(), so an icon added to or dropped from the
// embedded table fails the test until this list follows. Keep it free of duplicates: the test
// compares sizes and then looks up each name, which together prove the two sets equal only if no
// name repeats.
constexpr std::string_view kCarried[] = {
    "activity",
    "app-window",
    "archive",
    "arrow-down",
    "arrow-down-a-z",
    "arrow-up",
    "blocks",
    "bot",
    "briefcase",
    "check",
    "chevron-down",
    "chevron-left",
    "chevron-right",
    "circle",
    "circle-alert",
    "circle-check",
    "circle-dot",
    "clipboard-paste",
    "clock",
    "cloud",
    "columns-2",
    "compass",
    "copy",
    "corner-down-right",
    "cpu",
    "download",
    "ellipsis",
    "ellipsis-vertical",
    "ethernet-port",
    "external-link",
    "eye",
    "eye-off",
    "file",
    "file-plus",
    "flask-conical",
    "folder",
    "folder-bookmark",
    "folder-git",
    "folder-plus",
    "forward",
    "gauge",
    "git-branch",
    "git-compare",
    "git-fork",
    "git-pull-request",
    "git-pull-request-draft",
    "globe",
    "hash",
    "house",
    "info",
    "layers",
    "layout-panel-left",
    "link",
    "list",
    "list-checks",
    "list-filter",
    "list-tree",
    "maximize",
    "message-square",
    "minimize",
    "minus",
    "monitor",
    "monitor-cloud",
    "panel-left",
    "panel-right",
    "pencil",
    "pin",
    "pin-off",
    "plus",
    "power",
    "refresh-cw",
    "rows-2",
    "search",
    "server",
    "settings",
    "square",
    "square-dashed",
    "square-fill",
    "square-mouse-pointer",
    "star",
    "terminal",
    "trash-2",
    "undo-2",
    "upload",
    "user",
    "workflow",
    "x",
    "zap",
};

TEST(Icons, EveryNameRendersANonEmpty24pxImageInTheGivenColour) {
  const std::vector<std::string_view> names = icon_names();
  EXPECT_EQ(names.size(), std::size(kCarried));
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));  // the lookup searches by name
  const korvo_ui::Hsla green = korvo_ui::rgb(0x00ff00);
  for (std::string_view name : kCarried) {
    SCOPED_TRACE(name);
    // Must come before icon_bytes(), which aborts the whole program on an unknown name. A failed
    // ASSERT leaves the test, so the names after it go unchecked.
    ASSERT_TRUE(has_icon(name));
    auto bytes = icon_bytes(name);
    QImage im = korvo_ui::rasterize_svg(*bytes, QSize(24, 24), green);
    ASSERT_FALSE(im.isNull());
    int painted = 0;
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 24; ++x) {
        QColor c = im.pixelColor(x, y);
        // Faint edge pixels are left out of the colour check and of the count.
        if (c.alpha() < 128) continue;
        ++painted;
        EXPECT_EQ(c.red(), 0);
        EXPECT_EQ(c.blue(), 0);
        EXPECT_GE(c.green(), 250);  // the edges' coverage rounds
      }
    }
    // A blank image would pass the colour checks, having no pixel to fail them; the count catches
    // it.
    EXPECT_GT(painted, 0);
  }
}

// The colour is set on the parent and not on the icon, so red can reach the drawing only by
// inheritance.
TEST(Icons, ElementTakesTheTextColourAroundIt) {
  korvo_ui::TestWindow t(QSizeF(40, 40));
  t.set_root_render([](korvo_ui::Window&) {
    return korvo_ui::div()
        .size_full()
        .text_color(korvo_ui::rgb(0xff0000))
        .child(icon("square-fill").size(px(24)));
  });
  // The 24 px icon sits at the window's origin, so (12, 12) is its middle. A filled shape is used
  // because an outline could leave that pixel empty.
  EXPECT_EQ(internal::color_at(t.render_image(), 12, 12), QColor(255, 0, 0));
}

TEST(IconsDeathTest, UnknownNameStopsTheProgramNamingIt) {
  // The threadsafe style runs the binary anew for the death test instead of continuing in a bare
  // fork, which is unreliable once other threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_FALSE(has_icon("chevron-sideways"));
  // The message is written to stderr before the assert, so it is matched in builds with and
  // without NDEBUG.
  EXPECT_DEATH(icon_svg("chevron-sideways"), "unknown icon name \"chevron-sideways\"");
}

}  // namespace
}  // namespace korvo::gui::style
