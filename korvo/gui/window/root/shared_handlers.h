// korvo/gui/window/root/shared_handlers.h — the click handlers that several pages of the window
// install on their elements. Each holds a weak handle to the view and the few values it needs;
// fired after the view has gone it does nothing. Each notifies the view at its end.
//   button.on_click(on_toggle_sidebar(view.self));
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "korvo_ui/entity.h"
#include "korvo_ui/events.h"

namespace korvo::gui {

class KorvoView;

using ClickHandler = std::function<void(const korvo_ui::ClickEvent&, korvo_ui::EventContext&)>;

// GitHub integration on or off, saved.
ClickHandler on_toggle_github(korvo_ui::WeakEntity<KorvoView> self);
// The daemon zooms (or restores) its focused pane, on a worker.
ClickHandler on_zoom_focused_pane(korvo_ui::WeakEntity<KorvoView> self);
// The session's pinned workspaces sorted by name (reversed when already sorted), saved.
ClickHandler on_sort_pinned(korvo_ui::WeakEntity<KorvoView> self);
// A picker's open flag (what `flag` yields) flips.
ClickHandler on_picker_toggle(korvo_ui::WeakEntity<KorvoView> self,
                              std::function<bool&(KorvoView&)> flag);
// The picker closes and the window shows `endpoint` ("local" or a machine name).
ClickHandler on_picker_pick(korvo_ui::WeakEntity<KorvoView> self,
                            std::function<bool&(KorvoView&)> flag, std::string endpoint);
ClickHandler on_toggle_sidebar(korvo_ui::WeakEntity<KorvoView> self);
// Two presses remove a chat contact: the first arms it, a second on the same contact removes it;
// a press on another contact arms that one instead.
ClickHandler on_chat_contact_remove(korvo_ui::WeakEntity<KorvoView> self, std::string contact);
ClickHandler on_stats_machine_menu(korvo_ui::WeakEntity<KorvoView> self);
// (The sidebar's section folds and its "Open Workspace" button are its own header actions.)

// The FocusTab2 binding: with a tab numbered 2, the transient pages close, the tab shows as
// active at once and the feed is asked to focus it; without one nothing happens.
void on_focus_tab_2(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui
