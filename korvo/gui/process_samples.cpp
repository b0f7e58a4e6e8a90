#include "korvo/gui/process_samples.h"

#include <utility>

#include "korvo_client/netlog.h"

namespace korvo::gui {

std::optional<ProcessSample> take_process_sample(std::chrono::steady_clock::time_point now) {
  auto usage = korvo_client::process::self_usage();
  if (!usage) return std::nullopt;
  ProcessSample sample;
  sample.at = now;
  sample.usage = *usage;
  const auto ids = korvo_client::process::thread_ids();
  sample.threads = korvo_client::process::threads(ids);
  using korvo_client::netlog::Kind;
  for (Kind kind : {Kind::ChatPeer, Kind::Ssh, Kind::GitHub, Kind::ReleaseCheck}) {
    sample.network_calls[static_cast<std::size_t>(kind)] = korvo_client::netlog::call_counts(kind);
  }
  return sample;
}

void ProcessHistory::push(ProcessSample sample) {
  samples_.push_back(std::move(sample));
  while (samples_.size() > kProcessHistoryLength) samples_.pop_front();
}

}  // namespace korvo::gui
