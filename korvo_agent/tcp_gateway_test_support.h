// korvo_agent/tcp_gateway_test_support.h — a gateway stand-in for the tests of what the agent
// carries to the gateway: a TCP server on 127.0.0.1 that runs a function on each connection.
// The bodies live in tcp_gateway_test_support.cpp.
//   TcpGateway gateway(echo);
//   net.link->mark_up(gateway.address(), {});
#pragma once

#include <functional>
#include <string>
#include <thread>

#include "korvo_client/thread_group.h"
#include "korvo_client/unique_fd.h"

namespace korvo_agent::p2p::testing_support {

// A TCP server on 127.0.0.1 running `serve` on each connection, on a thread of its own that is
// gone once `serve` returns, so that a long run (a fuzzer's) holds only the connections open now.
class TcpGateway {
 public:
  explicit TcpGateway(std::function<void(int fd)> serve);
  TcpGateway(const TcpGateway&) = delete;
  TcpGateway& operator=(const TcpGateway&) = delete;
  ~TcpGateway();
  const std::string& address() const { return address_; }

 private:
  std::function<void(int)> serve_;
  korvo_client::UniqueFd listener_;
  std::string address_;
  korvo_client::ThreadGroup connections_;  // before thread_: it outlives the accept loop
  std::thread thread_;
};

}  // namespace korvo_agent::p2p::testing_support
