#include "korvo/gui/jobs/automation_jobs.h"

#include <fmt/format.h>

#include "korvo/gui/jobs/automation_messages.h"

namespace korvo::gui::jobs {
namespace {

AutomationsMessage failed(std::string text) { return ActionOutcome{true, std::move(text)}; }

}  // namespace

AutomationsMessage load_automation_detail(ControlTarget target, std::string id) {
  if (!target) return AutomationDetailReply{std::move(id), std::unexpected(std::string(kNoDaemon))};
  auto detail = korvo_client::mission::automation_detail(*target, id);
  if (!detail)
    return AutomationDetailReply{std::move(id), std::unexpected(detail.error().message())};
  return AutomationDetailReply{std::move(id), std::move(*detail)};
}

AutomationsMessage automations_snapshot_job(ControlTarget target, std::uint64_t generation) {
  if (!target) return AutomationsSnapshot{generation, std::unexpected(std::string(kNoDaemon))};
  auto snapshot = korvo_client::mission::mission_snapshot(*target, true, std::nullopt);
  if (!snapshot) return AutomationsSnapshot{generation, std::unexpected(snapshot.error().message())};
  return AutomationsSnapshot{generation, std::move(*snapshot)};
}

AutomationsMessage run_automation_job(ControlTarget target, std::string id, std::string name) {
  if (!target) return failed(std::string(kNoDaemon));
  auto done = korvo_client::mission::run_automation(*target, id);
  if (!done) return failed(done.error().message());
  return ActionOutcome{false, fmt::format("Run requested for {}", name)};
}

AutomationsMessage set_automation_enabled_job(ControlTarget target, std::string id,
                                              std::string name, bool enable) {
  if (!target) return failed(std::string(kNoDaemon));
  auto done = korvo_client::mission::set_automation_enabled(*target, id, enable);
  if (!done) return failed(done.error().message());
  return ActionOutcome{false, fmt::format("{} {}", enable ? "Enabled" : "Paused", name)};
}

}  // namespace korvo::gui::jobs
