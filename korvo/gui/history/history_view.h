// korvo/gui/history/history_view.h — the History tab of the right sidebar: the header with the
// branch and its ahead/behind caption and the refresh button, the commit list ("korvo-git-history")
// with its pages of 50, the divider that sets the list's height, the pane of the selected commit,
// and the banner of a failed refresh over older data. UI thread.
//   area.child(history::render_history_tab(in, window));
#pragma once

#include "korvo/gui/history/history_view_inputs.h"
#include "korvo_ui/element.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui::history {

// The list's height when the layout kept none of at least 64 px.
inline constexpr float kDefaultListHeight = 240;
// The list never takes more than this share of the tab.
inline constexpr float kListMaxShare = 0.7f;

// The tab's element tree. Also records the commit list's scroll for the paging (asking `window`
// for another frame while the list's last layout held other contents) and lays the commit view's
// rows out afresh for a newly read commit.
korvo_ui::Element render_history_tab(const HistoryInputs& in, korvo_ui::Window& window);

}  // namespace korvo::gui::history
