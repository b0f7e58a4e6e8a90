// korvo/gui/process_samples.h — the process monitor's samples of this client's own process: its
// CPU time and memory, every thread (at most 512) with its full name and CPU time, and the
// network log's call counters, kept as a short history from which the page draws its rates.
//   history.push(*take_process_sample(now));
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "korvo_client/process.h"

namespace korvo::gui {

// Two minutes of the pump's one-second samples.
inline constexpr std::size_t kProcessHistoryLength = 120;

struct ProcessSample {
  std::chrono::steady_clock::time_point at;
  korvo_client::process::ProcessUsage usage;
  std::vector<korvo_client::process::ThreadUsage> threads;
  std::array<std::uint64_t, 4> network_calls{};  // by netlog::Kind
};

// One sample now; none when the process's own figures cannot be read.
std::optional<ProcessSample> take_process_sample(std::chrono::steady_clock::time_point now);

class ProcessHistory {
 public:
  // Appends `sample`, dropping the oldest past kProcessHistoryLength.
  void push(ProcessSample sample);
  const std::deque<ProcessSample>& samples() const { return samples_; }

 private:
  std::deque<ProcessSample> samples_;
};

}  // namespace korvo::gui
