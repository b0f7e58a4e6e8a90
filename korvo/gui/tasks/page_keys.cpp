/*
 * Checks a key in a fixed order: Control, the open compose form, the list steps, the compose keys
 * and last Escape. An earlier check hides the later ones, so Escape in the open form leaves the
 * selection alone.
 */
#include "korvo/gui/tasks/page_keys.h"

#include "korvo/gui/mission/formats.h"

namespace korvo::gui::tasks {
namespace {

using Kind = KeyCommand::Kind;

KeyCommand step_rows(TasksPageState& page, std::span<const std::string> ids, int delta) {
  std::optional<std::string> next = mission::step_selection(ids, page.selected, delta);
  // At either end of the list the step gives the same row again, so j on the last row is ignored
  // and causes no redraw.
  if (!next || next == page.selected) return {};
  page.selected = std::move(next);
  return {Kind::Redraw};
}

}  // namespace

KeyCommand page_key(TasksPageState& page, std::span<const std::string> ids, std::string_view key,
                    bool control, bool board) {
  if (control) return {};
  const bool escape = key == "escape" || key == "esc";
  if (page.compose_open) {
    if (!escape) return {};
    page.compose_open = false;
    return {Kind::Redraw};
  }
  if (!board && (key == "j" || key == "down")) return step_rows(page, ids, +1);
  if (!board && (key == "k" || key == "up")) return step_rows(page, ids, -1);
  if (key == "n" || key == "c") return {Kind::Compose};
  if (!escape) return {};
  if (page.pending_delete) {
    page.pending_delete.reset();
  } else if (page.selected) {
    page.selected.reset();
  } else {
    return {Kind::Leave};
  }
  return {Kind::Redraw};
}

}  // namespace korvo::gui::tasks
