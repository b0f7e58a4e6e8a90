// korvo/gui/history/history_tab_state.h — the right sidebar's History tool as the window keeps
// it: when it last loaded (none: it loads again the next time it is drawn), its commits, and the
// element state of its two lists: the commit list's scroll and the commit view's rows.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "korvo/gui/history/history_state.h"
#include "korvo_ui/handles.h"
#include "korvo_ui/list_state.h"

namespace korvo::gui::history {

// Rows of a commit are built this far above and below the pane.
inline constexpr float kCommitRowsOverdraw = 600;

struct HistoryTab {
  std::optional<std::chrono::steady_clock::time_point> loaded_at;
  history::HistoryState state;  // the commit list and detail the event pump keeps
  korvo_ui::ScrollHandle commits_scroll;
  korvo_ui::ListState rows_list{0, kCommitRowsOverdraw};
  // The detail revision the rows' list was last laid out for; another one puts it at its top.
  std::optional<std::uint64_t> rows_revision;
};

}  // namespace korvo::gui::history
