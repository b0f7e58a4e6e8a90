// korvo/gui/files/drop_target.h — the folder a drag of outside files points at, and the hint the
// folder row shows for it. The target is renewed by every drag move; it counts for 600 ms after
// the last one, so that the hint goes by itself once a drag has left the tab (nothing clears it
// on leave). No Qt, no clock: the caller passes the instant.
//   if (set_drop_target(tab, row.path, now)) cx.notify();
//   if (auto hint = drop_hint(tab, window.has_active_drag(), now)) label = *hint;
#pragma once

#include <optional>
#include <string>

#include "korvo/gui/files/files_tab.h"

namespace korvo::gui::files {

// How long a drag move keeps its target shown.
inline constexpr std::chrono::milliseconds kDropTargetLife{600};

// Stores `folder` (none: the tree's root) with `now`; true when it differs from the stored one
// (a tab without a target always counts as a change; paths compare byte for byte).
bool set_drop_target(FilesTab& tab, std::optional<std::string> folder, Clock::time_point now);

// A row's bounds in window pixels.
struct RowBox {
  double left = 0, top = 0, right = 0, bottom = 0;
};
// A drag move at (x, y) over a row: inside it (left and top edges in, right and bottom edges
// out, so that of two rows that touch only one takes the pointer) `folder` is set as the target;
// outside nothing changes. True when the target changed, and only then must the tab redraw.
bool drag_move_over_row(FilesTab& tab, RowBox row, double x, double y,
                        std::optional<std::string> folder, Clock::time_point now);

// The target while a drag is in progress and it is younger than 600 ms (a time after `now`
// counts as younger); else none.
const DropTarget* live_drop_target(const FilesTab& tab, bool dragging, Clock::time_point now);

// "Drop to upload into {}" with the target folder's last component, the root's when the target
// is the root, or "the root" with no tree; none without a live target.
std::optional<std::string> drop_hint(const FilesTab& tab, bool dragging, Clock::time_point now);

// Whether the folder row `path` is the live target (its outline).
bool is_drop_target_row(const FilesTab& tab, const std::string& path, bool dragging,
                        Clock::time_point now);

}  // namespace korvo::gui::files
