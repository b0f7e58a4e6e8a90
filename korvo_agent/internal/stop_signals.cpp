// korvo_agent/internal/stop_signals.cpp — the asio signal set behind StopSignals.
#include "korvo_agent/internal/stop_signals.h"

#include <signal.h>

#include <system_error>

#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>

namespace korvo_agent::internal {

struct StopSignals::Caught {
  asio::io_context io;
  asio::signal_set signals{io};
};

StopSignals::StopSignals() : caught_(std::make_unique<Caught>()) {}

StopSignals::~StopSignals() = default;

std::expected<void, Error> StopSignals::add() {
  std::error_code ec;
  caught_->signals.add(SIGTERM, ec);
  if (!ec) caught_->signals.add(SIGINT, ec);
  if (ec) return std::unexpected(Error(korvo_client::IoError::from_errno(ec.value())));
  return {};
}

void StopSignals::wait() {
  bool caught = false;
  caught_->signals.async_wait([&](const std::error_code&, int) { caught = true; });
  while (!caught && caught_->io.run_one() != 0) {
  }
}

}  // namespace korvo_agent::internal
