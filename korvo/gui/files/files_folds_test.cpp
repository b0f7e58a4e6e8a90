// korvo/gui/files/files_folds_test.cpp — the Files tab's folded folders through the window's
// pump: the folded sets follow the root, leave when the tab closes and reach korvo.db, and a fold
// in one window survives another window's tick.
#include "korvo/gui/files/files_drain.h"

#include <gtest/gtest.h>

#include "korvo/gui/files/files_folded_test_support.h"
#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/files_test_support.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/right_sidebar_nav.h"
#include "korvo_client/json.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using testing::FilesWindow;
using testing::stored_folded;

TEST(FilesDrain, FoldedSetsFollowTheRootLeaveWhenClosedAndReachKorvoDb) {
  FilesWindow w;
  ASSERT_TRUE(w.drain_until_loaded());
  w.fold("/w/src");
  w.drain();
  const settings::FilesFolded want = {{"local", {{"/w", {"/w/src"}}}}};
  EXPECT_EQ(w.view->settings.files_folded, want);
  EXPECT_EQ(w.view->shared_settings.get().files_folded, want);
  EXPECT_EQ(stored_folded(w.f.config_dir()).dump(), R"({"local":{"/w":["/w/src"]}})");

  // Another root starts with its own (empty) set; coming back brings /w/src back.
  auto load_root = [&](const std::string& root, bool src_expanded) {
    w.script->set_tree_under(root, src_expanded);
    w.act([](KorvoView& v, korvo_ui::Context& cx) { files_refresh(v, cx, files::RefreshPlain{}); });
    ASSERT_TRUE(w.settle());
    ASSERT_EQ(w.tab().tree->root, root);
  };
  load_root("/v", true);
  EXPECT_TRUE(w.tab().folded.empty());
  load_root("/w", true);
  EXPECT_EQ(w.tab().folded, files::FoldedSet{"/w/src"});
  EXPECT_EQ(w.tab().visible.size(), 2u);  // a.txt hides under the folded src

  // The daemon no longer lists src's children: the fold leaves the set and the stored map.
  load_root("/w", false);
  EXPECT_TRUE(w.tab().folded.empty());
  EXPECT_TRUE(w.view->settings.files_folded.empty());
  EXPECT_EQ(stored_folded(w.f.config_dir()).dump(), "{}");
}

TEST(FilesDrain, AFoldInOneWindowSurvivesTheOtherWindowsTick) {
  FilesWindow w;
  auto other = w.f.open_window();
  ASSERT_TRUE(w.drain_until_loaded());
  w.fold("/w/src");
  w.drain();
  w.f.tick(other);
  w.f.tick(w.view);
  const settings::FilesFolded want = {{"local", {{"/w", {"/w/src"}}}}};
  EXPECT_EQ(w.view->settings.files_folded, want);
  EXPECT_EQ(w.view->shared_settings.get().files_folded, want);
  EXPECT_EQ(other->settings.files_folded, want);
  EXPECT_EQ(stored_folded(w.f.config_dir()).dump(), R"({"local":{"/w":["/w/src"]}})");
}

}  // namespace
}  // namespace korvo::gui
