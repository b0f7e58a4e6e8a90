// korvo/gui/files/files_drain.h — the Files tab's side of the window: its step of the event pump
// (the workers' results applied: tree refreshes, the daemon's opens, checked terminal paths,
// uploads, downloads and entry changes; the folded sets saved; the tab following the window's
// machine and the tree polled while the sidebar shows the tab) and the tree refresh it starts.
//   if (files_drain_results(view, cx)) cx.notify();
#pragma once

#include "korvo/gui/files/files_tab.h"

namespace korvo_ui {
class Context;
}

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::files {

// Pump ("files, ports and browser", first): true when the window must be redrawn.
bool files_drain_results(KorvoView& view, korvo_ui::Context& cx);
// Starts a refresh worker for the window's machine. A refused thread shows "failed to spawn
// thread", takes the refresh back and ends an expansion of the folder it was for; false then.
bool files_refresh(KorvoView& view, korvo_ui::Context& cx, files::RefreshKind kind);
// Saves the folded sets when they changed, through the window's settings so that only this field
// reaches the copy the windows share.
void files_persist_folded(KorvoView& view);

}  // namespace korvo::gui::files
