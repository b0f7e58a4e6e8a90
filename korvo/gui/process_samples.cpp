/*
 * Gathers the raw figures for one monitor sample from the process readers and from the idle and
 * network counters, and leaves all comparison with earlier samples to apply_sample.
 */
#include "korvo/gui/process_samples.h"

#include <unistd.h>

#include "korvo_client/idle_counters.h"
#include "korvo_client/netlog.h"

namespace korvo::gui {

std::optional<ProcessReading> take_process_sample() {
  auto usage = korvo_client::process::self_usage();
  // Without the process's own figures there is no sample at all, so the threads are not read
  // either.
  if (!usage) return std::nullopt;
  ProcessReading reading;
  reading.process_id = static_cast<std::uint64_t>(::getpid());
  reading.usage = *usage;
  const auto ids = korvo_client::process::thread_ids();
  reading.threads = korvo_client::process::threads(ids);
  for (auto& t : reading.threads) {
    // The empty name together with this id is what group_threads turns into the row "main".
    if (t.id == reading.process_id) t.name.clear();
  }
  return reading;
}

MonitorCounters read_monitor_counters() {
  namespace netlog = korvo_client::netlog;
  namespace idle = korvo_client::idle;
  // The position decides the meaning: the order must match MonitorCounter, and as all values have
  // one type, a swapped pair would still compile.
  return {
      netlog::call_counts(netlog::Kind::ChatPeer),
      netlog::call_counts(netlog::Kind::Ssh),
      netlog::call_counts(netlog::Kind::GitHub),
      netlog::call_counts(netlog::Kind::ReleaseCheck),
      idle::read(idle::Counter::Ticks),
      idle::read(idle::Counter::RepaintState) + idle::read(idle::Counter::RepaintMotion),
      idle::read(idle::Counter::Renders),
      idle::read(idle::Counter::Frames),
      idle::read(idle::Counter::TolkaWakes),
  };
}

}  // namespace korvo::gui
