// The Files tab's document area on a window with real files: the split button's widening, the
// tree toggle saved with the settings, and the layout flags the area writes from the sidebar's
// width.
#include "korvo/gui/files/files_document.h"
#include "korvo/gui/files/files_tab_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "korvo/gui/files/files_document_view_test_support.h"
#include "korvo/gui/files/files_documents.h"
#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/files_test_support.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo_ui/harness.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using korvo_ui::Context;
using DocView = testing::FilesDocView;

TEST_F(DocView, SideBySideWithoutRoomStartsTheWidthSpringAndShowsTheEditorAlone) {
  open("a.md", "# a\n");
  w.act([](KorvoView& v, Context& cx) { files::files_start_editing(v, cx); });
  const bool widened = w.tab().sidebar_widened;
  w.tab().room_for_split = false;
  click("korvo-files-doc-split");
  EXPECT_EQ(doc().mode, files::ViewMode::SideBySide);
  EXPECT_TRUE(w.view->layout_motion.expanded);
  EXPECT_TRUE(w.view->layout_motion.expand_spring.start.has_value());
  EXPECT_EQ(w.tab().sidebar_widened, widened) << "the split sets no widening of its own";
  EXPECT_TRUE(has("korvo-files-editor"));
  EXPECT_FALSE(has("korvo-files-doc-review"));
  w.tab().room_for_split = true;
  shown.draw();
  EXPECT_TRUE(has("korvo-files-doc-review"));
  click("korvo-files-doc-split");
  EXPECT_EQ(doc().mode, files::ViewMode::SourceOnly);
}

TEST_F(DocView, TheTreeToggleIsSavedWithTheSettings) {
  open("a.md", "# a\n");
  w.tab().wide_layout = true;
  shown.draw();
  ASSERT_FALSE(w.view->settings.files_tree_hidden);
  click("korvo-files-doc-tree");
  EXPECT_TRUE(w.view->settings.files_tree_hidden);
  EXPECT_TRUE(settings::Settings::load(w.view->config_dir).files_tree_hidden)
      << "another window's tick would otherwise undo it";
}

TEST_F(DocView, TheAreaWritesTheLayoutFlagsFromTheSidebarsWidth) {
  open("a.md", "# a\n");
  struct Case {
    float width;
    bool hidden;
    bool wide;
    bool room;
  };
  for (const Case c : {Case{839, false, true, false}, Case{840, false, true, true},
                       Case{600, true, false, true}}) {
    SCOPED_TRACE(c.width);
    w.act([&](KorvoView& v, Context&) {
      v.layout_motion.width = c.width - 2;  // the sidebar lays out 2 px wider than chosen
      v.layout_motion.open_spring = {};
      v.settings.files_tree_hidden = c.hidden;
    });
    korvo_ui::TestWindow area{w.f.ui(), QSizeF(900, 500)};
    area.set_root_render([this](korvo_ui::Window& win) {
      return korvo_ui::div().size_full().child(files::render_files_document_area(*w.view, win));
    });
    area.draw();
    EXPECT_EQ(w.tab().wide_layout, c.wide);
    EXPECT_EQ(w.tab().room_for_split, c.room);
    EXPECT_EQ(area.bounds("korvo-files-doc-tree").has_value(), c.wide);
  }
}

TEST_F(DocView, InTheSidebarTheTreeStandsBesideADocumentFrom640PxInAColumnOf240AtFont13) {
  const struct {
    float font;
    float width;
    bool tree_hidden;
    bool beside;
    bool roomy;
    double column;
  } kCases[] = {
      {13, 640, false, true, false, 240}, {13, 639, false, false, true, 0},
      {13, 839, false, true, false, 240}, {13, 840, false, true, true, 240},
      {13, 640, true, false, true, 0},    {26, 1000, false, true, false, 480},
  };
  const auto draw = [this](float width) {
    auto area = std::make_unique<korvo_ui::TestWindow>(w.f.ui(), QSizeF(width, 500));
    area->set_root_render([this, width](korvo_ui::Window& win) {
      return korvo_ui::div().size_full().child(files::render_files_sidebar(*w.view, win, width));
    });
    area->draw();
    return area;
  };
  EXPECT_TRUE(draw(900)->bounds("korvo-files-drop")) << "no document: the tree alone";
  EXPECT_FALSE(w.tab().tree_beside_doc);

  open("a.md", "# a\n");
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.width << " px at " << c.font
                                      << (c.tree_hidden ? ", tree hidden" : ""));
    w.view->settings.ui_font_size = c.font;
    w.view->settings.files_tree_hidden = c.tree_hidden;
    const auto area = draw(c.width);
    EXPECT_EQ(w.tab().tree_beside_doc, c.beside);
    EXPECT_EQ(w.tab().room_for_split, c.roomy);
    EXPECT_TRUE(area->bounds("korvo-files-doc"));
    const auto column = area->bounds("korvo-files-tree-column");
    ASSERT_EQ(column.has_value(), c.beside);
    if (!column) {
      EXPECT_FALSE(area->bounds("korvo-files-drop")) << "the document alone";
      continue;
    }
    EXPECT_EQ(column->width(), c.column);
    EXPECT_EQ(column->height(), 500);
    EXPECT_EQ(area->bounds("korvo-files-drop")->width(), c.column - 1) << "inside its border";
    EXPECT_EQ(area->bounds("korvo-files-doc-drop")->left(), c.column) << "the document after it";
  }
}

}  // namespace
}  // namespace korvo::gui
