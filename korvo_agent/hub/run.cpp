// korvo_agent/hub/run.cpp — "hub.run": repeats of one idempotency key share one launch. The
// launch itself runs on a worker that outlives the request (run_launch.cpp): a request that stops
// waiting (its time limit, a lost device) leaves the launch to fill the key's cell, so a repeat
// gets that outcome instead of starting a second agent.
#include <fmt/format.h>

#include "korvo_agent/hub/host_methods.h"
#include "korvo_agent/hub/hub.h"
#include "korvo_agent/hub/hub_state.h"
#include "korvo_agent/hub/launch.h"
#include "korvo_client/json.h"

namespace korvo_agent::hub {
namespace {

using Cell = internal::OnceCell<Outcome>;

}  // namespace

Outcome Hub::operate(std::string_view machine, const Json& params, std::string_view device,
                     std::stop_token stop) const {
  const std::string key = text_param(params, "idempotency_key");
  if (key.empty()) return run_launch(machine, params, stop);
  if (key.size() > kMaxIdempotencyKey) {
    return std::unexpected(failure(
        "bad_request",
        fmt::format("`idempotency_key` is longer than {} bytes", kMaxIdempotencyKey)));
  }
  // The endpoint id, not the display name: two devices may share a label and its short id.
  const std::string composite = fmt::format("{}\x1f{}\x1f{}", device, machine, key);

  std::shared_ptr<Cell> cell;
  bool launches = false;
  {
    std::scoped_lock lock(state_->idempotency_mu);
    const auto now = state_->clock();
    // An entry from a clock that has since gone back cannot be aged and stays.
    std::erase_if(state_->idempotency, [&](const auto& entry) {
      const TimePoint made = entry.second.first;
      return made <= now && now - made >= kIdempotencyAge;
    });
    auto it = state_->idempotency.find(composite);
    if (it != state_->idempotency.end()) {
      // A failure nobody came back for is forgotten here: its repeat launches again.
      const auto kept = it->second.second->get();
      if (kept && !*kept) {
        state_->idempotency.erase(it);
        it = state_->idempotency.end();
      }
    }
    if (it == state_->idempotency.end()) {
      it = state_->idempotency.emplace(composite, std::pair(now, std::make_shared<Cell>())).first;
      launches = true;
    }
    cell = it->second.second;
  }

  std::optional<Outcome> outcome;
  if (launches) {
    Outcome mine = run_launch(machine, params, stop, cell);
    // A request that stopped waiting has no outcome of its own: the launch's stays in the cell.
    outcome = cell->get();
    if (!outcome) return mine;
  } else {
    outcome = cell->wait(stop);
    if (!outcome) return std::unexpected(launch_timeout());
  }
  if (!*outcome) {
    std::scoped_lock lock(state_->idempotency_mu);
    const auto it = state_->idempotency.find(composite);
    if (it != state_->idempotency.end() && it->second.second == cell) {
      state_->idempotency.erase(it);
    }
  }
  return std::move(*outcome);
}

}  // namespace korvo_agent::hub
