// korvo/gui/diff/changes_list_width_test.cpp — the Changes page's list size as korvo.db keeps
// it: a window starts with the layout's kept sizes, and the side divider's drag stops at its
// bounds and is written on release, for the next window.
#include "korvo/gui/diff/changes_page.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include <QtCore/QPointF>
#include <QtCore/QSizeF>

#include "korvo/gui/diff/changes_layout_test_support.h"
#include "korvo/gui/diff/changes_view_state.h"
#include "korvo/gui/diff/test_state.h"
#include "korvo/gui/right_sidebar/splitter_tracker.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/ui_state.h"
#include "korvo_db/db.h"

namespace korvo::gui {
namespace {

using diff::testing::listed;
using diff::testing::state_with;
using diff_model::Layer;
using testing::ShellFixture;
using testing::stored_list_width;

// The layout of korvo.db's ui_state as a window reads it when it opens; written before the shell
// starts (the ports' hook runs first, with KORVO_HOME already the fixture's).
std::function<void(AppPorts&)> stored_layout(float width, float height) {
  return [width, height](AppPorts&) {
    const std::filesystem::path dir = std::getenv("KORVO_HOME");
    std::filesystem::create_directories(dir);
    settings::UiState state;
    state.layout = settings::Layout{};
    state.layout->diff_list_width = width;
    state.layout->diff_list_height = height;
    auto db = korvo_db::Db::at(dir);
    auto held = db.conn();
    ASSERT_TRUE(korvo_db::put_text(held.connection(), "ui_state", settings::write_ui_state(state)));
  };
}

TEST(ChangesPage, AWindowStartsWithTheListSizesTheLayoutKept) {
  const struct {
    float width, height;
    std::optional<float> list_width;
  } kCases[] = {{0, 0, std::nullopt}, {0, 150, std::nullopt}, {320, 210, 320.0f}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.width);
    ShellFixture f(stored_layout(c.width, c.height));
    testing::RootWindow w(f, QSizeF(1200, 800));
    EXPECT_EQ(w.view->splitters.diff_list_width, c.list_width) << "0 is none chosen";
    EXPECT_FLOAT_EQ(w.view->splitters.diff_list_height, c.height);
  }
}

TEST(ChangesPage, TheSideDividersDragStopsAtItsBoundsAndIsKeptOnRelease) {
  ShellFixture f;
  testing::RootWindow root(f, QSizeF(1200, 800));
  KorvoView& v = *root.view;
  v.pages.get<diff::ChangesView>().diff = state_with({listed(Layer::Worktree, "a.txt")}, {});
  // The page as the right sidebar holds it, with the window's tracker of drags.
  korvo_ui::TestWindow page(f.ui(), QSizeF(1000, 600));
  page.set_root_render([&](korvo_ui::Window& window) {
    return korvo_ui::div()
        .size_full()
        .child(diff::render_diff(v, window, static_cast<float>(window.size().width())))
        .child(right_sidebar::splitter_tracker(v.self, window.size()));
  });
  page.draw();
  const auto before = stored_list_width(f.config_dir());
  const QPointF start = page.center_of("korvo-diff-side-divider");
  page.mouse_down_at(start);
  // The page is drawn here as the right sidebar's part of the window's own frame would be.
  page.mouse_move_to(QPointF(5, start.y()), korvo_ui::MouseButton::Left);
  page.draw();
  EXPECT_NEAR(page.bounds("korvo-diff-files")->width(), 180, 0.5) << "the least width";
  page.mouse_move_to(QPointF(995, start.y()), korvo_ui::MouseButton::Left);
  page.draw();
  EXPECT_NEAR(page.bounds("korvo-diff-files")->width(), 1000 - 360, 0.5) << "the diff keeps 360";
  EXPECT_EQ(stored_list_width(f.config_dir()), before) << "nothing written while dragging";
  page.mouse_up_at(QPointF(995, start.y()));
  EXPECT_FALSE(v.splitters.diff_list_width_drag);
  EXPECT_EQ(stored_list_width(f.config_dir()), 640);

  f.tick(root.view);
  EXPECT_EQ(stored_list_width(f.config_dir()), 640) << "after the next tick";
  testing::RootWindow other(f, QSizeF(1200, 800));
  EXPECT_EQ(other.view->splitters.diff_list_width, 640.0f) << "a new window starts with it";
}

}  // namespace
}  // namespace korvo::gui
