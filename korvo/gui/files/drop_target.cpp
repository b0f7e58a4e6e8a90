// korvo/gui/files/drop_target.cpp — the drop target of outside files and its hint.
#include "korvo/gui/files/drop_target.h"

#include <utility>

#include "korvo/gui/files/tree_texts.h"

namespace korvo::gui::files {

// Keeps one drop target in the tab, a folder with the instant of the last drag move, and derives
// the hint and the row outline from it. A set stores the new instant even when the folder is the
// same, so a drag that keeps moving over one row stays live. Age is judged only on reading, in
// live_drop_target, which drop_hint and is_drop_target_row both go through, so they agree for the
// same instant.
bool set_drop_target(FilesTab& tab, std::optional<std::string> folder, Clock::time_point now) {
  const bool changed = !tab.drop_target || tab.drop_target->folder != folder;
  tab.drop_target = DropTarget{std::move(folder), now};
  return changed;
}

bool drag_move_over_row(FilesTab& tab, RowBox row, double x, double y,
                        std::optional<std::string> folder, Clock::time_point now) {
  const bool inside = x >= row.left && x < row.right && y >= row.top && y < row.bottom;
  return inside && set_drop_target(tab, std::move(folder), now);
}

const DropTarget* live_drop_target(const FilesTab& tab, bool dragging, Clock::time_point now) {
  if (!dragging || !tab.drop_target) return nullptr;
  if (tab.drop_target->at <= now && now - tab.drop_target->at >= kDropTargetLife) return nullptr;
  // Points into the tab's own optional, so use it before the target is next set or cleared.
  return &*tab.drop_target;
}

std::optional<std::string> drop_hint(const FilesTab& tab, bool dragging, Clock::time_point now) {
  const DropTarget* target = live_drop_target(tab, dragging, now);
  if (!target) return std::nullopt;
  std::string name;
  if (target->folder) {
    name = last_component(*target->folder);
  } else if (tab.tree) {
    name = last_component(tab.tree->root);
  } else {
    name = "the root";
  }
  return "Drop to upload into " + name;
}

bool is_drop_target_row(const FilesTab& tab, const std::string& path, bool dragging,
                        Clock::time_point now) {
  const DropTarget* target = live_drop_target(tab, dragging, now);
  // A root target holds no folder and equals no path, so no row is outlined for it.
  return target && target->folder == path;
}

}  // namespace korvo::gui::files
