/*
 * Builds a window already open on the History tab, lets a test advance it tick by tick, and makes
 * lists and commits with predictable contents. The accessors reach the tab's live state inside the
 * view, so a test's writes are what the next redraw shows. Answers from workers arrive only
 * through ticks, which tick_until repeats.
 */
#include "korvo/gui/history/history_sidebar_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>

#include "korvo/gui/history/history_tab_state.h"
#include "korvo/gui/window/testing/shell_workspace_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/right_sidebar_nav.h"
#include "korvo_client/surface.h"

namespace korvo::gui::testing {

// `w` is built from `f`, which works because the header declares `f` first.
HistorySidebar::HistorySidebar() : w(f, QSizeF(1200, 800)) {
  korvo_client::ShellWorkspace shown = workspace("w1", "/src/app", true);
  shown.branch = "main";
  w.view->screen.emplace();
  w.view->screen->workspaces = {shown};
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    v.right_sidebar.tab = RightSidebarTab::History;
    toggle_right_sidebar(v, cx);
  });
  f.clock.advance(std::chrono::seconds(1));
  w.redraw();
}

history::HistoryState& HistorySidebar::state() { return tab().state; }

history::HistoryTab& HistorySidebar::tab() { return w.view->pages.get<history::HistoryTab>(); }

bool HistorySidebar::shows(std::string_view id) { return w.window.bounds(id).has_value(); }

// Ticks before it tests `done`, so at least one tick runs. It gives up after 1000 rounds with 5 ms
// sleeps, at least 5 seconds. The failure is not fatal: the caller carries on with a state that
// may not hold what it waited for.
void HistorySidebar::tick_until(const std::function<bool(history::HistoryState&)>& done) {
  for (int i = 0; i < 1000; ++i) {
    f.tick(w.view);
    if (done(state())) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ADD_FAILURE() << "the tab never got there";
}

// Equal arguments give lists that compare equal, and `limit` goes into the identity without
// capping `n`.
history::CommitList list_of(std::size_t n, std::uint32_t limit) {
  history::CommitList list;
  list.identity.status.branch = "main";
  list.identity.limit = limit;
  for (std::size_t i = 0; i < n; ++i) {
    list.commits.push_back({.sha = "c" + std::to_string(i), .subject = "commit"});
  }
  return list;
}

korvo_client::commit::CommitView commit_of(std::string hash, std::size_t files,
                                           std::size_t lines) {
  korvo_client::commit::CommitView view;
  view.hash = std::move(hash);
  view.message = "Subject\n\nBody";
  for (std::size_t f = 0; f < files; ++f) {
    auto& file = view.files.emplace_back();
    file.path = file.old_path = "f" + std::to_string(f) + ".txt";
    file.status = "A";
    auto& hunk = file.hunks.emplace_back();
    hunk.header = "@@ -0,0 +1 @@";
    for (std::size_t i = 0; i < lines; ++i) {
      hunk.lines.push_back({"line", std::nullopt, static_cast<std::uint32_t>(i + 1),
                            korvo_client::commit::LineKind::Added});
    }
    file.additions = static_cast<std::uint32_t>(lines);
  }
  return view;
}

}  // namespace korvo::gui::testing
