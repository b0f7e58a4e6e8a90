// korvo/gui/process_samples.h — one reading of this client's own process for the process monitor:
// its CPU time and memory, every thread (at most 512) with its full name and CPU time, and the
// nine counters the page shows as rates (process_monitor.h). The system calls return at once.
//   if (auto r = take_process_sample()) apply_sample(m, now, r->process_id, r->usage, r->threads,
//                                                    read_monitor_counters());
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "korvo/gui/process_monitor.h"
#include "korvo_client/process.h"

namespace korvo::gui {

struct ProcessReading {
  std::uint64_t process_id = 0;  // the main thread's id
  korvo_client::process::ProcessUsage usage;
  // Threads whose details could be read. The main thread's name is empty: Linux names it after
  // the program, and the monitor shows it as "main".
  std::vector<korvo_client::process::ThreadUsage> threads;
};

// A reading now; none when the process's own figures cannot be read.
std::optional<ProcessReading> take_process_sample();

// The nine counters in the monitor's order, read one by one.
MonitorCounters read_monitor_counters();

}  // namespace korvo::gui
