// korvo_agent/tcp_gateway_test_support.cpp — the listener and connection threads of the TCP
// gateway stand-in.
#include "korvo_agent/tcp_gateway_test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <utility>

namespace korvo_agent::p2p::testing_support {

using korvo_client::UniqueFd;

TcpGateway::TcpGateway(std::function<void(int fd)> serve) : serve_(std::move(serve)) {
  listener_ = UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::bind(listener_.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  EXPECT_EQ(::listen(listener_.get(), 16), 0);
  socklen_t len = sizeof addr;
  ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&addr), &len);
  address_ = "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
  thread_ = std::thread([this] {
    for (;;) {
      UniqueFd fd(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (fd.get() < 0) return;
      // A connection no thread could be started for is closed at once.
      (void)connections_.start([this, fd = std::move(fd)] { serve_(fd.get()); });
    }
  });
}

TcpGateway::~TcpGateway() {
  ::shutdown(listener_.get(), SHUT_RDWR);
  thread_.join();
  // connections_ waits for the connections still being served as it goes.
}

}  // namespace korvo_agent::p2p::testing_support
