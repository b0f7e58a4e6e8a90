// korvo_agent/watch/clock.cpp — the machine's clock, and waits against any clock.
#include "korvo_agent/watch/clock.h"

#include "korvo_client/channel.h"

namespace korvo_agent::watch {
namespace {

class SteadyClock final : public Clock {
 public:
  TimePoint now() override { return std::chrono::steady_clock::now(); }
  TimePoint wake_at(TimePoint deadline) override { return deadline; }
};

}  // namespace

Clock& steady_clock() {
  static SteadyClock clock;
  return clock;
}

std::optional<std::size_t> wait_until(Clock& clock, korvo_client::channel::Select& select,
                                      TimePoint deadline) {
  // Looks once even when the deadline has passed, so that what is ready is never missed.
  do {
    if (auto ready = select.ready_until(clock.wake_at(deadline))) return ready;
  } while (clock.now() < deadline);
  return std::nullopt;
}

}  // namespace korvo_agent::watch
