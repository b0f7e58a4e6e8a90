// korvo/gui/window/view/view_records.h — the members of KorvoView whose types come with headers of
// their own, in one record the view allocates once. KorvoView names each of them by reference, so
// korvo_view.h does without those headers and a window file pays only for the ones it uses. Only
// the view's constructor includes this header; a file that uses a member includes its type's
// header.
#pragma once

#include "korvo/gui/window/view/view_core.h"
#include "korvo/gui/window/view/view_page_records.h"
#include "korvo/gui/window/view/view_pane_records.h"
#include "korvo/gui/window/view/view_session_records.h"

namespace korvo::gui {

// In the order of korvo_view.h, which says what each one is. The record is made of parts, each
// made and dropped out of line in a file of its own, so that no one file builds every member;
// the parts keep the members' order, in which they are made and (reversed) dropped.
struct ViewRecords final : ViewSessionRecords, ViewPaneRecords, ViewPageRecords {
  // The core's part: references to the members above, and plain values whose order of making and
  // dropping does not matter.
  ViewCore core{.daemon_theme = daemon_theme,
                .session_infos = session_infos,
                .reconnects = reconnects,
                .attaches = attaches,
                .pending_connect = pending_connect,
                .pending_focus = pending_focus,
                .optimistic_workspace = optimistic_workspace,
                .session_rows = session_rows,
                .sidebar_layout = sidebar_layout,
                .tab_strip = tab_strip,
                .predictor = predictor,
                .echo_frame = echo_frame,
                .window_size = window_size,
                .resize_batch = resize_batch,
                .pane_frames = pane_frames,
                .pane_frames_inputs = pane_frames_inputs,
                .pane_surface = pane_surface,
                .frozen_screen = frozen_screen,
                .caret_blink = caret_blink,
                .motion_fade = motion_fade,
                .updater_state = updater_state};
};

}  // namespace korvo::gui
