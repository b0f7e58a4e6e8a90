// The details of one connection on an agent's row (internal/agent_row_details.h).
#include "korvo/gui/tolka_social/internal/agent_row_details.h"

#include <expected>

namespace korvo::gui::tolka_social::internal {
namespace {

// Only this refusal code means that the agent lacks the method. Any other error leaves the row's
// refused flags alone.
bool unknown_method(const tolka::TolkaError& error) {
  const auto* refused = error.get_if<tolka::TolkaError::Refused>();
  return refused != nullptr && refused->code == "unknown_method";
}

template <class T>
bool refused_as_unknown(const std::expected<T, tolka::TolkaError>& result) {
  return !result && unknown_method(result.error());
}

}  // namespace

void put_details_on_row(AgentRow& row, const tolka::Health& health, const AgentDetails& details,
                        const std::shared_ptr<const chat_rows::AgentLogo>& logo) {
  // Both lists are needed for Online. If both failed, the note shows the error of `agents`. The
  // row keeps its old name and version, while the cleared flags forget earlier refusals.
  if (!details.agents || !details.sessions) {
    const auto& failed = !details.agents ? details.agents.error() : details.sessions.error();
    row.reach = AgentReach::Trying;
    row.note = failed.message();
    row.about.reset();
    row.about_refused = false;
    row.work_refused = false;
  } else {
    row.reach = AgentReach::Online;
    row.version = health.version;
    row.name = health.name;
    row.note.reset();
  }
  // Each list that arrived is used even when the other failed; a failed one leaves the old list in
  // place.
  if (details.agents) row.agents = *details.agents;
  if (details.sessions) row.sessions = *details.sessions;
  // Runs after the reset above, so a record that came with this connection survives it. The outer
  // optional tells whether there is a result at all, the inner one whether it succeeded.
  if (details.about) {
    if (*details.about) {
      row.about = **details.about;
      row.logo = logo;
    } else if (unknown_method(details.about->error())) {
      row.about_refused = true;
    }
  }
  if (details.work) {
    const auto& [work, routines] = *details.work;
    if (work) row.work = *work;
    if (routines) row.routines = *routines;
    // One unknown method is enough: if `work` answers and `routines` is unknown, the new work is
    // stored and the flag is still set.
    if (refused_as_unknown(work) || refused_as_unknown(routines)) row.work_refused = true;
  }
}

}  // namespace korvo::gui::tolka_social::internal
