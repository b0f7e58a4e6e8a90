// korvo/gui/diff/changes_upkeep_test.cpp — the Changes tab's pump steps against a daemon on a
// real socket, driven by the window's tick on an injected clock: the refresh cadence, an endpoint
// switch while a request runs, the rescan after a command and the diff of the selected file.
#include "korvo/gui/diff/changes_upkeep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "korvo/gui/diff/changes_actions.h"
#include "korvo/gui/diff/changes_view_state.h"
#include "korvo/gui/diff/sidebar_upkeep_test_support.h"
#include "korvo/gui/jobs/changes_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using testing::RightSidebarWindow;

bool changes_idle(KorvoView& v) {
  return !v.pages.get<diff::ChangesView>().diff.refresh_pending &&
         !v.pages.get<diff::ChangesView>().diff.fetching;
}

TEST(ChangesUpkeep, RefreshesEvery1500MsActiveAnd7500MsInactive) {
  RightSidebarWindow w(RightSidebarTab::Changes);
  w.tick_until(changes_idle);
  ASSERT_EQ(w.daemon.count("diff.list"), 1u);
  ASSERT_TRUE(w.changes().changes);

  const struct {
    int activity;
    std::chrono::nanoseconds interval;
  } kCadences[] = {{1, 1500ms}, {0, 7500ms}};
  for (const auto& c : kCadences) {
    SCOPED_TRACE(c.activity);
    w.f.activity = c.activity;
    w.tick();  // the tick records the application's activity for the next one
    const std::size_t before = w.daemon.count("diff.list");
    w.f.clock.advance(c.interval - 1ns);
    w.tick();
    EXPECT_FALSE(w.changes().refresh_pending) << "one nanosecond early";
    w.f.clock.advance(1ns);
    w.tick();
    EXPECT_TRUE(w.changes().refresh_pending);
    w.tick_until(changes_idle);
    EXPECT_EQ(w.daemon.count("diff.list"), before + 1);
  }
}

TEST(ChangesUpkeep, AnEndpointSwitchRefreshesAtOnceAndTheOldAnswerNeverLands) {
  RightSidebarWindow w(RightSidebarTab::Changes);
  w.daemon.hold("diff.list");
  w.tick();
  ASSERT_TRUE(w.changes().refresh_pending);
  for (int i = 0; i < 400 && w.daemon.count("diff.list") == 0; ++i)
    std::this_thread::sleep_for(5ms);

  // A machine the window does not know has no control target: its refresh fails at once.
  w.view.update([](KorvoView& v, korvo_ui::Context&) { v.endpoint = "box"; });
  w.tick();
  EXPECT_EQ(w.changes().endpoint, std::optional<std::optional<std::string>>("box"));
  EXPECT_TRUE(w.changes().refresh_pending) << "the new refresh starts in the same tick";
  w.tick_until(changes_idle);
  EXPECT_EQ(w.changes().list_error, "Could not reach the daemon");

  w.daemon.release();
  for (int i = 0; i < 40; ++i) {
    w.tick();
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_FALSE(w.changes().changes) << "the local list never arrived";
}

TEST(ChangesUpkeep, ACommandsResultRefreshesAtOnceWithARescanFirst) {
  RightSidebarWindow w(RightSidebarTab::Changes);
  w.tick_until(changes_idle);
  ASSERT_EQ(w.daemon.count("diff.refresh"), 0u);
  jobs::post(w.view->results->changes.tx, jobs::StageOutcome{jobs::StageAction::Stage, {}});
  w.tick();
  w.tick_until(changes_idle);
  // The window's other readers (the terminal inventory, the chrome) ask between them: only the
  // order of the diff requests is this rule's.
  std::vector<std::string> diff_requests;
  std::ranges::copy_if(w.daemon.asked(), std::back_inserter(diff_requests),
                       [](const std::string& method) { return method.starts_with("diff."); });
  const auto rescan = std::ranges::find(diff_requests, "diff.refresh");
  ASSERT_NE(rescan, diff_requests.end());
  ASSERT_NE(rescan + 1, diff_requests.end()) << "no list was read after the rescan";
  EXPECT_EQ(*(rescan + 1), "diff.list");
}

TEST(ChangesUpkeep, TheSelectedFilesDiffIsFetchedAndAFailureToasted) {
  RightSidebarWindow w(RightSidebarTab::Changes);
  w.tick_until(
      [](KorvoView& v) { return changes_idle(v) && v.pages.get<diff::ChangesView>().diff.loaded; });
  EXPECT_EQ(w.changes().selection, (diff_model::LayerPath{diff_model::Layer::Worktree, "a.txt"}));
  EXPECT_EQ(w.daemon.count("diff.get"), 1u);

  w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    diff::diff_select_file(v, cx, diff_model::LayerPath{diff_model::Layer::Worktree, "b.txt"});
  });
  w.tick_until(changes_idle);
  EXPECT_EQ(w.toasts(), std::vector<std::string>{
                            "Could not load b.txt: control API error: not_found: no such file"});
}

}  // namespace
}  // namespace korvo::gui
