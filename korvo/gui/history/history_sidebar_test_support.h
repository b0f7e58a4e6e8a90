// korvo/gui/history/history_sidebar_test_support.h — a window whose right sidebar shows the
// History tab for a workspace on "main", with hand-made commit lists and commits, for the tests
// of the tab's view and of what it reads. Its members are compiled once, in
// history_sidebar_test_support.cpp.
//   HistorySidebar s;  history::apply_commit_list(s.state(), list_of(50));  s.w.redraw();
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "korvo/gui/history/history_state.h"
#include "korvo/gui/window/testing/root_test_support.h"

namespace korvo::gui::history {
struct HistoryTab;
}  // namespace korvo::gui::history

namespace korvo::gui::testing {

struct HistorySidebar {
  HistorySidebar();
  history::HistoryState& state();
  history::HistoryTab& tab();
  bool shows(std::string_view id);
  // Runs the window's tick until `done` holds (the workers answer on their own threads).
  void tick_until(const std::function<bool(history::HistoryState&)>& done);

  ShellFixture f;
  RootWindow w;
};

// A log of `n` commits "c0", "c1", … on "main", asked with `limit`.
history::CommitList list_of(std::size_t n, std::uint32_t limit = history::kPageSize);

// A commit of `files` files of `lines` added lines each, named f0.txt, f1.txt, …
korvo_client::commit::CommitView commit_of(std::string hash, std::size_t files,
                                           std::size_t lines);

}  // namespace korvo::gui::testing
