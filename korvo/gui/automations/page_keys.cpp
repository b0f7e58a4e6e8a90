/*
 * Turns a key into a command, reading the page's selection, rows and detail. Escape is the one key
 * that changes the page here; the others leave it alone and return what the caller has to carry
 * out.
 */
#include "korvo/gui/automations/page_keys.h"

#include "korvo/gui/automations/list_order.h"
#include "korvo/gui/mission/formats.h"

namespace korvo::gui::automations {
namespace {

using Kind = KeyCommand::Kind;

KeyCommand step(const AutomationsPage& page, int direction) {
  const std::vector<std::string> ids = collect_row_ids(page.rows);
  if (ids.empty()) {
    if (!page.selected) return {};
    return {Kind::Select, std::nullopt};
  }
  std::optional<std::string> next = mission::step_selection(ids, page.selected, direction);
  // At either end the step gives back the same id, which is reported as ignored and not as a new
  // selection.
  if (next == page.selected) return {};
  return {Kind::Select, std::move(next)};
}

}  // namespace

KeyCommand page_key(AutomationsPage& page, std::string_view key, bool control) {
  if (control) return {};
  if (key == "j" || key == "down") return step(page, +1);
  if (key == "k" || key == "up") return step(page, -1);
  if (key == "n") {
    if (!page.selected) return {};
    return {Kind::Run, page.selected};
  }
  if (key == "p" || key == "space") {
    if (!page.selected) return {};
    // Without a known state there is nothing to invert, so a selected id found in neither row nor
    // detail does nothing.
    const std::optional<bool> enabled = enabled_of(page, *page.selected);
    if (!enabled) return {};
    return {Kind::SetEnabled, page.selected, !*enabled};
  }
  if (key == "r") return {Kind::Refresh, std::nullopt};
  if (key == "q") return {Kind::Close, std::nullopt};
  if (key == "escape" || key == "esc") {
    if (page.machine_menu_open) {
      page.machine_menu_open = false;
    } else if (page.selected) {
      page.selected.reset();
    } else {
      return {Kind::Close, std::nullopt};
    }
    return {Kind::Redraw, std::nullopt};
  }
  return {};
}

}  // namespace korvo::gui::automations
