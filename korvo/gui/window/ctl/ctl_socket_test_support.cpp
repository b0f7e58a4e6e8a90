/*
 * Runs the blocking client on a second thread while the calling thread keeps processing Qt events
 * in steps of 5 ms; without those events the window could not answer and the client would time
 * out.
 */
#include "korvo/gui/window/ctl/ctl_socket_test_support.h"

#include <QtCore/QCoreApplication>

#include <chrono>
#include <future>

#include "korvo/ctl/client.h"
#include "korvo/gui/window/testing/window_test_support.h"

namespace korvo::gui::testing {

std::string send_over_control_socket(ShellFixture& shell, ctl::Request request) {
  using namespace std::chrono_literals;
  auto sent = std::async(std::launch::async, [&shell, request] {
    return ctl::send_request(shell.config_dir() / "korvo.sock", request, 20s);
  });
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (sent.wait_for(5ms) != std::future_status::ready &&
         std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents();
  }
  // Past the deadline this still blocks until the client returns.
  auto reply = sent.get();
  return reply ? ctl::write_reply(*reply) : "failed: " + reply.error().display();
}

}  // namespace korvo::gui::testing
