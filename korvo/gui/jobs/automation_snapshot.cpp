#include "korvo/gui/jobs/automation_snapshot.h"

#include "korvo/gui/jobs/automation_messages.h"

namespace korvo::gui::jobs {

AutomationsMessage automation_snapshot_job(ControlTarget target, std::uint64_t generation) {
  if (!target) return AutomationSnapshot{generation, std::unexpected(std::string(kNoDaemon))};
  auto snapshot = korvo_client::mission::mission_snapshot(*target, true, std::nullopt);
  if (!snapshot) return AutomationSnapshot{generation, std::unexpected(snapshot.error().message())};
  return AutomationSnapshot{generation, std::move(*snapshot)};
}

}  // namespace korvo::gui::jobs
