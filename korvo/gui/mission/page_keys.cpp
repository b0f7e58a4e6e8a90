#include "korvo/gui/mission/page_keys.h"

#include <vector>

#include "korvo/gui/mission/formats.h"

namespace korvo::gui::mission {
namespace {

using Kind = KeyCommand::Kind;

KeyCommand step(MissionPageState& page, std::int64_t by) {
  std::vector<std::string> ids;
  for (ListedRow& listed : listed_rows(page)) ids.push_back(std::move(listed.id));
  auto next = step_selection(ids, page.selection, by);
  if (!next) return {};
  select_row(page, std::move(next));
  return {Kind::Redraw};
}

KeyCommand act(AgentAction action) { return {Kind::Act, action}; }

}  // namespace

KeyCommand page_key(MissionPageState& page, std::string_view key, bool shift, bool control) {
  if (page.answer_mode) {
    if (key == "enter" && !shift) return {Kind::SendAnswer};
    if (key == "escape") {
      page.answer_mode = false;
      return {Kind::Redraw};
    }
    return {};
  }
  if (control) return {};
  if (key == "up" || key == "k") return step(page, -1);
  if (key == "down" || key == "j") return step(page, +1);
  if (key == "enter") return {Kind::Go};
  if (key == "a") return {Kind::Answer};
  if (key == "y") return act(AgentAction::Approve);
  if (key == "i") return act(AgentAction::Stop);
  if (key == "f") return act(AgentAction::Fork);
  if (key == "x") return act(AgentAction::Close);
  if (key == "o") {
    page.details_open = !page.details_open;
    return {Kind::Redraw};
  }
  if (key == "r") return {Kind::Refresh};
  if (key == "q") return {Kind::Close};
  if (key == "escape") {
    if (page.pending_close) {
      page.pending_close.reset();
    } else if (page.selection) {
      select_row(page, std::nullopt);
    } else {
      return {Kind::Close};
    }
    return {Kind::Redraw};
  }
  return {};
}

}  // namespace korvo::gui::mission
