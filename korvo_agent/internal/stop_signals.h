// korvo_agent/internal/stop_signals.h — SIGINT and SIGTERM, caught from registration on, for a
// service that blocks until told to stop; a signal that comes before the wait is kept for it.
// The asio signal set lives in stop_signals.cpp, so that its includers compile none of asio.
//   StopSignals signals;
//   if (auto added = signals.add(); !added) return std::unexpected(added.error());
//   signals.wait();
#pragma once

#include <expected>
#include <memory>

#include "korvo_agent/error.h"

namespace korvo_agent::internal {

class StopSignals {
 public:
  StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  ~StopSignals();

  // Catches both from now on, in place of their default action.
  std::expected<void, Error> add();

  // Blocks the calling thread until the first of them.
  void wait();

 private:
  struct Caught;
  std::unique_ptr<Caught> caught_;
};

}  // namespace korvo_agent::internal
